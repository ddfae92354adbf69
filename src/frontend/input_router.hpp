#pragma once
// SDL's events, turned into what the game understands.
//
// Pointers (the mouse and every finger on a touch screen, each on its own)
// go to the ad and consent overlays first, then to the user interface: a
// button is pressed when a pointer that went down on it comes up on it, under
// the same rules as a script's press (an inactive or not pressable button
// does nothing); a driving button is held while a pointer is down on it and
// let go when the pointer comes up or slides off; the steering wheel turns
// with the pointer that grabbed it.
//
// Keys and gamepad buttons do what the player's bindings (the settings
// service's table; its defaults without one) say: by default arrows or WASD,
// the triggers and the left stick drive while the driving controls are on
// screen (they write the driving input's levels, and only when what they say
// changes, so an autopilot keeps its own). Back (Escape, B; Start too) presses
// the settings screen's BACK, else the pause or resume button that is on
// screen; Confirm (Enter or A) presses the focused button, or the first
// pressable one on screen; Tab (Shift+Tab back) or the d-pad and shoulders move
// the focus; R, where no binding uses it, presses RESET. While the settings
// screen waits for a new binding, the next key or button is offered to it
// first (Escape cancels). Whether the keys may drive is the play state's word
// (driving/play_state.hpp) while a level is played.
//
// The window losing focus or being minimised is the application going to the
// background; regaining focus or being restored brings it back. Either way
// every held control is let go, so nothing stays pressed behind the player's back.

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "driving/driving_input.hpp"
#include "engine/ref.hpp"
#include "frontend/letterbox.hpp"
#include "frontend/ui_layout.hpp"
#include "frontend/ui_pass.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"

namespace convoy::engine {
class World;
class Button;
}  // namespace convoy::engine

namespace convoy::driving {
class DriveButton;
class SteeringWheel;
}  // namespace convoy::driving

namespace convoy::frontend {

class OverlayScreen;

class InputRouter {
public:
    /// The pointer id of the mouse; fingers use their own ids.
    static constexpr std::int64_t kMousePointer = -1;
    /// Stick travel (of 32767) that counts as resting.
    static constexpr int kStickDeadZone = 8000;

    InputRouter(engine::World& world, OverlayScreen& overlays);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    /// The window's drawable size, for turning pointer positions into design pixels.
    void setWindowSize(int width, int height) { letterbox_ = Letterbox(width, height); }
    /// The smallest target a finger is given, in window pixels (0: a finger hits
    /// only what is under it). A phone's page sets 9 mm.
    void setFingerReach(float windowPixels) { fingerReach_ = windowPixels; }
    const Letterbox& letterbox() const { return letterbox_; }

    void handle(const SDL_Event& event);
    /// Once a frame, before the world's tick: lets go of controls that left the
    /// screen and writes the keys and gamepads to the driving input.
    void update();

    bool quitRequested() const { return quit_; }
    bool applicationPaused() const { return paused_; }
    /// What the renderer shows of the input: focus and pressed buttons.
    UiState uiState() const;
    const engine::Object* focused() const;
    /// The window is unfocused or minimised: the application is in the background.
    bool inBackground() const { return paused_; }

    // --- The same moves, by hand (tests, scripted runs) -----------------------------------
    void pointerDown(std::int64_t id, glm::vec2 window);
    void pointerMove(std::int64_t id, glm::vec2 window);
    void pointerUp(std::int64_t id, glm::vec2 window);

private:
    /// The control pointer `id` reaches at `design`: a finger reaches further than the mouse.
    const UiElement* reached(const UiLayout& ui, std::int64_t id, glm::vec2 design) const;
    enum class Target { None, Overlay, Button, Drive, Wheel, Blocked };
    struct Pointer {
        Target target = Target::None;
        engine::Ref<engine::Button> button;
        engine::Ref<driving::DriveButton> drive;
        engine::Ref<driving::SteeringWheel> wheel;
        glm::vec2 wheelCentre{0.0f};
        float lastAngle = 0.0f;   // degrees, of the pointer about the wheel's centre
        float wheelAngle = 0.0f;  // the wheel's angle as this pointer turns it
    };
    enum Key { kUp, kDown, kLeft, kRight, kKeyCount };
    struct Pad {
        SDL_GameController* controller = nullptr;
        float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
    };

    /// The UI as it stands now, laid out again into storage kept from call to call.
    const UiLayout& layout() const;
    void releasePointer(Pointer& p);
    void releaseAll();
    platform::Settings& bindings();
    /// Does what a bound input does; `down` false lets go of a held one.
    bool act(platform::InputAction action, bool down, bool shift);
    void onKey(const SDL_KeyboardEvent& key);
    void onPadButton(const SDL_ControllerButtonEvent& button);
    void onPadAxis(const SDL_ControllerAxisEvent& axis);
    void onWindow(const SDL_WindowEvent& window);
    void setBackground(bool focused, bool minimised);
    void escape();
    void enter();
    /// Presses the on-screen button for `word` if one is pressable; false when none is.
    bool pressWord(std::string_view word);
    void moveFocus(int step);
    driving::DrivingCommand wanted() const;

    engine::World& world_;
    OverlayScreen& overlays_;
    platform::MemoryPreferenceStore defaultsStore_;  // the table without a settings service: its defaults
    platform::Settings defaults_;
    Letterbox letterbox_;
    float fingerReach_ = 0.0f;
    std::map<std::int64_t, Pointer> pointers_;
    std::array<bool, kKeyCount> keys_{};
    std::map<SDL_JoystickID, Pad> pads_;
    driving::DrivingCommand written_;
    engine::Ref<engine::Button> focus_;
    bool quit_ = false;
    bool focused_ = true;
    bool minimised_ = false;
    bool paused_ = false;
    mutable UiLayout ui_;
};

}  // namespace convoy::frontend
