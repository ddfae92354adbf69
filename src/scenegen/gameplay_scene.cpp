// The gameplay scene (build index 2): the controller, the three garage trucks,
// the driving controls, the in-game panels and the eight levels. See
// gameplay_parts.hpp for the layout.

#include <cmath>

#include <fmt/format.h>

#include "scenegen/gameplay_parts.hpp"
#include "scenegen/ground.hpp"
#include "scenegen/models.hpp"
#include "scenegen/scenes.hpp"
#include "scenegen/settings_panel.hpp"

namespace convoy::scenegen {

namespace {

using namespace troop_pickup;

// What fits one line of the instruction card's text at its font size.
constexpr std::size_t kInstructionLineChars = 56;

Json play(const char* word) {
    return command(paths::kController, "GamePlayFunc", word);
}

Node sound(std::string name, const char* clip) {
    Component source("AudioSource");
    source.set("clip", clip);
    Node n(std::move(name));
    n.add(std::move(source));
    return n;
}

// A garage truck: its mission script plays the opening whenever it is switched
// on, so the truck stays off until a level places it. The script is wired to
// the first level's objects; in the second level only its completion and its
// opening matter, and the opening's helicopter camera rides on the truck.
Node garageTruck(const GarageTruck& t) {
    const std::string self = join("", t.name);
    Component mission("TRUCK_CONTROLER");
    wireDrivingControls(mission);
    mission.ref("trucks", self)
        .ref("levelscutscene", kCutScene)
        .ref("helicam", join(self, "HeliCam"))
        .ref("arow1", kArrow)
        .ref("lv1cam", kBoardingCam)
        .ref("idlearmy", kWaiting)
        .ref("walkingarmy", kWalking)
        .ref("trucksettingarmy", join(self, "SeatedSoldiers"))
        .ref("fadin", paths::kFade)
        .ref("campletecamera", join(self, "CompleteCam"))
        .ref("policerods", kRod1)
        .ref("cam", kCam1)
        .ref("policerods2", kRod2)
        .ref("cam2", kCam2)
        .ref("policerods3", kRod3)
        .ref("cam3", kCam3);
    Node truck = truckBody(t.name, t.model, t.colour);
    truck.add(std::move(mission));
    Node seated = box("SeatedSoldiers", {0, -1}, {2, 3}, colour::kSoldier, "", kDrawVehicles);
    truck.add(std::move(seated.inactive()));
    // Looks ahead of the truck from high up: the opening's helicopter view.
    truck.add(camera("HeliCam", 20, {0, 30}, 110, 80));
    truck.add(camera("CompleteCam", 20, {0, 0}, 24, 30).inactive());
    return truck;
}

Node drivingCamera() {
    Component follow("DrivingCamera");
    follow.set("height", 30.0).set("lookAhead", 0.6).set("smoothing", 0.25);
    Node n = camera("DriveCam", 10, {0, 0}, 56, 30);
    n.inactive().add(std::move(follow));
    return n;
}

Node driveButton(std::string name, const char* action, const char* text, const Rect& r) {
    Component drive("DriveButton");
    drive.set("action", action);
    Node n(std::move(name));
    n.add(uiRect(r, {0.2, 0.2, 0.2, 0.7})).add(std::move(drive)).add(textLabel(text, 26));
    // In tilt mode the phone steers while the gas pedal is up: a cut scene hides both.
    if (std::string_view(action) == "gas") n.add(Component("TiltSteer"));
    return n;
}

Node drivingControls() {
    Node controls = panel("Controls", kFullScreen, colour::kClear);
    controls.add(driveButton("Gas", "gas", "GAS", {1, 1, -110, -120, 150, 170}))
        .add(driveButton("Brake", "brake", "BRAKE", {1, 1, -285, -95, 150, 120}))
        .add(driveButton("Left", "left", "LEFT", {0, 1, 105, -100, 150, 130}))
        .add(driveButton("Right", "right", "RIGHT", {0, 1, 275, -100, 150, 130}));
    // Wheel mode's steering, where LEFT and RIGHT stand with the pedals; the
    // missions hide and show those two, and the wheel goes and comes with them.
    Component wheel("SteeringWheel");
    wheel.set("maxAngle", 135.0).set("returnRate", 540.0).ref("shownWith", paths::kLeft);
    Node w("Wheel");
    w.add(uiRect({0, 1, 190, -125, 230, 230}, {0.25, 0.25, 0.28, 0.9})).add(std::move(wheel));
    controls.add(std::move(w));
    return controls;
}

constexpr const char* kHud = "/Canvas/Hud";

Node hud() {
    Node h = panel("Hud", kFullScreen, colour::kClear);
    // Under the level's name and the cash, top left: over a bright sky or a checkpoint's hoop
    // the small white text could not be read on the bare view.
    h.add(panel("TitlePlate", {0, 0, 200, 44, 384, 76}, {0, 0, 0, 0.45}));
    // Always on screen during play.
    h.add(button("PauseButton", "II", {1, 0, -70, 55, 90, 70}, {play("PAUSEGAME")}))
        .add(button("SkipButton", "SKIP", {1, 0, -210, 55, 150, 70}, {play("SKIP")}))
        // Top left, clear of the top banner; the level's name sits above it in its instruction panel.
        .add(cashLabel("CashLabel", "/Canvas/Hud/CashLabel", {0, 0, 150, 62, 260, 36}, 26))
        .add(label("GainLabel", "", {0, 0, 330, 62, 100, 36}, 28))
        // Bottom centre, between the steering and the pedal controls, on a dark plate:
        // the road's centre line runs right under them.
        .add(panel("ReadoutPlate", {0.5, 1, 0, -62, 280, 96}, {0, 0, 0, 0.45}))
        .add(label("PointerLabel", "", {0.5, 1, 0, -85, 260, 44}, 30))
        .add(label("SpeedLabel", "", {0.5, 1, 0, -40, 220, 40}, 26))
        // What the card collapses to: one line under the top banner, clear of the road ahead.
        .add(panel("ObjectivePlate", {0.5, 0, 0, 102, 520, 40}, {0, 0, 0, 0.45}))
        .add(label("ObjectiveLabel", "", {0.5, 0, 0, 102, 500, 36}, 24))
        .add(label("WrongWayLabel", "", {0.5, 0.5, 0, -150, 420, 56}, 40))
        // Under the mini-map, far from the pedals and the pause control.
        .add(button("ResetButton", "RESET", {0, 0, 111, 382, 170, 56}, {command(kHud, "Assist", "RESET")}));
    // Before the HUD's feedback, which reads the play state it keeps.
    Component board("PlayStateBoard");
    board.refs("controls", {paths::kGas, paths::kBrake, paths::kLeft, paths::kRight})
        .refs("readouts", {join(kHud, "ReadoutPlate"), join(kHud, "PointerLabel"), join(kHud, "SpeedLabel"),
                           join(kHud, "ObjectivePlate"), join(kHud, "ObjectiveLabel"),
                           join(kHud, "WrongWayLabel"), join(kHud, "ResetButton")})
        .ref("objectiveText", join(kHud, "ObjectiveLabel"))
        .ref("wrongWayText", join(kHud, "WrongWayLabel"))
        .ref("fade", "/Canvas/ResetFade")
        .ref("winPanel", "/Canvas/WinPanel")
        .ref("failPanel", "/Canvas/FailPanel")
        .ref("pausePanel", "/Canvas/PausePanel")
        .set("cutSceneCardAnchor", Vec3{0, 1, 0})
        .set("cutSceneCardOffset", Vec3{320, -90, 0});
    h.add(std::move(board));
    Component feedback("PlayHud");
    feedback.ref("gainText", "/Canvas/Hud/GainLabel")
        .ref("speedText", "/Canvas/Hud/SpeedLabel")
        .ref("pointerText", "/Canvas/Hud/PointerLabel")
        .ref("earnedText", "/Canvas/WinPanel/Box/EarnedLabel")
        .ref("winPanel", "/Canvas/WinPanel")
        .set("markerLayer", kLayerTruckMarkers)
        .ref("chime", "/Chime")
        .ref("failPanel", "/Canvas/FailPanel");
    h.add(std::move(feedback))
        .add(Component("EngineSound"))
        .add(label("MessageLabel", "", {0.5, 0.5, 0, -40, 800, 60}, 36))
        .add(label("StartLabel", "", {0.5, 0.5, 0, 20, 800, 60}, 48));
    return h;
}

// Breaks `text` into lines of at most `width` characters at spaces: the UI
// writes one line per newline and never wraps, so a long mission text would
// run out of its card.
std::string wrapped(std::string_view text, std::size_t width) {
    std::string out, line;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    return out + line;
}

// The level's instruction holds the whole card in its hint, so that OK (the
// per-level skip control) takes all of it away; what stays in the clear panel
// (the harbour's countdown) is part of the HUD. The card sits on the right,
// below the pause control and right of the road ahead, so the chase view's
// road, the mini-map on the left and an opening's subject in the middle stay
// in sight; the level's name is the small title at the top left.
Node instructionPanel(int index, const LevelDescription& level) {
    Node p = panel(fmt::format("Instruction{}", index), kFullScreen, colour::kClear);
    Node hint = panel(fmt::format("Hint{}", index), {1, 0, -297, 262, 574, 150}, colour::kPanelOpaque);
    hint.add(label("Text", wrapped(level.instruction, kInstructionLineChars), {0.5, 0, 0, 52, 560, 90}, 16));
    // The play-state board shows this one in place of the text while the colour-blind cues are on.
    if (!level.cueInstruction.empty())
        hint.add(label("CueText", wrapped(level.cueInstruction, kInstructionLineChars),
                       {0.5, 0, 0, 52, 560, 90}, 16)
                     .inactive());
    hint.add(button("OkButton", "OK", {1, 1, -45, -28, 70, 42}, {command(paths::kController, "SKIP")}));
    p.inactive()
        .add(label("LevelName", fmt::format("LEVEL {}: {}", index + 1, kLevelNames[index]),
                   {0, 0, 200, 26, 380, 36}, 18))
        .add(std::move(hint));
    for (const Node& extra : level.instructionExtras) p.add(extra);
    return p;
}

Node endPanel(std::string name, const char* title, std::vector<Node> buttons, std::vector<Node> extras = {},
              const char* cue = "") {
    Node p = panel(std::move(name), kFullScreen, {0, 0, 0, 0.55});
    // Left of the medium rectangle the pause, win and fail moments show at the
    // bottom right, and opaque: a question is asked here, the game waits behind.
    // Tall enough for two rows of buttons a finger's height apart on a phone.
    Node frame = panel("Box", {0.5, 0.5, -225, 10, 640, 460}, colour::kPanelOpaque);
    Node heading("Title");
    Component text = textLabel(title, 48);
    if (*cue) text.set("cue", cue);  // a win and a failure differ by more than their colour
    heading.add(uiRect({0.5, 0, 0, 60, 600, 70}, colour::kClear)).add(std::move(text));
    frame.add(std::move(heading)).add(std::move(buttons)).add(std::move(extras));
    p.inactive().add(std::move(frame));
    return p;
}

Node panels(std::vector<LevelDescription>& levels) {
    Node screen = canvas();
    screen.add(drivingControls()).add(hud());
    Node instructions = panel("Instructions", kFullScreen, colour::kClear);
    for (std::size_t i = 0; i < levels.size(); ++i)
        instructions.add(instructionPanel(static_cast<int>(i), levels[i]));
    screen.add(std::move(instructions));
    // The reset's own fade, clear until a reset darkens it for a moment.
    screen.add(panel("ResetFade", kFullScreen, {0, 0, 0, 0}));
    screen.add(panel("Fade", kFullScreen, {0, 0, 0, 0.75}).inactive());
    const Rect left{0.5, 0.5, -150, 40, 260, 96}, right{0.5, 0.5, 150, 40, 260, 96},
        low{0.5, 0.5, 0, 152, 260, 96};
    screen.add(endPanel(
        "PausePanel", "PAUSED",
        {button("ResumeButton", "RESUME", left, {play("RESUMEGAME")}),
         button("RestartButton", "RESTART", right, {play("RESTARTGAME")}),
         button("MenuButton", "MAIN MENU", low, {play("MAINMENU")}),
         button("SettingsButton", "SETTINGS", {0.5, 0.5, 0, -72, 260, 96}, {openSettingsCommand()})}));
    // The last level switches the next-level button off (its NoNextLevel object);
    // a "NEXTLEVEL" that comes anyway leads back to the menu.
    // Under the title: the stars, then the time beside the best, then the checkpoints beside
    // what the level earned, all above the buttons.
    Component stars("StarRow");
    stars.set("stars", 0).set("count", 3);
    Node starRow("Stars");
    starRow.add(uiRect({0.5, 0, 0, 116, 180, 42}, colour::kClear)).add(std::move(stars));
    screen.add(endPanel("WinPanel", "MISSION COMPLETE",
                        {button("NextButton", "NEXT LEVEL", left, {play("NEXTLEVEL")}),
                         button("RestartButton", "PLAY AGAIN", right, {play("RESTARTGAME")}),
                         button("MenuButton", "MAIN MENU", low, {play("MAINMENU")})},
                        {std::move(starRow), label("TimeLabel", "", {0.5, 0, -160, 156, 310, 32}, 24),
                         label("BestLabel", "", {0.5, 0, 160, 156, 310, 32}, 24),
                         label("CheckpointsLabel", "", {0.5, 0, -160, 190, 310, 30}, 22),
                         label("EarnedLabel", "", {0.5, 0, 160, 190, 310, 30}, 22)},
                        "win"));
    screen.add(endPanel("FailPanel", "MISSION FAILED",
                        {button("RestartButton", "TRY AGAIN", left, {play("RESTARTGAME")}),
                         button("MenuButton", "MAIN MENU", right, {play("MAINMENU")})},
                        {}, "fail"));
    screen.add(settingsPanel());
    return screen;
}

Node controller(const std::vector<std::string>& levels, const std::vector<std::string>& trucks) {
    std::vector<std::string> instructions, skips;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        instructions.push_back(fmt::format("{}/Instruction{}", paths::kInstructions, i));
        skips.push_back(fmt::format("{}/Instruction{}/Hint{}", paths::kInstructions, i, i));
    }
    Component g("GameManager");
    g.refs("LEVELS", levels)
        .refs("ARMYTRUCKS", trucks)
        .refs("LEVEL_INSTRUCTION", instructions)
        .refs("SKIPP_BTN", skips)
        .ref("ENVIROMENT", "/Environment")
        .ref("drivecam", paths::kDriveCam)
        .ref("helicam", join(trucks.front(), "HeliCam"))
        .ref("WIN_Panel", "/Canvas/WinPanel")
        .ref("FAILED_Panel", "/Canvas/FailPanel")
        .ref("PAUSE_Panal", "/Canvas/PausePanel")
        .ref("skipbtn", "/Canvas/Hud/SkipButton")
        .set("LEVELSNO", 0)
        .set("CARSNO", 0)
        .set("policerodno", 0)
        .ref("MyText", "/Canvas/Hud/MessageLabel")
        .set("score", 0)
        .set("TimeLeft", 120.0)
        .ref("StartText", "/Canvas/Hud/StartLabel")
        .ref("failedclip", "/FailedSound")
        .ref("horn", "/Horn")
        .ref("levelscutscene", kCutScene)
        .ref("gas", paths::kGas)
        .ref("brak", paths::kBrake)
        .ref("lft", paths::kLeft)
        .ref("rt", paths::kRight)
        .set("range", 0)
        .ref("click", "/Click");
    // Stars by the level's time, against what the autopilot takes: three for about its pace,
    // two for a player who is a good deal slower.
    Json three = Json::array(), two = Json::array();
    for (double seconds : kAutopilotSeconds) {
        three.push_back(num(std::ceil(seconds * 1.1)));
        two.push_back(num(std::ceil(seconds * 1.6)));
    }
    Component results("LevelResults");
    results.set("threeStarSeconds", std::move(three))
        .set("twoStarSeconds", std::move(two))
        .ref("timeText", "/Canvas/WinPanel/Box/TimeLabel")
        .ref("bestText", "/Canvas/WinPanel/Box/BestLabel")
        .ref("checkpointsText", "/Canvas/WinPanel/Box/CheckpointsLabel")
        .ref("stars", "/Canvas/WinPanel/Box/Stars");
    Node n("GameManager");
    n.add(std::move(g)).add(std::move(results));
    n.add(Component("HapticCues"));  // the buzzes of the level's hits, checkpoints and win
    return n;
}

}  // namespace

