#include "game/flow/settings_menu.hpp"

#include <fmt/format.h>

#include "ads/ads_facade.hpp"
#include "ads/ads_manager.hpp"
#include "ads/ads_run_state.hpp"
#include "ads/consent_manager.hpp"
#include "driving/driving_input.hpp"
#include "driving/tilt_steering.hpp"
#include "engine/messages.hpp"
#include "engine/object.hpp"
#include "engine/text_catalogue.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/catalogue.hpp"
#include "platform/consent_sdk.hpp"
#include "platform/device_services.hpp"
#include "platform/preference_store.hpp"
#include "platform/save_code.hpp"
#include "platform/settings.hpp"

namespace convoy::game {

namespace {

void show(engine::TextLabel* label, engine::Message text) {
    if (label) label->setMessage(std::move(text));
}

platform::PreferenceStore& store(engine::World& world) {
    return world.services().get<platform::PreferenceStore>();
}

engine::Message percent(int value) {
    return engine::Message(engine::messages::kPercent, {engine::Message::number(value)});
}

}  // namespace

platform::Settings* SettingsMenu::settings() const {
    return world().services().find<platform::Settings>();
}

void SettingsMenu::start() {
    refresh();
}

void SettingsMenu::update() {
    // A key bound by the frontend, or a --lang, changes the settings outside this component.
    if (const auto* s = settings(); s && s->version() != shown_) refresh();
    // The device answers later than it is asked: the browser's storage answer, the tilt
    // permission prompt, a code the player typed.
    takeSaveCode();
    const auto* device = world().services().find<platform::DeviceServices>();
    const auto* tilt = world().services().find<driving::TiltSensor>();
    if ((device && static_cast<int>(device->storageKeeping()) != shownStorage_) ||
        (tilt && static_cast<int>(tilt->access()) != shownTilt_))
        refresh();
    // The store may lose or regain its place while the screen is open.
    if (store(world()).saving() != savingShown_) refresh();
}

void SettingsMenu::refresh() {
    platform::Settings* s = settings();
    if (!s) return;
    shown_ = s->version();
    show(MasterValue.tryGet(), percent(s->masterVolume()));
    show(MusicValue.tryGet(), percent(s->musicVolume()));
    show(EffectsValue.tryGet(), percent(s->effectsVolume()));
    const std::int32_t control = store(world()).getInt(kTruckControlKey);
    engine::Message controls = control == 1   ? engine::messages::kSteeringWheel
                               : control == 2 ? engine::messages::kTilt
                                              : engine::messages::kPedals;
    if (const auto* tilt = world().services().find<driving::TiltSensor>(); tilt && control == 2) {
        shownTilt_ = static_cast<int>(tilt->access());
        if (tilt->access() == driving::TiltSensor::Access::Refused) controls = engine::messages::kTiltRefused;
        if (tilt->access() == driving::TiltSensor::Access::None) controls = engine::messages::kTiltNoSensor;
    }
    show(ControlsValue.tryGet(), std::move(controls));
    std::string language = s->language();
    if (const auto* catalogue = world().services().find<platform::Catalogue>()) {
        for (const auto& l : catalogue->languages()) {
            if (l.code == language) language = l.name;
        }
    }
    show(LanguageValue.tryGet(), language);
    show(CuesValue.tryGet(), s->colourBlindCues() ? engine::messages::kOn : engine::messages::kOff);
    show(MapValue.tryGet(),
         s->miniMapNorthUp() ? engine::messages::kMapNorthUp : engine::messages::kMapTurns);
    const platform::QualityChoice quality = s->quality();
    show(QualityValue.tryGet(), quality == platform::QualityChoice::Low    ? engine::messages::kQualityLow
                                : quality == platform::QualityChoice::High ? engine::messages::kQualityHigh
                                                                           : engine::messages::kQualityAuto);

    const auto capture = s->capturing();
    std::size_t i = 0;
    for (const auto& action : platform::inputActions()) {
        for (int slot = 0; slot < platform::kBindingSlotCount; ++slot, ++i) {
            if (i >= BindingValues.size()) break;
            const auto b = static_cast<platform::BindingSlot>(slot);
            const int input = s->binding(action.action, b);
            engine::Message text =
                b == platform::BindingSlot::Pad ? platform::padButtonText(input) : platform::keyText(input);
            const bool clash = b == platform::BindingSlot::Pad ? s->actionsForPadButton(input).size() > 1
                                                               : s->actionsForKey(input).size() > 1;
            if (clash) text = engine::Message(engine::messages::kBoundTwice, {std::move(text)});
            if (capture && capture->action == action.action && capture->slot == b) {
                text = engine::messages::kPressKey;  // the key or the button to bind
            }
            show(BindingValues[static_cast<std::ptrdiff_t>(i)].tryGet(), std::move(text));
        }
    }
    engine::Message conflict;
    savingShown_ = store(world()).saving();
    if (capture) {
        conflict = engine::messages::kEscCancels;
    } else if (!savingShown_) {
        // Before a doubled key, which its own "!" marks already: progress about to be lost matters more.
        conflict = engine::messages::kNotSaving;
    } else if (const auto conflicts = s->conflicts(); !conflicts.empty()) {
        const auto& c = conflicts.front();
        const bool pad = c.firstSlot == platform::BindingSlot::Pad;
        conflict = engine::Message(engine::messages::kBindingConflict,
                                   {pad ? platform::padButtonText(c.input) : platform::keyText(c.input),
                                    std::string(platform::actionInfo(c.first).label),
                                    std::string(platform::actionInfo(c.second).label)});
    }
    show(ConflictText.tryGet(), std::move(conflict));
    refreshDevice();
}

void SettingsMenu::refreshDevice() {
    const platform::Settings* s = settings();
    show(VibrationValue.tryGet(), s && s->vibration() ? engine::messages::kOn : engine::messages::kOff);
    const auto* device = world().services().find<platform::DeviceServices>();
    const auto keeping = device ? device->storageKeeping() : platform::StorageKeeping::NotAsked;
    shownStorage_ = static_cast<int>(keeping);
    switch (keeping) {
        case platform::StorageKeeping::NotAsked:
            show(StorageText.tryGet(), engine::messages::kSavesInFolder);
            break;
        case platform::StorageKeeping::Asking:
            show(StorageText.tryGet(), engine::messages::kSavesAsking);
            break;
        case platform::StorageKeeping::Kept:
            show(StorageText.tryGet(), engine::messages::kSavesKept);
            break;
        case platform::StorageKeeping::MayBeCleared:
            show(StorageText.tryGet(), engine::messages::kSavesNotGranted);
            break;
        case platform::StorageKeeping::Unsupported:
            show(StorageText.tryGet(), engine::messages::kSavesNoPromise);
            break;
    }
    const std::string version = device ? device->buildVersion() : std::string();
    show(VersionText.tryGet(), version.empty() ? "-" : version);
}

void SettingsMenu::exportSave() {
    auto* device = world().services().find<platform::DeviceServices>();
    std::string where =
        device ? device->offerSaveCode(platform::encodeSaveCode(store(world()).entries())) : "";
    if (where.empty()) {
        show(SaveText.tryGet(), engine::messages::kCannotExport);
    } else {
        show(SaveText.tryGet(), std::move(where));
    }
}

void SettingsMenu::importSave() {
    auto* device = world().services().find<platform::DeviceServices>();
    if (!device || !device->askForSaveCode()) {
        show(SaveText.tryGet(), engine::messages::kCannotImport);
        return;
    }
    show(SaveText.tryGet(), "");
}

void SettingsMenu::takeSaveCode() {
    auto* device = world().services().find<platform::DeviceServices>();
    if (!device) return;
    const std::optional<std::string> code = device->takeSaveCode();
    if (!code) return;
    if (const std::string refused = platform::importSaveCode(store(world()), *code); !refused.empty()) {
        world().log().info(fmt::format("SettingsMenu: the save code was refused: {}", refused));
        show(SaveText.tryGet(), refused);
        return;
    }
    world().log().info("SettingsMenu: imported a saved game");
    // Every screen reads the progress again from a fresh menu.
    world().scenes().loadScene(1);
}

void SettingsMenu::SETTINGS(std::string word) {
    platform::Settings* s = settings();
    if (auto* sound = click.tryGet()) sound->play();
    if (!s) {
        world().log().error("SettingsMenu: this device has no settings service; nothing is changed");
        return;
    }
    auto step = [&](int current, int by) { return current + by; };
    if (word == "OPENSETTINGS") {
        if (auto* back = BackPanel.tryGet()) back->setActive(false);
        if (rectangleWithBackPanel) ads::AdsFacade(world()).hideAdsBottomRightBanner();
        Panel->setActive(true);
        if (auto* page = DevicePanel.tryGet()) page->setActive(false);
        showPage(false);
    } else if (word == "CLOSESETTINGS") {
        s->cancelCapture();
        Panel->setActive(false);
        if (auto* back = BackPanel.tryGet()) back->setActive(true);
        if (rectangleWithBackPanel) ads::AdsFacade(world()).showAdsRectangleBannerBottomRight();
    } else if (word == "MASTERUP" || word == "MASTERDOWN") {
        s->setMasterVolume(step(s->masterVolume(), word == "MASTERUP" ? kVolumeStep : -kVolumeStep));
    } else if (word == "MUSICUP" || word == "MUSICDOWN") {
        s->setMusicVolume(step(s->musicVolume(), word == "MUSICUP" ? kVolumeStep : -kVolumeStep));
    } else if (word == "EFFECTSUP" || word == "EFFECTSDOWN") {
        s->setEffectsVolume(step(s->effectsVolume(), word == "EFFECTSUP" ? kVolumeStep : -kVolumeStep));
    } else if (word == "CONTROLMODE") {
        toggleControls();
    } else if (word == "LANGUAGE") {
        nextLanguage();
    } else if (word == "CUES") {
        s->setColourBlindCues(!s->colourBlindCues());
    } else if (word == "MAPNORTH") {
        s->setMiniMapNorthUp(!s->miniMapNorthUp());
    } else if (word == "QUALITY") {
        // AUTO, LOW, HIGH and round again.
        const auto next = (static_cast<std::int32_t>(s->quality()) + 1) % 3;
        s->setQuality(static_cast<platform::QualityChoice>(next));
    } else if (word == "PRIVACYCHOICES") {
        showPrivacyOptions();
    } else if (word == "RESETBINDINGS") {
        s->resetBindings();
    } else if (word == "OPENDEVICE" || word == "CLOSEDEVICE") {
        if (auto* page = DevicePanel.tryGet()) page->setActive(word == "OPENDEVICE");
        show(SaveText.tryGet(), "");
    } else if (word == "OPENKEYS" || word == "CLOSEKEYS") {
        // A key still awaited would be bound from a page that no longer shows it.
        s->cancelCapture();
        showPage(word == "OPENKEYS");
    } else if (word == "VIBRATION") {
        s->setVibration(!s->vibration());
    } else if (word == "EXPORTSAVE") {
        exportSave();
    } else if (word == "IMPORTSAVE") {
        importSave();
    } else {
        world().log().error(fmt::format("SettingsMenu: no setting '{}'", word));
        return;
    }
    refresh();
}

void SettingsMenu::showPage(bool keys) {
    for (auto& ref : MainPage) {
        if (auto* o = ref.tryGet()) o->setActive(!keys);
    }
    for (auto& ref : KeysPage) {
        if (auto* o = ref.tryGet()) o->setActive(keys);
    }
}

void SettingsMenu::toggleControls() {
    // The game's own key: the gameplay controller reads it when a level starts.
    // Pedals, the wheel, tilt, and round again.
    platform::PreferenceStore& prefs = store(world());
    const std::int32_t next = (prefs.getInt(kTruckControlKey) + 1) % 3;
    prefs.setInt(kTruckControlKey, next < 0 ? 0 : next);
    // From the pause panel the level is already running: switch its controls now.
    if (auto* input = world().services().find<driving::DrivingInput>()) {
        input->setMode(next == 1   ? driving::MobileControlMode::SteeringWheel
                       : next == 2 ? driving::MobileControlMode::Tilt
                                   : driving::MobileControlMode::TouchPedals);
    }
    // Choosing tilt is the moment to ask for the sensor: a browser that asks the
    // player wants it asked while the player's touch is fresh.
    if (auto* tilt = world().services().find<driving::TiltSensor>(); tilt && next == 2) tilt->want();
}

void SettingsMenu::nextLanguage() {
    // Not checked for null here: SETTINGS, the caller, has already returned if the service is
    // missing.
    platform::Settings* s = settings();
    const auto* catalogue = world().services().find<platform::Catalogue>();
    // With fewer than two languages there is nothing to switch to; this also keeps the modulo
    // below from dividing by zero.
    if (!catalogue || catalogue->languages().size() < 2) return;
    const auto& languages = catalogue->languages();
    std::size_t i = 0;
    while (i < languages.size() && languages[i].code != s->language()) ++i;
    // Wraps after the last entry: with three languages, index 2 leads to (2 + 1) % 3 = 0.
    s->setLanguage(languages[(i + 1) % languages.size()].code);
}

void SettingsMenu::showPrivacyOptions() {
    ads::ConsentManager* consent = consentManager.tryGet();
    if (!consent) {
        world().log().error("SettingsMenu: no consent manager is wired; the privacy options cannot be shown");
        return;
    }
    engine::World& w = world();
    // The callback captures the world and not this component, so it does not depend on the menu
    // still existing when the form reports back. The world itself must outlive the form.
    consent->ShowPrivacyOptionsForm([&w](std::optional<std::string> error) {
        if (error) {
            w.log().error("Privacy options form error: " + *error);
            return;
        }
        // The ad manager checks the consent SDK before each request, so a
        // withdrawn consent ends requests from here on; a consent given now starts them.
        if (auto* manager = ads::adsRunState(w).instance.tryGet()) manager->ConsentChanged();
        // With no consent SDK the log reads "Unknown" and "ads may not be requested".
        const auto* sdk = w.services().find<platform::ConsentSdk>();
        w.log().info(fmt::format("Privacy options updated: {}; ads may {}be requested",
                                 sdk ? platform::consentStatusName(sdk->consentStatus()) : "Unknown",
                                 sdk && sdk->canRequestAds() ? "" : "not "));
    });
}

// Splits the word at its first dot, so "ACTION.pad" gives the action id "ACTION" and the slot id
// "pad". Nothing is captured unless both are recognised.
void SettingsMenu::REMAP(std::string binding) {
    platform::Settings* s = settings();
    const auto dot = binding.find('.');
    const auto action = platform::inputActionFromId(std::string_view(binding).substr(0, dot));
    // Without a dot, npos + 1 would wrap to 0 and the whole word would be read as a slot id, hence
    // the explicit empty result.
    const auto slot = dot == std::string::npos
                          ? std::nullopt
                          : platform::bindingSlotFromId(std::string_view(binding).substr(dot + 1));
    if (!s || !action || !slot) {
        world().log().error(
            fmt::format("SettingsMenu: no binding '{}' (ACTION.key, ACTION.alt or ACTION.pad)", binding));
        return;
    }
    if (auto* sound = click.tryGet()) sound->play();
    s->startCapture(*action, *slot);
    // Puts "PRESS..." on the chosen slot at once.
    refresh();
}

void SettingsMenu::KEYPRESSED(int key) {
    // The key is offered on every press, but labels are rebuilt only if the settings service
    // reports that it took it.
    if (auto* s = settings(); s && s->offerKey(key)) refresh();
}

void SettingsMenu::PADPRESSED(int button) {
    if (auto* s = settings(); s && s->offerPadButton(button)) refresh();
}

}  // namespace convoy::game
