#include "platform/settings.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "platform/preference_store.hpp"

namespace convoy::platform {

namespace {

// USB HID keyboard usage codes of the default bindings.
constexpr int kKeyA = 4, kKeyD = 7, kKeyS = 22, kKeyW = 26;
constexpr int kKeyEnter = 40, kKeyEscape = 41, kKeyTab = 43;
constexpr int kKeyRight = 79, kKeyLeft = 80, kKeyDown = 81, kKeyUp = 82, kKeypadEnter = 88;
// Standard gamepad buttons.
constexpr int kPadA = 0, kPadB = 1, kPadDpadUp = 11, kPadDpadDown = 12;

// The rows must stay in the order of the InputAction values, because actionInfo uses the value as
// an index. The defaults in braces are indexed by BindingSlot in the same way: key, alternative
// key, pad button. The lower-case ids become part of the stored keys, so changing one would lose
// the bindings players have saved under it.
const std::array<ActionInfo, kInputActionCount> kActions{{
    {InputAction::Accelerate, "accelerate", "ACCELERATE", {kKeyUp, kKeyW, kUnbound}},
    {InputAction::Brake, "brake", "BRAKE", {kKeyDown, kKeyS, kUnbound}},
    {InputAction::SteerLeft, "left", "STEER LEFT", {kKeyLeft, kKeyA, kUnbound}},
    {InputAction::SteerRight, "right", "STEER RIGHT", {kKeyRight, kKeyD, kUnbound}},
    {InputAction::Confirm, "confirm", "CONFIRM", {kKeyEnter, kKeypadEnter, kPadA}},
    {InputAction::Back, "back", "BACK / PAUSE", {kKeyEscape, kUnbound, kPadB}},
    {InputAction::FocusNext, "next", "NEXT BUTTON", {kKeyTab, kUnbound, kPadDpadDown}},
    {InputAction::FocusPrevious, "previous", "PREVIOUS BUTTON", {kUnbound, kUnbound, kPadDpadUp}},
}};

constexpr std::string_view kLanguageKey = "settings.language";
constexpr std::string_view kCuesKey = "settings.colourblind";
constexpr std::string_view kNorthUpKey = "settings.minimap.northup";
constexpr std::string_view kQualityKey = "settings.quality";
constexpr std::string_view kConsentRefusedKey = "settings.consent.refused";
constexpr std::string_view kVibrationOffKey = "settings.vibration.off";

// Key codes and pad button numbers overlap: 11 is the key H but also the pad's D-pad up.
// Comparisons therefore have to know which kind a slot holds.
bool isKeySlot(BindingSlot slot) {
    return slot != BindingSlot::Pad;
}

}  // namespace

const std::array<ActionInfo, kInputActionCount>& inputActions() {
    return kActions;
}

// There is no range check, so `action` must be one of the table's actions.
const ActionInfo& actionInfo(InputAction action) {
    return kActions[static_cast<std::size_t>(action)];
}

std::optional<InputAction> inputActionFromId(std::string_view id) {
    for (const auto& a : kActions) {
        if (a.id == id) return a.action;
    }
    return std::nullopt;
}

std::optional<BindingSlot> bindingSlotFromId(std::string_view id) {
    // Going through bindingSlotId keeps the names in one place, so the two directions cannot drift
    // apart.
    for (auto slot : {BindingSlot::Key, BindingSlot::AltKey, BindingSlot::Pad}) {
        if (bindingSlotId(slot) == id) return slot;
    }
    return std::nullopt;
}

std::string_view bindingSlotId(BindingSlot slot) {
    switch (slot) {
        case BindingSlot::Key:
            return "key";
        case BindingSlot::AltKey:
            return "alt";
        case BindingSlot::Pad:
            return "pad";
    }
    return "?";
}

std::string keyName(int key) {
    return keyText(key).english();
}

std::string padButtonName(int button) {
    return padButtonText(button).english();
}

engine::Message keyText(int key) {
    using engine::Message;
    if (key == kUnbound) return "-";
    if (key >= 4 && key <= 29) return std::string(1, static_cast<char>('A' + key - 4));
    if (key >= 30 && key <= 38) return std::string(1, static_cast<char>('1' + key - 30));
    if (key == 39) return "0";
    if (key >= 58 && key <= 69) return Message("F{0}", {Message::number(key - 57)});
    if (key >= 89 && key <= 97) return Message("KP {0}", {Message::number(key - 88)});
    switch (key) {
        case 40:
            return "ENTER";
        case 41:
            return "ESC";
        case 42:
            return "BKSP";
        case 43:
            return "TAB";
        case 44:
            return "SPACE";
        case 45:
            return "-";
        case 46:
            return "=";
        case 54:
            return ",";
        case 55:
            return ".";
        case 56:
            return "/";
        case 73:
            return "INSERT";
        case 74:
            return "HOME";
        case 75:
            return "PG UP";
        case 76:
            return "DELETE";
        case 77:
            return "END";
        case 78:
            return "PG DN";
        case 79:
            return "RIGHT";
        case 80:
            return "LEFT";
        case 81:
            return "DOWN";
        case 82:
            return "UP";
        case 88:
            return "KP ENTER";
        case 98:
            return Message("KP {0}", {Message::number(0)});
        case 224:
            return "L CTRL";
        case 225:
            return "L SHIFT";
        case 226:
            return "L ALT";
        case 228:
            return "R CTRL";
        case 229:
            return "R SHIFT";
        case 230:
            return "R ALT";
        default:
            return Message("KEY {0}", {Message::number(key)});
    }
}

engine::Message padButtonText(int button) {
    using engine::Message;
    static constexpr std::array<std::string_view, 15> kNames{
        "A",           "B",       "X",  "Y",  "BACK",         "GUIDE",        "START",
        "L STICK",     "R STICK", "LB", "RB", "D-PAD \u2191", "D-PAD \u2193", "D-PAD \u2190",
        "D-PAD \u2192"};
    if (button == kUnbound) return "-";
    // The names printed on the pad: a language may keep them where the same word alone is translated.
    if (button >= 0 && button < static_cast<int>(kNames.size()))
        return Message::inContext("pad", kNames[button]);
    return Message("BTN {0}", {Message::number(button)});
}

// Packs up to three characters into one integer, because the store holds nothing else. The first
// character ends up highest: "fr" is 102 * 256 + 114 = 26226. Three bytes stay below 2^24, so the
// result is never negative.
std::int32_t packLanguage(std::string_view code) {
    std::int32_t packed = 0;
    for (char c : code.substr(0, 3)) packed = packed * 256 + static_cast<unsigned char>(c);
    return packed;
}

std::string unpackLanguage(std::int32_t packed) {
    std::string code;
    // The last character comes out first, hence the insertion at the front: 26226 gives 'r' (114),
    // then 'f' (102).
    for (; packed > 0; packed /= 256) code.insert(code.begin(), static_cast<char>(packed % 256));
    // Zero and negative numbers leave the code empty. That needs its own test, since all_of is
    // true for an empty range. Whatever is not purely lower-case letters falls back to English.
    const bool letters =
        !code.empty() && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    return letters ? code : "en";
}

Settings::Settings(PreferenceStore& store) : store_(store) {}

int Settings::volume(std::string_view key) const {
    // getInt gives 0 for a missing key, which would mute a player who has never touched the
    // volume.
    if (!store_.hasKey(key)) return kDefaultVolume;
    return std::clamp(store_.getInt(key), 0, 100);
}

void Settings::setVolume(std::string_view key, int percent) {
    store_.setInt(key, std::clamp(percent, 0, 100));
    changed();
}

std::string Settings::language() const {
    // The override is returned as it was given, without the packing and the letter check a stored
    // language goes through.
    if (languageOverride_) return *languageOverride_;
    return store_.hasKey(kLanguageKey) ? unpackLanguage(store_.getInt(kLanguageKey)) : "en";
}

void Settings::setLanguage(std::string_view code) {
    // A choice on the screen is the player's own: it outlasts a --lang of this run.
    languageOverride_.reset();
    store_.setInt(kLanguageKey, packLanguage(code));
    changed();
}

// Kept in this object only and never written to the store, so the player's saved language is still
// there in the next run.
void Settings::overrideLanguage(std::string_view code) {
    languageOverride_ = std::string(code);
    changed();
}

bool Settings::miniMapNorthUp() const {
    return store_.getInt(kNorthUpKey) != 0;
}

void Settings::setMiniMapNorthUp(bool on) {
    store_.setInt(kNorthUpKey, on ? 1 : 0);
    changed();
}

bool Settings::colourBlindCues() const {
    // A missing key reads as 0, so the cues are off until someone turns them on.
    return store_.getInt(kCuesKey) != 0;
}

void Settings::setColourBlindCues(bool on) {
    store_.setInt(kCuesKey, on ? 1 : 0);
    changed();
}

QualityChoice Settings::quality() const {
    const std::int32_t stored = store_.getInt(kQualityKey);
    if (stored == static_cast<std::int32_t>(QualityChoice::Low)) return QualityChoice::Low;
    if (stored == static_cast<std::int32_t>(QualityChoice::High)) return QualityChoice::High;
    return QualityChoice::Auto;
}

void Settings::setQuality(QualityChoice choice) {
    store_.setInt(kQualityKey, static_cast<std::int32_t>(choice));
    changed();
}

bool Settings::consentRefused() const {
    // As with the cues, a missing key means no: nothing has been refused yet.
    return store_.getInt(kConsentRefusedKey) != 0;
}

void Settings::setConsentRefused(bool refused) {
    store_.setInt(kConsentRefusedKey, refused ? 1 : 0);
    changed();
}

// Stored as "off" so that a store from before the setting existed buzzes, as a new one does.
bool Settings::vibration() const {
    return store_.getInt(kVibrationOffKey) == 0;
}

void Settings::setVibration(bool on) {
    store_.setInt(kVibrationOffKey, on ? 0 : 1);
    changed();
}

std::string Settings::bindingKey(InputAction action, BindingSlot slot) {
    // For example "settings.bind.accelerate.key".
    return fmt::format("settings.bind.{}.{}", actionInfo(action).id, bindingSlotId(slot));
}

int Settings::binding(InputAction action, BindingSlot slot) const {
    const std::string key = bindingKey(action, slot);
    // A missing key means the default, while a stored kUnbound means the player's slot is empty on
    // purpose. Without hasKey the missing one would read as input 0, which is a real pad button.
    if (!store_.hasKey(key)) return actionInfo(action).defaults[static_cast<std::size_t>(slot)];
    const int input = store_.getInt(key);
    return input < 0 ? kUnbound : input;
}

void Settings::setBinding(InputAction action, BindingSlot slot, int input) {
    store_.setInt(bindingKey(action, slot), input < 0 ? kUnbound : input);
    changed();
}

void Settings::resetBindings() {
    // Defaults are written out rather than forgotten: the store never deletes.
    for (const auto& a : kActions) {
        for (int s = 0; s < kBindingSlotCount; ++s) {
            // Written straight to the store rather than through setBinding, so that changed() runs
            // once for the whole reset and not once per slot.
            store_.setInt(bindingKey(a.action, static_cast<BindingSlot>(s)), a.defaults[s]);
        }
    }
    // A capture still waiting is dropped, or the next key pressed would overwrite a binding that
    // has just been reset.
    capture_.reset();
    changed();
}

std::vector<InputAction> Settings::actionsForKey(int key) const {
    std::vector<InputAction> found;
    // Empty slots hold kUnbound as well, so without this every action with a free key slot would
    // match.
    if (key == kUnbound) return found;
    for (const auto& a : kActions) {
        // One test for both slots lists an action once even if the same key is in both. Several
        // actions may share a key, and all are returned in table order.
        if (binding(a.action, BindingSlot::Key) == key || binding(a.action, BindingSlot::AltKey) == key) {
            found.push_back(a.action);
        }
    }
    return found;
}

std::vector<InputAction> Settings::actionsForPadButton(int button) const {
    std::vector<InputAction> found;
    if (button == kUnbound) return found;
    for (const auto& a : kActions) {
        if (binding(a.action, BindingSlot::Pad) == button) found.push_back(a.action);
    }
    return found;
}

std::vector<BindingConflict> Settings::conflicts() const {
    std::vector<BindingConflict> found;
    for (int i = 0; i < kInputActionCount; ++i) {
        for (int si = 0; si < kBindingSlotCount; ++si) {
            const auto a = static_cast<InputAction>(i);
            const auto sa = static_cast<BindingSlot>(si);
            const int input = binding(a, sa);
            if (input == kUnbound) continue;
            // Starting after `i` reports each pair once, with the earlier action first, and never
            // compares an action with itself. If Brake's key is set to 82 while Accelerate keeps
            // its default, the result is Accelerate, Brake, both Key slots, input 82.
            for (int j = i + 1; j < kInputActionCount; ++j) {
                for (int sj = 0; sj < kBindingSlotCount; ++sj) {
                    const auto b = static_cast<InputAction>(j);
                    const auto sb = static_cast<BindingSlot>(sj);
                    // A key and a button with the same number are different inputs.
                    if (isKeySlot(sa) != isKeySlot(sb) || binding(b, sb) != input) continue;
                    found.push_back({a, b, sa, sb, input});
                }
            }
        }
    }
    return found;
}

void Settings::startCapture(InputAction action, BindingSlot slot) {
    // A capture already waiting is replaced, so at most one is open at a time.
    capture_ = Capture{action, slot};
    changed();
}

void Settings::cancelCapture() {
    // With no capture open nothing changes, so changed() is not called.
    if (!capture_) return;
    capture_.reset();
    changed();
}

bool Settings::offerKey(int key) {
    // False tells the caller that the key was not used here. A capture waiting for a pad button
    // stays open when a key arrives.
    if (!capture_ || !isKeySlot(capture_->slot)) return false;
    // Copied first because the reset destroys the original. The capture is closed before
    // setBinding so that it is already over when changed() runs.
    const Capture c = *capture_;
    capture_.reset();
    setBinding(c.action, c.slot, key);
    return true;
}

bool Settings::offerPadButton(int button) {
    // The counterpart of offerKey: a capture waiting for a key ignores pad buttons and stays open.
    if (!capture_ || capture_->slot != BindingSlot::Pad) return false;
    const Capture c = *capture_;
    capture_.reset();
    setBinding(c.action, c.slot, button);
    return true;
}

}  // namespace convoy::platform
