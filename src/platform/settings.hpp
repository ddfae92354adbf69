#pragma once
// The player's options: volumes, key and gamepad bindings, language,
// colour-blind-safe cues, and whether the consent form was refused. They live
// in the preference store under keys of their own ("settings." ...), so no key
// the game's progress uses is ever read or written here; the control mode
// (pedals or wheel) stays the game's own "TRUCK_CONTROL" key, which the
// settings screen writes directly.
//
// Every change is stored at once and bumps version(), which readers (the
// frontend's input router and mixer, the settings screen) compare to pick it up.
//
// Keys are written as USB HID keyboard usage codes (what SDL calls scancodes,
// the same numbers on every platform); gamepad buttons as the standard layout's
// button numbers (A 0, B 1, X 2, Y 3, back 4, guide 5, start 6, sticks 7 and 8,
// shoulders 9 and 10, d-pad up, down, left, right 11 to 14). -1 is unbound.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text_catalogue.hpp"

namespace convoy::platform {

class PreferenceStore;

enum class InputAction { Accelerate, Brake, SteerLeft, SteerRight, Confirm, Back, FocusNext, FocusPrevious };
inline constexpr int kInputActionCount = 8;

/// Each action has two key slots and one gamepad slot.
enum class BindingSlot { Key, AltKey, Pad };
inline constexpr int kBindingSlotCount = 3;
inline constexpr int kUnbound = -1;

struct ActionInfo {
    InputAction action;
    std::string_view id;     ///< in store keys and screen commands: "accelerate"
    std::string_view label;  ///< on the settings screen: "ACCELERATE"
    std::array<int, kBindingSlotCount> defaults;
};

const std::array<ActionInfo, kInputActionCount>& inputActions();
const ActionInfo& actionInfo(InputAction action);
std::optional<InputAction> inputActionFromId(std::string_view id);
std::optional<BindingSlot> bindingSlotFromId(std::string_view id);  ///< "key", "alt", "pad"
std::string_view bindingSlotId(BindingSlot slot);

/// "W", "UP", "ENTER", "KEY 123"; "-" when unbound.
std::string keyName(int key);
/// "A", "START", "D-PAD UP", "BUTTON 20"; "-" when unbound.
std::string padButtonName(int button);
/// The same names as messages, so a numbered one ("KP 5") is shown in the player's language too.
engine::Message keyText(int key);
engine::Message padButtonText(int button);

/// A two-letter language code as the store keeps it (an integer).
std::int32_t packLanguage(std::string_view code);
std::string unpackLanguage(std::int32_t packed);

/// How much the 3D world draws: chosen by the game for the device and its frame rate, or by the player.
enum class QualityChoice : std::int32_t {
    Auto = 0,  ///< by the GL the game runs on, and low once the frame rate stays under 30
    Low = 1,   ///< fewer small things far away, a smaller shadow map, no shadows from small things
    High = 2,  ///< the most this GL is given
};

struct BindingConflict {
    InputAction first, second;
    BindingSlot firstSlot, secondSlot;
    int input;
};

class Settings {
public:
    static constexpr std::string_view kPrefix = "settings.";
    static constexpr int kDefaultVolume = 80;  ///< percent

    explicit Settings(PreferenceStore& store);

    // Volumes in percent, 0..100 (a stored value outside is clamped on read).
    int masterVolume() const { return volume("settings.volume.master"); }
    int musicVolume() const { return volume("settings.volume.music"); }
    int effectsVolume() const { return volume("settings.volume.effects"); }
    void setMasterVolume(int percent) { setVolume("settings.volume.master", percent); }
    void setMusicVolume(int percent) { setVolume("settings.volume.music", percent); }
    void setEffectsVolume(int percent) { setVolume("settings.volume.effects", percent); }

    /// The chosen language's code; "en" until one is chosen.
    std::string language() const;
    void setLanguage(std::string_view code);
    /// A --lang for this run only: read in place of the stored choice, never stored.
    void overrideLanguage(std::string_view code);

    /// The mini-map keeps north up instead of turning with the truck.
    bool miniMapNorthUp() const;
    void setMiniMapNorthUp(bool on);
    bool colourBlindCues() const;
    void setColourBlindCues(bool on);

    bool consentRefused() const;
    void setConsentRefused(bool refused);

    /// The player's choice of drawing quality; Auto until one is made (or when the store holds another
    /// value).
    QualityChoice quality() const;
    void setQuality(QualityChoice choice);
    /// A short buzz on a hit, a checkpoint and a win, where the device can (on until turned off).
    bool vibration() const;
    void setVibration(bool on);

    int binding(InputAction action, BindingSlot slot) const;
    void setBinding(InputAction action, BindingSlot slot, int input);
    void resetBindings();
    /// The actions bound to `key` (either key slot) / to a gamepad button.
    std::vector<InputAction> actionsForKey(int key) const;
    std::vector<InputAction> actionsForPadButton(int button) const;
    /// Inputs bound to more than one action (a key in two key slots of one action is no conflict).
    std::vector<BindingConflict> conflicts() const;

    /// Waits for the next key or button to bind to a slot (the settings screen's
    /// "press a key" state); the frontend offers it every key and button first.
    void startCapture(InputAction action, BindingSlot slot);
    void cancelCapture();
    struct Capture {
        InputAction action;
        BindingSlot slot;
    };
    std::optional<Capture> capturing() const { return capture_; }
    /// Offers a pressed key: true when a capture for a key slot took it.
    bool offerKey(int key);
    /// Offers a pressed gamepad button: true when a capture for the pad slot took it.
    bool offerPadButton(int button);

    std::uint64_t version() const { return version_; }

private:
    int volume(std::string_view key) const;
    void setVolume(std::string_view key, int percent);
    static std::string bindingKey(InputAction action, BindingSlot slot);
    void changed() { ++version_; }

    PreferenceStore& store_;
    std::optional<std::string> languageOverride_;
    std::optional<Capture> capture_;
    std::uint64_t version_ = 1;
};

}  // namespace convoy::platform
