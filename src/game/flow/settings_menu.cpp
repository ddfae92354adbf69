#include "game/flow/settings_menu.hpp"

#include <fmt/format.h>

#include "ads/ads_facade.hpp"
#include "ads/ads_manager.hpp"
#include "ads/ads_run_state.hpp"
#include "ads/consent_manager.hpp"
#include "driving/driving_input.hpp"
#include "engine/object.hpp"
#include "engine/text_catalogue.hpp"
#include "engine/world.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/catalogue.hpp"
#include "platform/consent_sdk.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"

namespace convoy::game {

namespace {

void show(engine::TextLabel* label, std::string text) {
    if (label) label->setText(std::move(text));
}

platform::PreferenceStore& store(engine::World& world) {
    return world.services().get<platform::PreferenceStore>();
}

std::string percent(int value) {
    return fmt::format("{}%", value);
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
    const bool wheel = store(world()).getInt(kTruckControlKey) == 1;
    show(ControlsValue.tryGet(), wheel ? "STEERING WHEEL" : "PEDALS");
    std::string language = s->language();
    if (const auto* catalogue = world().services().find<platform::Catalogue>()) {
        for (const auto& l : catalogue->languages()) {
            if (l.code == language) language = l.name;
        }
    }
    show(LanguageValue.tryGet(), language);
    show(CuesValue.tryGet(), s->colourBlindCues() ? "ON" : "OFF");

    const auto capture = s->capturing();
    std::size_t i = 0;
    for (const auto& action : platform::inputActions()) {
        for (int slot = 0; slot < platform::kBindingSlotCount; ++slot, ++i) {
            if (i >= BindingValues.size()) break;
            const auto b = static_cast<platform::BindingSlot>(slot);
            const int input = s->binding(action.action, b);
            std::string text =
                b == platform::BindingSlot::Pad ? platform::padButtonName(input) : platform::keyName(input);
            const bool clash = b == platform::BindingSlot::Pad ? s->actionsForPadButton(input).size() > 1
                                                               : s->actionsForKey(input).size() > 1;
            if (clash) text = "! " + text;
            if (capture && capture->action == action.action && capture->slot == b) {
                text = "PRESS...";  // the key or the button to bind
            }
            show(BindingValues[static_cast<std::ptrdiff_t>(i)].tryGet(), std::move(text));
        }
    }
    std::string conflict;
    savingShown_ = store(world()).saving();
    if (capture) {
        conflict = "ESC CANCELS";
    } else if (!savingShown_) {
        // Before a doubled key, which its own "!" marks already: progress about to be lost matters more.
        conflict = std::string(platform::kNotSavingText);
    } else if (const auto conflicts = s->conflicts(); !conflicts.empty()) {
        // Put together from parts, so it is put together in the player's language.
        const auto* catalogue = world().services().find<engine::TextCatalogue>();
        auto tr = [&](std::string_view id) { return std::string(catalogue ? catalogue->translate(id) : id); };
        const auto& c = conflicts.front();
        const bool pad = c.firstSlot == platform::BindingSlot::Pad;
        const std::string input = tr(pad ? platform::padButtonName(c.input) : platform::keyName(c.input));
        const std::string first = tr(platform::actionInfo(c.first).label);
        const std::string second = tr(platform::actionInfo(c.second).label);
        constexpr std::string_view kConflict = "! {0} IS BOTH {1} AND {2}";
        // A translation with a broken placeholder: the English one is known to work.
        auto shown = engine::substitute(tr(kConflict), {input, first, second});
        conflict = shown ? std::move(*shown) : *engine::substitute(kConflict, {input, first, second});
    }
    show(ConflictText.tryGet(), std::move(conflict));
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
    } else if (word == "PRIVACYCHOICES") {
        showPrivacyOptions();
    } else if (word == "RESETBINDINGS") {
        s->resetBindings();
    } else {
        world().log().error(fmt::format("SettingsMenu: no setting '{}'", word));
        return;
    }
    refresh();
}

void SettingsMenu::toggleControls() {
    // The game's own key: the gameplay controller reads it when a level starts.
    platform::PreferenceStore& prefs = store(world());
    const bool wheel = prefs.getInt(kTruckControlKey) != 1;
    prefs.setInt(kTruckControlKey, wheel ? 1 : 0);
    // From the pause panel the level is already running: switch its controls now.
    if (auto* input = world().services().find<driving::DrivingInput>()) {
        input->setMode(wheel ? driving::MobileControlMode::SteeringWheel
                             : driving::MobileControlMode::TouchPedals);
    }
}

void SettingsMenu::nextLanguage() {
    platform::Settings* s = settings();
    const auto* catalogue = world().services().find<platform::Catalogue>();
    if (!catalogue || catalogue->languages().size() < 2) return;
    const auto& languages = catalogue->languages();
    std::size_t i = 0;
    while (i < languages.size() && languages[i].code != s->language()) ++i;
    s->setLanguage(languages[(i + 1) % languages.size()].code);
}

void SettingsMenu::showPrivacyOptions() {
    ads::ConsentManager* consent = consentManager.tryGet();
    if (!consent) {
        world().log().error("SettingsMenu: no consent manager is wired; the privacy options cannot be shown");
        return;
    }
    engine::World& w = world();
    consent->ShowPrivacyOptionsForm([&w](std::optional<std::string> error) {
        if (error) {
            w.log().error("Privacy options form error: " + *error);
            return;
        }
        // The ad manager checks the consent SDK before each request, so a
        // withdrawn consent ends requests from here on; a consent given now starts them.
        if (auto* manager = ads::adsRunState(w).instance.tryGet()) manager->ConsentChanged();
        const auto* sdk = w.services().find<platform::ConsentSdk>();
        w.log().info(fmt::format("Privacy options updated: {}; ads may {}be requested",
                                 sdk ? platform::consentStatusName(sdk->consentStatus()) : "Unknown",
                                 sdk && sdk->canRequestAds() ? "" : "not "));
    });
}

void SettingsMenu::REMAP(std::string binding) {
    platform::Settings* s = settings();
    const auto dot = binding.find('.');
    const auto action = platform::inputActionFromId(std::string_view(binding).substr(0, dot));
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
    refresh();
}

void SettingsMenu::KEYPRESSED(int key) {
    if (auto* s = settings(); s && s->offerKey(key)) refresh();
}

void SettingsMenu::PADPRESSED(int button) {
    if (auto* s = settings(); s && s->offerPadButton(button)) refresh();
}

}  // namespace convoy::game
