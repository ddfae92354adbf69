// The settings screen's layout, in 1280x720 design pixels. Every control is a
// finger's size on a 5-inch phone (9 mm is about 105 design pixels there, the
// design letterboxed in the screen), so the screen is three pages of big rows:
// the options in two columns with the ways to the other pages along the bottom,
// the keys and gamepad table, and the device's page.

#include "scenegen/settings_panel.hpp"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "scenegen/props.hpp"

namespace convoy::scenegen {

namespace {

constexpr Rgba kSettingsBackground{0.06, 0.08, 0.06, 1};
constexpr int kRowFont = 22;
constexpr int kBindingFont = 18;

// Rows a finger can tell apart on a phone: 112 design pixels from one to the next.
constexpr double kRowTall = 96;
constexpr double kFirstRowY = 160;
constexpr double kRowPitch = 112;
// The bottom row: BACK and the ways to the other pages.
constexpr double kBottomY = 660;
// Between the last row and the bottom one, on both pages: the table's conflicts
// and the store's warning.
constexpr double kNoticeY = 584;

// The bindings table's rows and columns, in the settings service's order.
struct BindingRow {
    // Becomes part of the object names and of the REMAP argument, so it is an identifier; the
    // label is just the text shown.
    const char* id;
    const char* label;
};
constexpr std::array<BindingRow, 8> kBindingRows{{{"accelerate", "ACCELERATE"},
                                                  {"brake", "BRAKE"},
                                                  {"left", "STEER LEFT"},
                                                  {"right", "STEER RIGHT"},
                                                  {"confirm", "CONFIRM"},
                                                  {"back", "BACK / PAUSE"},
                                                  {"next", "NEXT BUTTON"},
                                                  {"previous", "PREVIOUS BUTTON"}}};
constexpr std::array<const char*, 3> kSlots{"key", "alt", "pad"};
constexpr std::array<const char*, 3> kSlotTitles{"KEY", "SECOND KEY", "GAMEPAD"};
// The table in two halves side by side, driving on the left and the menus on the right,
// four rows each: eight rows a finger's height apart would not fit on the screen.
constexpr int kTableRows = 4;
constexpr double kTableHalf = 640;
constexpr double kBindingFirstY = 190;
constexpr double kBindingPitch = 110;

/// A rect by its centre in design pixels from the screen's top left.
Rect at(double x, double y, double w, double h) {
    return {0, 0, x, y, w, h};
}

Json settingsCommand(const char* word) {
    return command(kSettingsMenuPath, "SETTINGS", word);
}

// Adds the rectangle, the button and its text to one node, which lets settingsMenu use a button's
// path as the place of its value (ControlsButton, LanguageButton).
Node control(std::string name, std::string_view text, const Rect& r, std::vector<Json> commands, int font) {
    Component b("Button");
    Json list = Json::array();
    for (auto& c : commands) list.push_back(std::move(c));
    b.set("onClick", std::move(list));
    Node n(std::move(name));
    n.add(uiRect(r, colour::kButton)).add(std::move(b)).add(textLabel(text, font));
    return n;
}

Node rowLabel(std::string name, std::string_view text, double y) {
    return label(std::move(name), text, {0.5, 0.5, -470, y, 300, 56}, kRowFont);
}

double rowY(int row) {
    return kFirstRowY + kRowPitch * row;
}

double bindingY(int row) {
    return kBindingFirstY + kBindingPitch * (row % kTableRows);
}

double slotX(int row, int slot) {
    return 270 + 135 * slot + (row < kTableRows ? 0 : kTableHalf);
}

// The screen's parts and the page each is on (the notice line is on both).
enum class Page { Main, Keys, Both };
struct Part {
    Node node;
    Page page;
};

std::vector<Part> parts() {
    std::vector<Part> out;
    auto main = [&](Node n) { out.push_back({std::move(n), Page::Main}); };
    auto keys = [&](Node n) {
        n.inactive();
        out.push_back({std::move(n), Page::Keys});
    };

    // Left of the top banner, which the menu keeps on screen.
    main(label("SettingsTitle", "SETTINGS", {0, 0, 200, 50, 360, 70}, 44));

    // The left column: the volumes, then the driving controls.
    struct Volume {
        const char* name;
        const char* text;
        const char* down;
        const char* up;
    };
    const Volume volumes[] = {{"Master", "MASTER VOLUME", "MASTERDOWN", "MASTERUP"},
                              {"Music", "MUSIC VOLUME", "MUSICDOWN", "MUSICUP"},
                              {"Effects", "EFFECTS VOLUME", "EFFECTSDOWN", "EFFECTSUP"}};
    constexpr double kLeftLabelX = 165, kLeftValueX = 465, kStepApart = 100;
    int row = 0;
    for (const Volume& v : volumes) {
        const double y = rowY(row++);
        main(label(fmt::format("{}Label", v.name), v.text, at(kLeftLabelX, y, 270, kRowTall), kRowFont));
        main(control(fmt::format("{}Down", v.name), "-", at(kLeftValueX - kStepApart, y, 104, kRowTall),
                     {settingsCommand(v.down)}, 32));
        main(label(fmt::format("{}Value", v.name), "80%", at(kLeftValueX, y, 90, kRowTall), kRowFont));
        main(control(fmt::format("{}Up", v.name), "+", at(kLeftValueX + kStepApart, y, 104, kRowTall),
                     {settingsCommand(v.up)}, 32));
    }
    struct Choice {
        const char* name;
        const char* text;
        const char* value;
        const char* word;
    };
    const Choice controls{"Controls", "DRIVING CONTROLS", "PEDALS", "CONTROLMODE"};
    auto choice = [&](const Choice& c, double labelX, double buttonX, double buttonW, double y) {
        main(label(fmt::format("{}Label", c.name), c.text, at(labelX, y, 270, kRowTall), kRowFont));
        main(control(fmt::format("{}Button", c.name), c.value, at(buttonX, y, buttonW, kRowTall),
                     {settingsCommand(c.word)}, kRowFont));
    };
    choice(controls, kLeftLabelX, kLeftValueX, 304, rowY(row));

    // The right column.
    const Choice choices[] = {{"Language", "LANGUAGE", "ENGLISH", "LANGUAGE"},
                              {"Cues", "COLOUR-BLIND CUES", "OFF", "CUES"},
                              {"Map", "MINI-MAP", "TURNS", "MAPNORTH"},
                              {"Quality", "QUALITY", "AUTO", "QUALITY"}};
    row = 0;
    for (const Choice& c : choices) choice(c, 805, 1095, 280, rowY(row++));

    // The bottom row.
    main(control("SettingsBackButton", "BACK", at(110, kBottomY, 180, kRowTall),
                 {settingsCommand("CLOSESETTINGS")}, 28));
    main(control("PrivacyChoicesButton", "AD PRIVACY CHOICES", at(420, kBottomY, 400, kRowTall),
                 {settingsCommand("PRIVACYCHOICES")}, kRowFont));
    main(control("KeysButton", "KEYS AND GAMEPAD", at(790, kBottomY, 300, kRowTall),
                 {settingsCommand("OPENKEYS")}, kRowFont));
    main(control("DeviceButton", "SAVES AND DEVICE", at(1110, kBottomY, 300, kRowTall),
                 {settingsCommand("OPENDEVICE")}, kRowFont));

    // The keys and gamepad page: the table in two halves.
    keys(label("KeysTitle", "KEYS AND GAMEPAD", {0, 0, 200, 50, 370, 70}, 30));
    for (int half = 0; half < 2; ++half) {
        for (int s = 0; s < 3; ++s) {
            keys(label(fmt::format("{}Title{}", kSlots[static_cast<std::size_t>(s)], half == 0 ? "" : "2"),
                       kSlotTitles[static_cast<std::size_t>(s)],
                       at(slotX(half * kTableRows, s), 118, 125, 36), kBindingFont));
        }
    }
    for (int r = 0; r < static_cast<int>(kBindingRows.size()); ++r) {
        const BindingRow& b = kBindingRows[static_cast<std::size_t>(r)];
        const double y = bindingY(r);
        keys(label(fmt::format("Action_{}", b.id), b.label,
                   at(105 + (r < kTableRows ? 0 : kTableHalf), y, 180, kRowTall), kBindingFont));
        for (int s = 0; s < 3; ++s) {
            const std::string binding = fmt::format("{}.{}", b.id, kSlots[static_cast<std::size_t>(s)]);
            keys(control(fmt::format("Bind_{}_{}", b.id, kSlots[static_cast<std::size_t>(s)]), "-",
                         at(slotX(r, s), y, 125, kRowTall), {command(kSettingsMenuPath, "REMAP", binding)},
                         kBindingFont));
        }
    }
    keys(control("KeysBackButton", "BACK", at(110, kBottomY, 180, kRowTall), {settingsCommand("CLOSEKEYS")},
                 28));
    keys(control("ResetBindingsButton", "RESET CONTROLS", at(1060, kBottomY, 400, kRowTall),
                 {settingsCommand("RESETBINDINGS")}, kRowFont));

    out.push_back({label("ConflictText", "", at(640, kNoticeY, 1100, 36), kBindingFont), Page::Both});
    return out;
}

std::vector<std::string> pagePaths(Page page) {
    std::vector<std::string> paths;
    for (const Part& p : parts()) {
        if (p.page == page) paths.push_back(join(kSettingsPanelPath, p.node.name()));
    }
    return paths;
}

// The device's page over the settings: what a phone adds.
Node devicePage() {
    Node d = panel("DevicePanel", kFullScreen, kSettingsBackground);
    // Its title left of the top banner, as the settings' own.
    d.inactive().add(label("DeviceTitle", "SAVES AND DEVICE", {0, 0, 200, 50, 360, 70}, 28));
    constexpr int kTall = 110;
    d.add(rowLabel("VibrationLabel", "VIBRATION", -190))
        .add(control("VibrationButton", "ON", {0.5, 0.5, 0, -190, 260, kTall}, {settingsCommand("VIBRATION")},
                     kRowFont))
        .add(rowLabel("StorageLabel", "SAVED GAME", -75))
        .add(label("StorageText", "", {0.5, 0.5, 130, -75, 780, 50}, kRowFont))
        .add(control("ExportSaveButton", "EXPORT SAVE", {0.5, 0.5, -200, 40, 360, kTall},
                     {settingsCommand("EXPORTSAVE")}, kRowFont))
        .add(control("ImportSaveButton", "IMPORT SAVE", {0.5, 0.5, 200, 40, 360, kTall},
                     {settingsCommand("IMPORTSAVE")}, kRowFont))
        .add(label("SaveText", "", {0.5, 0.5, 0, 130, 1100, 44}, kRowFont))
        .add(rowLabel("VersionLabel", "VERSION", 200))
        .add(label("VersionText", "-", {0.5, 0.5, 130, 200, 780, 44}, kRowFont))
        .add(control("DeviceBackButton", "BACK", {0, 1, 150, -70, 240, kTall},
                     {settingsCommand("CLOSEDEVICE")}, 28));
    return d;
}

}  // namespace

Json openSettingsCommand() {
    return settingsCommand("OPENSETTINGS");
}

Node settingsPanel() {
    Node p = panel("SettingsPanel", kFullScreen, kSettingsBackground);
    p.inactive();
    for (Part& part : parts()) p.add(std::move(part.node));
    p.add(devicePage());
    return p;
}

Node settingsMenu(std::string_view backPanel, std::string_view clickPath, bool rectangleWithBackPanel) {
    const std::string panel = kSettingsPanelPath;
    std::vector<std::string> bindings;
    for (const BindingRow& b : kBindingRows) {
        for (const char* slot : kSlots)
            bindings.push_back(join(panel, fmt::format("Bind_{}_{}", b.id, slot)));
    }
    Component m("SettingsMenu");
    m.ref("Panel", panel)
        .ref("BackPanel", backPanel)
        .ref("MasterValue", join(panel, "MasterValue"))
        .ref("MusicValue", join(panel, "MusicValue"))
        .ref("EffectsValue", join(panel, "EffectsValue"))
        .ref("ControlsValue", join(panel, "ControlsButton"))
        .ref("LanguageValue", join(panel, "LanguageButton"))
        .ref("CuesValue", join(panel, "CuesButton"))
        .ref("MapValue", join(panel, "MapButton"))
        .ref("QualityValue", join(panel, "QualityButton"))
        .refs("BindingValues", bindings)
        .ref("ConflictText", join(panel, "ConflictText"))
        .set("rectangleWithBackPanel", rectangleWithBackPanel)
        .ref("consentManager", kSettingsMenuPath)
        .ref("click", clickPath)
        .ref("DevicePanel", join(panel, "DevicePanel"))
        .ref("VibrationValue", join(panel, "DevicePanel/VibrationButton"))
        .ref("StorageText", join(panel, "DevicePanel/StorageText"))
        .ref("SaveText", join(panel, "DevicePanel/SaveText"))
        .ref("VersionText", join(panel, "DevicePanel/VersionText"))
        .refs("MainPage", pagePaths(Page::Main))
        .refs("KeysPage", pagePaths(Page::Keys));
    Node n("SettingsMenu");
    n.add(Component("ConsentManager")).add(std::move(m));
    return n;
}

}  // namespace convoy::scenegen
