#pragma once
// The settings screen: volumes, the driving controls and their bindings, the
// language, colour-blind-safe cues and the ad privacy choices. It sits in the
// menu scene (opened from the main menu) and in the gameplay scene (opened from
// the pause panel), and writes every change to the settings service at once,
// so the frontend's mixer, input router and text drawing follow it the same
// frame.
//
// Its buttons call SETTINGS with a word; a binding's button calls REMAP with
// "ACTION.SLOT" ("accelerate.key", "confirm.pad"), after which the next key or
// gamepad button the frontend sees is bound there. KEYPRESSED and PADPRESSED
// hand it a key or button as the frontend would (scenarios use them).

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio_source.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace convoy::ads {
class ConsentManager;
}

namespace convoy::platform {
class Settings;
}

namespace convoy::game {

class SettingsMenu : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SettingsMenu";
    static constexpr int kVolumeStep = 10;

    void start() override;
    void update() override;

    void SETTINGS(std::string word);
    void REMAP(std::string binding);
    void KEYPRESSED(int key);
    void PADPRESSED(int button);

    // --- Wiring -----------------------------------------------------------------------------
    engine::Ref<engine::Object> Panel;      ///< the settings screen
    engine::Ref<engine::Object> BackPanel;  ///< hidden while it is open, shown again on BACK
    engine::Ref<engine::TextLabel> MasterValue;
    engine::Ref<engine::TextLabel> MusicValue;
    engine::Ref<engine::TextLabel> EffectsValue;
    engine::Ref<engine::TextLabel> ControlsValue;
    engine::Ref<engine::TextLabel> LanguageValue;
    engine::Ref<engine::TextLabel> CuesValue;
    engine::Ref<engine::TextLabel> MapValue;      ///< the mini-map: turning with the truck or north up
    engine::Ref<engine::TextLabel> QualityValue;  ///< AUTO, LOW or HIGH
    /// One per action and slot, action by action (key, second key, gamepad), in the settings' order.
    engine::RefArray<engine::TextLabel> BindingValues;
    engine::Ref<engine::TextLabel> ConflictText;
    /// The back panel shows a rectangle banner bottom right (the pause panel does): the screen
    /// hides it while open, as it covers the bindings, and shows it again on BACK.
    bool rectangleWithBackPanel = false;
    engine::Ref<ads::ConsentManager> consentManager;  ///< for the privacy options form
    engine::Ref<engine::AudioSource> click;
    // The device's page of the screen: vibration, whether the saves are kept, the
    // save code and the build's version.
    engine::Ref<engine::Object> DevicePanel;
    engine::Ref<engine::TextLabel> VibrationValue;
    engine::Ref<engine::TextLabel> StorageText;
    engine::Ref<engine::TextLabel> SaveText;  ///< what became of the last export or import
    engine::Ref<engine::TextLabel> VersionText;
    // The screen's two pages of its own: the options, and the keys and gamepad table
    // (of no use on a phone, and too many rows to be a finger's size beside the options).
    engine::RefArray<engine::Object> MainPage;
    engine::RefArray<engine::Object> KeysPage;

private:
    platform::Settings* settings() const;
    void refresh();
    void toggleControls();
    void nextLanguage();
    void showPrivacyOptions();
    void exportSave();
    void importSave();
    void takeSaveCode();
    void refreshDevice();
    void showPage(bool keys);
    std::uint64_t shown_ = 0;
    int shownStorage_ = -1;
    int shownTilt_ = -1;
    bool savingShown_ = true;  ///< whether the store could save when the screen was last drawn
};

}  // namespace convoy::game
