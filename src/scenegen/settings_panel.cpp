// The settings screen's layout, in 1280x720 design pixels: the player's options
// on the left, the bindings table on the right, BACK at the bottom left.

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

// The bindings table's rows and columns, in the settings service's order.
struct BindingRow {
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

Json settingsCommand(const char* word) {
    return command(kSettingsMenuPath, "SETTINGS", word);
}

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
    // Seven rows and the privacy choices fit above BACK at this spacing.
    return -200 + 63 * row;
}

double bindingY(int row) {
    return -190 + 50 * row;
}

double slotX(int slot) {
    return 250 + 135 * slot;
}

// The device's page over the settings: what a phone adds. Its controls are a
// finger's size on a 5-inch phone (110 design pixels are 9.5 mm there).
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
    // Left of the top banner, which the menu keeps on screen.
    p.inactive().add(label("SettingsTitle", "SETTINGS", {0, 0, 200, 50, 360, 70}, 44));

    struct Volume {
        const char* name;
        const char* text;
        const char* down;
        const char* up;
    };
    const Volume volumes[] = {{"Master", "MASTER VOLUME", "MASTERDOWN", "MASTERUP"},
                              {"Music", "MUSIC VOLUME", "MUSICDOWN", "MUSICUP"},
                              {"Effects", "EFFECTS VOLUME", "EFFECTSDOWN", "EFFECTSUP"}};
    int row = 0;
    for (const Volume& v : volumes) {
        const double y = rowY(row++);
        p.add(rowLabel(fmt::format("{}Label", v.name), v.text, y))
            .add(control(fmt::format("{}Down", v.name), "-", {0.5, 0.5, -270, y, 64, 56},
                         {settingsCommand(v.down)}, 32))
            .add(label(fmt::format("{}Value", v.name), "80%", {0.5, 0.5, -175, y, 110, 56}, kRowFont))
            .add(control(fmt::format("{}Up", v.name), "+", {0.5, 0.5, -80, y, 64, 56},
                         {settingsCommand(v.up)}, 32));
    }
    struct Choice {
        const char* name;
        const char* text;
        const char* value;
        const char* word;
    };
    const Choice choices[] = {{"Controls", "DRIVING CONTROLS", "PEDALS", "CONTROLMODE"},
                              {"Language", "LANGUAGE", "ENGLISH", "LANGUAGE"},
                              {"Cues", "COLOUR-BLIND CUES", "OFF", "CUES"},
                              {"Map", "MINI-MAP", "TURNS", "MAPNORTH"}};
    for (const Choice& c : choices) {
        const double y = rowY(row++);
        p.add(rowLabel(fmt::format("{}Label", c.name), c.text, y))
            .add(control(fmt::format("{}Button", c.name), c.value, {0.5, 0.5, -175, y, 250, 56},
                         {settingsCommand(c.word)}, kRowFont));
    }
    p.add(control("PrivacyChoicesButton", "AD PRIVACY CHOICES", {0.5, 0.5, -320, rowY(row), 560, 56},
                  {settingsCommand("PRIVACYCHOICES")}, kRowFont));
    // The drawing quality, top right: the left column is full down to BACK, and the menu's top
    // banner keeps the middle of the top edge.
    p.add(label("QualityLabel", "QUALITY", {1, 0, -300, 50, 130, 50}, kRowFont))
        .add(control("QualityButton", "AUTO", {1, 0, -130, 50, 200, 50}, {settingsCommand("QUALITY")},
                     kRowFont));

    // The bindings table.
    for (int s = 0; s < 3; ++s) {
        p.add(label(fmt::format("{}Title", kSlots[s]), kSlotTitles[s],
                    {0.5, 0.5, slotX(s), bindingY(-1), 125, 46}, 18));
    }
    for (int r = 0; r < static_cast<int>(kBindingRows.size()); ++r) {
        const BindingRow& b = kBindingRows[static_cast<std::size_t>(r)];
        const double y = bindingY(r);
        p.add(label(fmt::format("Action_{}", b.id), b.label, {0.5, 0.5, 75, y, 210, 46}, kBindingFont));
        for (int s = 0; s < 3; ++s) {
            const std::string binding = fmt::format("{}.{}", b.id, kSlots[static_cast<std::size_t>(s)]);
            p.add(control(fmt::format("Bind_{}_{}", b.id, kSlots[static_cast<std::size_t>(s)]), "-",
                          {0.5, 0.5, slotX(s), y, 125, 46}, {command(kSettingsMenuPath, "REMAP", binding)},
                          kBindingFont));
        }
    }
    p.add(label("ConflictText", "", {0.5, 0.5, 320, 220, 620, 40}, kBindingFont))
        .add(control("ResetBindingsButton", "RESET CONTROLS", {0.5, 0.5, 320, 280, 360, 56},
                     {settingsCommand("RESETBINDINGS")}, kRowFont))
        .add(control("SettingsBackButton", "BACK", {0, 1, 120, -50, 180, 60},
                     {settingsCommand("CLOSESETTINGS")}, 28));
    p.add(control("DeviceButton", "SAVES AND DEVICE", {0, 1, 420, -50, 340, 60},
                  {settingsCommand("OPENDEVICE")}, kRowFont))
        .add(devicePage());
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
        .ref("VersionText", join(panel, "DevicePanel/VersionText"));
    Node n("SettingsMenu");
    n.add(Component("ConsentManager")).add(std::move(m));
    return n;
}

}  // namespace convoy::scenegen