Json gameplayScene() {
    using LevelMaker = LevelDescription (*)(const LevelPaths&);
    const LevelMaker makers[kLevelCount] = {troopPickupLevel,  escortLevel,   prisonTransferLevel,
                                            tankerSupplyLevel, cargoRunLevel, patrolLevel,
                                            airSupportLevel,   harbourLevel};
    std::vector<LevelDescription> levels;
    std::vector<std::string> levelRoots;
    for (int i = 0; i < kLevelCount; ++i) {
        levels.push_back(makers[i](levelPaths(i)));
        levelRoots.push_back(levelPaths(i).root);
    }
    std::vector<std::string> truckPaths;
    for (const GarageTruck& t : kGarageTrucks) truckPaths.push_back(join("", t.name));

    Node environment("Environment");
    // Far past every level's fence, so that the land runs on under the haze to the horizon.
    environment.inactive().add(box("Ground", {40, 140}, {2000, 2000}, colour::kGrass, "", kDrawGround));

    std::vector<Node> roots;
    roots.push_back(controller(levelRoots, truckPaths));
    roots.push_back(std::move(environment));
    for (const GarageTruck& t : kGarageTrucks) roots.push_back(garageTruck(t));
    roots.push_back(sound("Click", "click"));
    roots.push_back(sound("Horn", "horn"));
    roots.push_back(sound("FailedSound", "failed"));
    roots.push_back(sound("Chime", "chime"));
    roots.push_back(panels(levels));
    roots.push_back(settingsMenu("/Canvas/PausePanel", "/Click", true));
    for (auto& level : levels) roots.push_back(std::move(level.root));
    // After the levels: its first frame needs the target that the opened level's
    // placement gives it, and first frames run in scene order.
    roots.push_back(drivingCamera());
    return sceneDocument("gameplay", gameplayIgnoredLayers(), roots);
}

static Json withGround(Json scene) {
    buildGround(scene);
    return scene;
}

std::vector<SceneOutput> shippedScenes() {
    return {{"startup.json", in3D(startupScene())},
            {"menu.json", in3D(menuScene())},
            {"gameplay.json", withGround(in3D(gameplayScene()))}};
}

}  // namespace convoy::scenegen
