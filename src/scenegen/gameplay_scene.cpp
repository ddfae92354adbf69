// The gameplay scene (build index 2): the controller, the three garage trucks,
// the driving controls, the in-game panels and the eight levels. See
// gameplay_parts.hpp for the layout.

#include <fmt/format.h>

#include "scenegen/gameplay_parts.hpp"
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
    return controls;
}

Node hud() {
    Node h = panel("Hud", kFullScreen, colour::kClear);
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
        .add(label("SpeedLabel", "", {0.5, 1, 0, -40, 220, 40}, 26));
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
// (the harbour's countdown) is part of the HUD. The card sits below the top
// banner and left of the skip and pause controls, which stay pressable above it.
Node instructionPanel(int index, const LevelDescription& level) {
    Node p = panel(fmt::format("Instruction{}", index), kFullScreen, colour::kClear);
    Node hint = panel(fmt::format("Hint{}", index), {0.5, 0, -40, 170, 880, 150}, colour::kPanelOpaque);
    hint.add(label("Title", fmt::format("LEVEL {}: {}", index + 1, kLevelNames[index]),
                   {0.5, 0, 0, 26, 840, 40}, 30))
        .add(label("Text", wrapped(level.instruction, kInstructionLineChars), {0.5, 0, -45, 95, 750, 90}, 22))
        .add(button("OkButton", "OK", {1, 0, -50, 95, 70, 46}, {command(paths::kController, "SKIP")}));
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
    Node frame = panel("Box", {0.5, 0.5, -225, 10, 640, 380}, colour::kPanelOpaque);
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
    screen.add(panel("Fade", kFullScreen, {0, 0, 0, 0.75}).inactive());
    const Rect left{0.5, 0.5, -150, 60, 260, 70}, right{0.5, 0.5, 150, 60, 260, 70},
        low{0.5, 0.5, 0, 145, 260, 70};
    screen.add(endPanel(
        "PausePanel", "PAUSED",
        {button("ResumeButton", "RESUME", left, {play("RESUMEGAME")}),
         button("RestartButton", "RESTART", right, {play("RESTARTGAME")}),
         button("MenuButton", "MAIN MENU", low, {play("MAINMENU")}),
         button("SettingsButton", "SETTINGS", {0.5, 0.5, 0, -35, 260, 60}, {openSettingsCommand()})}));
    // The last level switches the next-level button off (its NoNextLevel object);
    // a "NEXTLEVEL" that comes anyway leads back to the menu.
    screen.add(endPanel("WinPanel", "MISSION COMPLETE",
                        {button("NextButton", "NEXT LEVEL", left, {play("NEXTLEVEL")}),
                         button("RestartButton", "PLAY AGAIN", right, {play("RESTARTGAME")}),
                         button("MenuButton", "MAIN MENU", low, {play("MAINMENU")})},
                        {label("EarnedLabel", "", {0.5, 0, 0, 130, 600, 44}, 30)}, "win"));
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
    Node n("GameManager");
    n.add(std::move(g));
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
    environment.inactive().add(box("Ground", {40, 140}, {900, 800}, colour::kGrass, "", kDrawGround));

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

std::vector<SceneOutput> shippedScenes() {
    return {{"startup.json", in3D(startupScene())},
            {"menu.json", in3D(menuScene())},
            {"gameplay.json", in3D(gameplayScene())}};
}

}  // namespace convoy::scenegen
