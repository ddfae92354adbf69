// The menu scene (build index 1): the main menu, the exit question, the garage
// with its three trucks on a turntable, the level list and the loading screen.
// It opens on the main menu; the garage set and every other panel start hidden.

#include <fmt/format.h>

#include "scenegen/props.hpp"
#include "scenegen/scenes.hpp"
#include "scenegen/settings_panel.hpp"

namespace convoy::scenegen {

namespace {

constexpr const char* kMenu = "/MenuManager";
constexpr Vec2 kGarageAt{200, 0};
constexpr double kTurntableDegreesPerSecond = 12;

Json menuCommand(const char* word) {
    return command(kMenu, "MENUBUTTIONS_FUCTIONS", word);
}

// A bar the frontend fills to its Meter's value, over a dark track.
Node meter(std::string name, const Rect& r, Rgba fill) {
    Component m("Meter");
    m.set("value", 0.0).set("fill", fill);
    Node n(std::move(name));
    n.add(uiRect(r, {0.02, 0.03, 0.02, 0.85})).add(std::move(m));
    return n;
}

Node starRow(std::string name, const Rect& r) {
    Component stars("StarRow");
    stars.set("stars", 0).set("count", 3);
    Node n(std::move(name));
    n.add(uiRect(r, colour::kClear)).add(std::move(stars));
    return n;
}

Node lockIcon(std::string name, const Rect& r) {
    Component icon("Icon");
    icon.set("shape", "lock").set("colour", Rgba{0.9, 0.85, 0.7, 1});
    Node n(std::move(name));
    n.add(uiRect(r, colour::kClear)).add(std::move(icon));
    return n;
}

// The parade ground behind the main menu.
Node backdrop() {
    Node ground("Backdrop");
    ground.add(box("Ground", {0, 0}, {160, 100}, colour::kGrass, "", kDrawGround))
        .add(road("Road", {-80, -8}, {80, -8}, 14))
        .add(box("Barracks", {-30, 18}, {30, 12}, colour::kBuilding, "BARRACKS", kDrawProps))
        .add(box("Depot", {28, 18}, {22, 12}, colour::kBuilding, "DEPOT", kDrawProps))
        .add(box("ParkedTruck1", {-12, -8}, {2.4, 6}, kGarageTrucks[0].colour, "", kDrawVehicles).heading(90))
        .add(box("ParkedTruck2", {4, -8}, {2.4, 6}, kGarageTrucks[1].colour, "", kDrawVehicles).heading(90))
        .add(disc("FlagPole", {0, 8}, 1, colour::kConcrete, "HQ", kDrawProps));
    return ground;
}

// The garage set: the trucks stand on the turntable one at a time, as the garage shows them.
Node garage() {
    Node g("Garage");
    g.inactive().at(kGarageAt);
    // The yard runs out to the haze: a small floor ended in mid-air behind the turntable.
    g.add(box("Floor", {0, 0}, {170, 170}, colour::kConcrete, "", kDrawGround))
        .add(disc("Turntable", {0, 0}, 12, {0.4, 0.4, 0.42, 1}, "", kDrawRoads));
    for (const GarageTruck& t : kGarageTrucks) {
        // Turns slowly on the turntable, so every side of it comes round.
        Component spin("rot");
        spin.set("RotateAmount", Vec3{0, kTurntableDegreesPerSecond, 0});
        g.add(box(t.name, {0, 0}, {2.4, 6}, t.colour, t.model, kDrawVehicles)
                  .heading(-15)
                  .inactive()
                  .add(std::move(spin)));
    }
    // Shown with the garage; "Back2" switches it off for good, and the backdrop
    // camera below keeps the turntable in view on later visits.
    g.add(camera("GarageCamera", 20, {0, 0}, 18));
    return g;
}

Node mainMenu() {
    Node p = panel("MenuPanel", kFullScreen, colour::kClear);
    // START on its own, the rest two by two: rows 120 design pixels apart are a
    // finger's 9 mm on a 5-inch phone, and five such rows would not fit under the title.
    constexpr double kWide = 300, kTall = 104, kApart = 160;
    auto at = [&](double x, double y, double w) { return Rect{0.5, 0.5, x, y, w, kTall}; };
    // Below the top banner, which the menu always asks for.
    p.add(label("Title", "CONVOY", {0.5, 0.5, 0, -215, 800, 110}, 88))
        .add(button("StartButton", "START", at(0, -85, 440),
                    {menuCommand("START"), command(kMenu, "CarSelection")}))
        .add(button("RateButton", "RATE US", at(-kApart, 35, kWide), {menuCommand("RATING")}))
        .add(button("MoreGamesButton", "MORE GAMES", at(kApart, 35, kWide), {menuCommand("MOREGAMES")}))
        .add(button("PrivacyButton", "PRIVACY", at(-kApart, 155, kWide), {menuCommand("PRIVACY")}))
        .add(button("ExitButton", "EXIT", at(kApart, 155, kWide), {menuCommand("EXITGAME")}))
        // Top right, clear of the top banner and of the rectangle "EXITGAME" shows below it.
        .add(cashLabel("CashLabel", "/Canvas/MenuPanel/CashLabel", {1, 0, -170, 50, 300, 50}))
        .add(button("SettingsButton", "SETTINGS", {0, 1, 150, -60, 240, 96}, {openSettingsCommand()}));

    return p;
}

Node exitQuestion() {
    // The whole screen dimmed, so the menu behind is plainly not what is asked; the question
    // left of the medium rectangle "EXITGAME" shows at the bottom right, on an opaque plate
    // drawn first. Its parts stay the panel's own children, where scenarios find them.
    constexpr double kBoxX = -225;
    Node p = panel("ExitPanel", kFullScreen, {0, 0, 0, 0.6});
    p.inactive()
        .add(panel("Box", {0.5, 0.5, kBoxX, 0, 620, 300}, colour::kPanelOpaque))
        .add(label("Question", "QUIT CONVOY?", {0.5, 0.5, kBoxX, -60, 560, 80}, 40))
        .add(button("YesButton", "YES", {0.5, 0.5, kBoxX - 130, 70, 200, 64}, {menuCommand("YES")}))
        .add(button("NoButton", "NO", {0.5, 0.5, kBoxX + 130, 70, 200, 64}, {menuCommand("NO")}));
    return p;
}

// Above the locked truck's price: how much cash the player still lacks for it.
Node shortfall() {
    Component hint("GarageShortfall");
    hint.ref("menu", "/MenuManager").ref("label", "/Canvas/GaragePanel/LockedText/LockedHint/Shortfall");
    Node n = panel("LockedHint", {0.5, 0, 0, -25, 420, 40}, colour::kClear);
    n.add(label("Shortfall", "", {0.5, 0.5, 0, 0, 420, 40}, 24)).add(std::move(hint));
    return n;
}

// Left of the turntable: the truck on show by name, and its handling as bars written from the
// truck table the trucks drive by (top speed, engine power, grip, each over the garage's scale).
Node truckFigures() {
    constexpr double kTopSpeedScale = 30, kEngineScale = 10;
    Json names = Json::array(), speed = Json::array(), power = Json::array(), grip = Json::array();
    for (const GarageTruck& t : kGarageTrucks) {
        names.push_back(t.model);
        speed.push_back(num(t.handling.topSpeed / kTopSpeedScale));
        power.push_back(num(t.handling.enginePower / kEngineScale));
        grip.push_back(num(t.handling.grip));
    }
    constexpr const char* kAt = "/Canvas/GaragePanel/Figures";
    Component figures("GarageFigures");
    figures.ref("menu", kMenu)
        .set("names", std::move(names))
        .set("topSpeed", std::move(speed))
        .set("acceleration", std::move(power))
        .set("grip", std::move(grip))
        .ref("nameText", join(kAt, "TruckName"))
        .ref("topSpeedBar", join(kAt, "TopSpeedBar"))
        .ref("accelerationBar", join(kAt, "AccelerationBar"))
        .ref("gripBar", join(kAt, "GripBar"));
    // Below BACK and above the left arrow, clear of both.
    Node n = panel("Figures", {0, 0, 195, 200, 330, 200}, {0.05, 0.07, 0.05, 0.8});
    n.add(label("TruckName", "", {0.5, 0, 0, 24, 310, 34}, 24));
    const char* rows[][2] = {{"TopSpeed", "TOP SPEED"}, {"Acceleration", "ACCELERATION"}, {"Grip", "GRIP"}};
    double y = 60;
    for (const auto& row : rows) {
        n.add(label(fmt::format("{}Label", row[0]), row[1], {0.5, 0, 0, y, 290, 24}, 18))
            .add(meter(fmt::format("{}Bar", row[0]), {0.5, 0, 0, y + 22, 280, 14}, {0.95, 0.75, 0.2, 1}));
        y += 46;
    }
    n.add(std::move(figures));
    return n;
}

constexpr const char* kBuyNotice = "/Canvas/GaragePanel/BuyNotice";
constexpr const char* kBuyNoticePlate = "/Canvas/GaragePanel/BuyNoticePlate";

// Under the notice while it shows: the sky behind the title is too bright for white text alone.
Node buyNoticePlate() {
    Node n = panel("BuyNoticePlate", {0.5, 0.5, 0, -160, 556, 52}, {0.3, 0.05, 0.05, 0.8});
    n.inactive();
    return n;
}

// Under the title, clear of the truck and the price: what a BUY without the cash says, for a moment.
Node buyNotice() {
    Component notice("GarageBuyNotice");
    notice.ref("menu", kMenu)
        .ref("label", kBuyNotice)
        .ref("plate", kBuyNoticePlate)
        .ref("refused", "/Refused");
    Node n = label("BuyNotice", "", {0.5, 0.5, 0, -160, 700, 40}, 26);
    n.add(std::move(notice));
    return n;
}

Node garagePanel() {
    Node p = panel("GaragePanel", kFullScreen, colour::kClear);
    p.inactive();
    // "LOCKED" on the upper half beside its padlock, the price on the lower half just under it:
    // two plates of one colour, so the two texts never touch.
    constexpr Rgba kLockedRed{0.45, 0.1, 0.08, 0.85};
    Node priceLabel("PriceLabel");
    priceLabel.add(uiRect({0.5, 1, 0, 22, 360, 44}, kLockedRed)).add(textLabel("", 26));
    Node locked = panel("LockedText", {0.5, 0.5, 0, 148, 360, 46}, kLockedRed);
    locked.inactive()
        .add(textLabel("LOCKED", 28))
        .add(lockIcon("LockIcon", {0.5, 0.5, -145, 0, 34, 34}))
        .add(std::move(priceLabel))
        .add(shortfall());
    // Titles sit below the top banner the menu always asks for.
    p.add(label("GarageTitle", "GARAGE", {0.5, 0, 0, 125, 600, 80}, 56))
        .add(cashLabel("CashLabel", "/Canvas/GaragePanel/CashLabel", {1, 0, -170, 50, 300, 50}))
        .add(button("LeftButton", "<", {0.5, 0.5, -480, 0, 110, 110},
                    {command(kMenu, "LIFTANDRIGHTBUTTONS", "LIFTBUTTON")}))
        .add(button("RightButton", ">", {0.5, 0.5, 480, 0, 110, 110},
                    {command(kMenu, "LIFTANDRIGHTBUTTONS", "RIGHTBUTTON")}))
        .add(std::move(locked))
        .add(truckFigures())
        .add(buyNoticePlate())
        .add(buyNotice())
        .add(button("BuyButton", "BUY", {0.5, 0.5, -190, 280, 300, 70},
                    {command(kMenu, "Selection1", "BUYCARS"), command(kBuyNotice, "BUYPRESSED")}))
        .add(button("SelectButton", "SELECT", {0.5, 0.5, 190, 280, 300, 70},
                    {command(kMenu, "Selection1", "SELECTIONBUTTON")}))
        .add(button("GarageBackButton", "BACK", {0, 0, 120, 50, 180, 60}, {menuCommand("Back2")}));
    return p;
}

Node levelList() {
    Node p = panel("LevelPanel", kFullScreen, {0.06, 0.08, 0.06, 0.9});
    p.inactive().add(label("LevelTitle", "SELECT LEVEL", {0.5, 0, 0, 125, 700, 80}, 56));
    for (int i = 0; i < kLevelCount; ++i) {
        const double x = -450 + 300 * (i % 4);
        const double y = i < 4 ? -90 : 110;
        Component button("Button");
        // Saved as a fresh store has it (only the first level open); the button's
        // own first frame, when the list is first shown, sets it from the progress.
        button.set("interactable", i == 0).set("onClick", Json::array({command(kMenu, "LEVELSFUNCTION", i)}));
        Component unlock("LevelUnlock1");
        unlock.set("Lockeds", "lock");
        // The number and the name on their own lines, clear of the card's edges; below them
        // the stars and best time, or the padlock while the level is closed.
        Component record("LevelCard");
        Node b(fmt::format("{}", i));
        b.add(uiRect({0.5, 0.5, x, y, 270, 160}, colour::kButton))
            .add(std::move(button))
            .add(std::move(unlock))
            .add(std::move(record))
            .add(label("Number", fmt::format("{}", i + 1), {0.5, 0, 0, 24, 80, 36}, 30))
            .add(label("Name", kLevelNames[i], {0.5, 0, 0, 58, 250, 28}, 20))
            .add(starRow("Stars", {0.5, 0, 0, 96, 120, 34}))
            .add(lockIcon("Lock", {0.5, 0, 0, 96, 34, 34}).inactive())
            .add(label("Best", "", {0.5, 1, 0, -22, 250, 28}, 18));
        p.add(std::move(b));
    }
    p.add(button("LevelBackButton", "BACK", {0, 0, 120, 50, 180, 60}, {menuCommand("Back")}));
    return p;
}

Node menuManager() {
    std::vector<std::string> trucks;
    Json prices = Json::array();
    Json priceTexts = Json::array();
    for (const GarageTruck& t : kGarageTrucks) {
        trucks.push_back(join("/Garage", t.name));
        prices.push_back(t.price);
        priceTexts.push_back(t.priceText);
    }
    Component m("MenuManager");
    m.ref("MENU_Panel", "/Canvas/MenuPanel")
        .ref("CARSELECTION_panel", "/Canvas/GaragePanel")
        .ref("LEVELSELECTION_Panel", "/Canvas/LevelPanel")
        .ref("ADVERTAISMENT_Panel", "/Canvas/AdPanel")
        .ref("LOADING_Panel", "/Canvas/LoadingPanel")
        .ref("EXIT_Panel", "/Canvas/ExitPanel")
        .ref("camerafortruckselection", "/Garage/GarageCamera")
        .ref("maincamera", "/MainCamera")
        .set("CARPRICE", std::move(priceTexts))
        .ref("Cash", "/Canvas/GaragePanel/CashLabel")
        .ref("price", "/Canvas/GaragePanel/LockedText/PriceLabel")
        .refs("ARMY_TRUCKS", trucks)
        .ref("TRUCK_SELECT", "/Canvas/GaragePanel/SelectButton")
        .ref("TRUCK_BUY", "/Canvas/GaragePanel/BuyButton")
        .ref("carseltext", "/Canvas/GaragePanel/LockedText")
        .ref("GARAGE", "/Garage")
        .set("CarIndex", 0)
        .set("carselection", 0)
        .set("CARPRICENO", std::move(prices))
        .ref("click", "/Click")
        .set("rang", 0);
    Node n("MenuManager");
    n.add(std::move(m)).add(Component("MenuMusic"));
    return n;
}

}  // namespace

Json menuScene() {
    Node click("Click");
    Component sound("AudioSource");
    sound.set("clip", "click");
    click.add(std::move(sound));
    Node refused("Refused");
    Component buzz("AudioSource");
    buzz.set("clip", "refused");
    refused.add(std::move(buzz));

    Node screen = canvas();
    screen.add(mainMenu()).add(garagePanel()).add(levelList()).add(exitQuestion());
    Node loading = panel("LoadingPanel", kFullScreen, {0.05, 0.06, 0.05, 1});
    // Right of the rectangle banner the loading screen asks for in the bottom-left corner: the
    // percentage, and under it the bar.
    Component progress("LoadingProgress");
    progress.ref("bar", "/Canvas/LoadingPanel/LoadingBar").ref("label", "/Canvas/LoadingPanel/LoadingLabel");
    loading.inactive()
        .add(label("LoadingLabel", "LOADING...", {0.5, 0.5, 225, -30, 600, 80}, 48))
        .add(meter("LoadingBar", {0.5, 0.5, 225, 40, 500, 26}, {0.95, 0.75, 0.2, 1}))
        .add(std::move(progress));
    // Where that banner goes (300x250 dp, 450x375 design pixels). It draws nothing of its own:
    // the banner brings its own frame, and with no banner there is nothing to frame.
    Node advert = panel("AdPanel", {0, 1, 235, -200, 470, 400}, colour::kClear);
    advert.inactive();
    screen.add(std::move(loading)).add(std::move(advert)).add(settingsPanel());

    return sceneDocument("menu", {},
                         {menuManager(), camera("MainCamera", 10, {0, 0}, 60),
                          // Under the others: the turntable's view whenever no other camera is on.
                          camera("BackdropCamera", 1, kGarageAt, 24), backdrop(), garage(), click, refused,
                          screen, settingsMenu("/Canvas/MenuPanel", "/Click")});
}

}  // namespace convoy::scenegen
