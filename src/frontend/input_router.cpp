#include "frontend/input_router.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "driving/driving_button.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/play_state.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/overlay_screen.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {

namespace {

constexpr const char* kPauseWord = "PAUSEGAME";
constexpr const char* kResumeWord = "RESUMEGAME";
constexpr const char* kCloseSettingsWord = "CLOSESETTINGS";
constexpr const char* kResetWord = "RESET";
// Puts a stranded truck back on the road, where the bindings leave the key free.
constexpr SDL_Scancode kResetKey = SDL_SCANCODE_R;

// The pointer's direction from the centre in degrees, 0 straight up, growing clockwise.
float angleAbout(glm::vec2 centre, glm::vec2 p) {
    // The horizontal part goes first and the vertical one is flipped, which puts zero at the top.
    // A point level with the centre and 10 to its right gives atan2(10, 0), which is 90 degrees.
    return std::atan2(p.x - centre.x, centre.y - p.y) * 180.0f / std::numbers::pi_v<float>;
}

// Brings a difference of two angles to the short way round. Going from 179 to -179 gives -358,
// which becomes 2 rather than almost a full turn back.
float wrapDegrees(float d) {
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

// SDL triggers run from 0 at rest to 32767, so the result is 0 to 1 and a negative reading counts
// as released.
float trigger(Sint16 value) {
    return std::clamp(static_cast<float>(value) / 32767.0f, 0.0f, 1.0f);
}

float stick(Sint16 value) {
    // The negative side reaches -32768, which would come out slightly beyond -1 without the clamp
    // below. Halfway between the dead zone and 32767 gives 0.5, whatever the dead zone is.
    const float v = static_cast<float>(value);
    const float dz = static_cast<float>(InputRouter::kStickDeadZone);
    if (std::abs(v) <= dz) return 0.0f;
    // Past the dead zone the stick's travel starts again from zero, so small moves steer a little.
    return std::clamp((std::abs(v) - dz) / (32767.0f - dz), 0.0f, 1.0f) * (v < 0.0f ? -1.0f : 1.0f);
}

// What the keys may press is what a pointer could: a button under a panel (the
// settings screen over the HUD, say) is shielded from Enter and Tab as from a click.
bool pressableOnScreen(const UiLayout& ui, const UiElement& e) {
    return e.button && e.pressable && ui.controlAt(e.bounds.centre()) == &e;
}

}  // namespace

InputRouter::InputRouter(engine::World& world, OverlayScreen& overlays)
    : world_(world), overlays_(overlays), defaults_(defaultsStore_) {}

InputRouter::~InputRouter() {
    for (auto& [id, pad] : pads_) {
        // An entry made by an axis event alone has no controller to close.
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    }
}

const UiLayout& InputRouter::layout() const {
    layoutUi(world_, drivingMode(world_), ui_);
    return ui_;
}

const engine::Object* InputRouter::focused() const {
    const engine::Button* b = focus_.tryGet();
    return b ? &b->object() : nullptr;
}

UiState InputRouter::uiState() const {
    UiState state;
    state.focused = focused();
    for (const auto& [id, p] : pointers_) {
        // A button stays in the pressed list while its pointer is down, even when the pointer has
        // slid off it, because pointerMove leaves such pointers alone.
        if (p.target != Target::Button) continue;
        if (const engine::Button* b = p.button.tryGet()) state.pressed.push_back(&b->object());
    }
    return state;
}

// --- Pointers ------------------------------------------------------------------------------

const UiElement* InputRouter::reached(const UiLayout& ui, std::int64_t id, glm::vec2 design) const {
    if (id == kMousePointer || fingerReach_ <= 0.0f) return ui.controlAt(design);
    return ui.controlWithin(design, fingerReach_ / letterbox_.scale());
}

void InputRouter::pointerDown(std::int64_t id, glm::vec2 window) {
    if (auto it = pointers_.find(id); it != pointers_.end()) releasePointer(it->second);
    const glm::vec2 p = letterbox_.toDesign(window);
    Pointer pointer;
    if (overlays_.pointerDown(p)) {
        pointer.target = Target::Overlay;
    } else {
        const UiLayout& ui = layout();
        const UiElement* e = reached(ui, id, p);
        if (!e) {
            pointer.target = ui.topmostAt(p) ? Target::Blocked : Target::None;
        } else if (e->button) {
            // A button that cannot be pressed now is not armed, even if it becomes pressable before the
            // release.
            if (e->button->pressable()) {
                pointer.target = Target::Button;
                pointer.button = e->button;
            } else {
                pointer.target = Target::Blocked;
            }
        } else if (e->drive) {
            e->drive->setHeld(true);
            pointer.target = Target::Drive;
            pointer.drive = e->drive;
        } else if (e->wheel) {
            e->wheel->grab();
            pointer.target = Target::Wheel;
            pointer.wheel = e->wheel;
            pointer.wheelCentre = e->bounds.centre();
            pointer.lastAngle = angleAbout(pointer.wheelCentre, p);
            pointer.wheelAngle = e->wheel->angle();
        }
    }
    pointers_[id] = pointer;
}

void InputRouter::pointerMove(std::int64_t id, glm::vec2 window) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer& pointer = it->second;
    const glm::vec2 p = letterbox_.toDesign(window);
    if (pointer.target == Target::Drive) {
        // Sliding off a pedal lets it go, as a finger leaving a touch button does.
        const UiLayout& ui = layout();
        driving::DriveButton* drive = pointer.drive.tryGet();
        const UiElement* e = drive ? ui.find(&drive->object()) : nullptr;
        if (!e || reached(ui, id, p) != e) releasePointer(pointer);
    } else if (pointer.target == Target::Wheel) {
        driving::SteeringWheel* wheel = pointer.wheel.tryGet();
        if (!wheel) {
            pointer.target = Target::None;
            return;
        }
        const float a = angleAbout(pointer.wheelCentre, p);
        pointer.wheelAngle += wrapDegrees(a - pointer.lastAngle);
        pointer.lastAngle = a;
        wheel->setAngle(pointer.wheelAngle);
        pointer.wheelAngle = wheel->angle();  // against its stop, turning back starts at once
    }
}

void InputRouter::pointerUp(std::int64_t id, glm::vec2 window) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Pointer pointer = it->second;
    pointers_.erase(it);
    const glm::vec2 p = letterbox_.toDesign(window);
    switch (pointer.target) {
        case Target::Overlay:
            overlays_.pointerUp(p);
            break;
        case Target::Button: {
            engine::Button* button = pointer.button.tryGet();
            if (!button) break;
            const UiLayout& ui = layout();
            const UiElement* e = reached(ui, id, p);
            if (e && e->button == button) button->press();  // press() keeps the script rules
            break;
        }
        default:
            releasePointer(pointer);
            break;
    }
}

// Leaves the map alone and only clears the target, so it can run while pointers_ is being walked,
// and a second call on the same pointer does nothing.
void InputRouter::releasePointer(Pointer& pointer) {
    if (pointer.target == Target::Drive) {
        driving::DriveButton* drive = pointer.drive.tryGet();
        pointer.target = Target::None;
        // Two fingers on one pedal: it stays down until the last comes off.
        const bool heldElsewhere = std::any_of(pointers_.begin(), pointers_.end(), [&](const auto& entry) {
            return &entry.second != &pointer && entry.second.target == Target::Drive &&
                   entry.second.drive.tryGet() == drive;
        });
        if (drive && !heldElsewhere) drive->setHeld(false);
    } else if (pointer.target == Target::Wheel) {
        if (driving::SteeringWheel* wheel = pointer.wheel.tryGet()) wheel->letGo();
    }
    pointer.target = Target::None;
}

void InputRouter::releaseAll() {
    // With two fingers on one pedal, the first release still sees the second finger holding it;
    // the second finds the first already cleared and lets the pedal up.
    for (auto& [id, pointer] : pointers_) releasePointer(pointer);
    pointers_.clear();
    // Key releases may go to another window while this one is in the background, so held keys are
    // dropped here. Pad levels stay at zero until the next axis event.
    keys_.fill(false);
    for (auto& [id, pad] : pads_) pad.throttle = pad.brake = pad.steer = 0.0f;
}

// --- Frame ---------------------------------------------------------------------------------

void InputRouter::update() {
    // Laid out only when something asks: most frames no pointer is down and the play state
    // says whether the keys may drive.
    const UiLayout* ui = nullptr;
    const auto laidOut = [&]() -> const UiLayout& {
        if (!ui) ui = &layout();
        return *ui;
    };
    for (auto& [id, pointer] : pointers_) {
        const engine::Object* object = nullptr;
        if (pointer.target == Target::Drive) {
            if (auto* d = pointer.drive.tryGet()) object = &d->object();
        } else if (pointer.target == Target::Wheel) {
            if (auto* w = pointer.wheel.tryGet()) object = &w->object();
        } else if (pointer.target == Target::Button) {
            if (auto* b = pointer.button.tryGet()) object = &b->object();
        } else {
            continue;
        }
        // A control taken off the screen under a finger is let go: it must not drive on when it comes back.
        if (!object || !laidOut().find(object)) releasePointer(pointer);
    }

    auto* input = world_.services().find<driving::DrivingInput>();
    if (!input) return;
    // The game says whether the player may drive; a world without a level's play state, by what is on screen.
    const auto* play = world_.services().find<driving::PlayState>();
    const bool mayDrive = play && play->live ? play->mayDrive : laidOut().drivingControlsShown();
    const driving::DrivingCommand now = mayDrive && !paused_ ? wanted().clamped() : driving::DrivingCommand{};
    if (now != written_) {
        input->setLevels(now);
        written_ = now;
    }
}

// Pedals take the strongest source, while steering is summed: left and right together cancel out.
// The right key plus a stick at 0.5 gives 1.5, so the caller has to clamp the result.
driving::DrivingCommand InputRouter::wanted() const {
    driving::DrivingCommand c;
    c.throttle = keys_[kUp] ? 1.0f : 0.0f;
    c.brake = keys_[kDown] ? 1.0f : 0.0f;
    c.steer = (keys_[kRight] ? 1.0f : 0.0f) - (keys_[kLeft] ? 1.0f : 0.0f);
    for (const auto& [id, pad] : pads_) {
        c.throttle = std::max(c.throttle, pad.throttle);
        c.brake = std::max(c.brake, pad.brake);
        c.steer += pad.steer;
    }
    return c;
}

// --- Keys and buttons ----------------------------------------------------------------------

void InputRouter::escape() {
    if (overlays_.escape()) return;
    const UiLayout& ui = layout();
    // Resume first: with the pause panel up, Escape takes the player back to the road. On a
    // page of the settings it goes back to their first page, and from there out of them.
    for (const char* word : {"CLOSEKEYS", "CLOSEDEVICE", kCloseSettingsWord, kResumeWord, kPauseWord}) {
        for (const UiElement& e : ui.elements) {
            if (pressableOnScreen(ui, e) && e.button->commandWord() == word) {
                e.button->press();
                return;
            }
        }
    }
}

bool InputRouter::pressWord(std::string_view word) {
    const UiLayout& ui = layout();
    for (const UiElement& e : ui.elements) {
        if (pressableOnScreen(ui, e) && e.button->commandWord() == word) {
            e.button->press();
            return true;
        }
    }
    return false;
}

void InputRouter::enter() {
    if (overlays_.enter()) return;
    const UiLayout& ui = layout();
    if (engine::Button* f = focus_.tryGet()) {
        const UiElement* e = ui.find(&f->object());
        if (e && pressableOnScreen(ui, *e)) {
            f->press();
            return;
        }
    }
    for (const UiElement& e : ui.elements) {
        if (pressableOnScreen(ui, e)) {
            e.button->press();
            return;
        }
    }
}

void InputRouter::moveFocus(int step) {
    if (overlays_.moveFocus(step)) return;
    const UiLayout& ui = layout();
    std::vector<engine::Button*> buttons;
    for (const UiElement& e : ui.elements) {
        if (pressableOnScreen(ui, e)) buttons.push_back(e.button);
    }
    if (buttons.empty()) {
        focus_.reset();
        return;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), focus_.tryGet());
    const int n = static_cast<int>(buttons.size());
    int next;
    if (at == buttons.end()) {
        next = step > 0 ? 0 : n - 1;
    } else {
        next = ((static_cast<int>(at - buttons.begin()) + step) % n + n) % n;
    }
    focus_ = buttons[static_cast<std::size_t>(next)];
}

// A world without a settings service still gets working keys, from the router's own defaults.
platform::Settings& InputRouter::bindings() {
    if (auto* settings = world_.services().find<platform::Settings>()) return *settings;
    return defaults_;
}

// Driving actions follow both press and release because they set a level; the others happen once,
// on the press.
bool InputRouter::act(platform::InputAction action, bool down, bool shift) {
    using platform::InputAction;
    switch (action) {
        case InputAction::Accelerate:
            keys_[kUp] = down;
            return true;
        case InputAction::Brake:
            keys_[kDown] = down;
            return true;
        case InputAction::SteerLeft:
            keys_[kLeft] = down;
            return true;
        case InputAction::SteerRight:
            keys_[kRight] = down;
            return true;
        default:
            break;
    }
    // Releases of one-shot actions stop here, or Confirm would press its button twice.
    if (!down) return true;
    switch (action) {
        case InputAction::Confirm:
            enter();
            break;
        case InputAction::Back:
            escape();
            break;
        case InputAction::FocusNext:
            // Shift turns this action round, so one key can serve both directions.
            moveFocus(shift ? -1 : 1);
            break;
        case InputAction::FocusPrevious:
            moveFocus(-1);
            break;
        default:
            break;
    }
    return true;
}

void InputRouter::onKey(const SDL_KeyboardEvent& key) {
    const bool down = key.type == SDL_KEYDOWN;
    platform::Settings& settings = bindings();
    if (settings.capturing() && down && !key.repeat) {
        // Escape gives up on the new binding rather than becoming it.
        if (key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
            settings.cancelCapture();
            return;
        }
        if (settings.offerKey(static_cast<int>(key.keysym.scancode))) return;
    }
    const auto actions = settings.actionsForKey(static_cast<int>(key.keysym.scancode));
    if (actions.empty() && down && !key.repeat && key.keysym.scancode == kResetKey) {
        pressWord(kResetWord);
        return;
    }
    const bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
    for (const platform::InputAction a : actions) {
        const bool held = a == platform::InputAction::Accelerate || a == platform::InputAction::Brake ||
                          a == platform::InputAction::SteerLeft || a == platform::InputAction::SteerRight;
        if (held || (down && !key.repeat)) act(a, down, shift);
    }
}

void InputRouter::onPadButton(const SDL_ControllerButtonEvent& button) {
    const bool down = button.type == SDL_CONTROLLERBUTTONDOWN;
    platform::Settings& settings = bindings();
    if (settings.capturing() && down) {
        if (settings.offerPadButton(button.button)) return;
    }
    const auto actions = settings.actionsForPadButton(button.button);
    for (const platform::InputAction a : actions) act(a, down, false);
    // The extras below act on a press only, and only when the button has no action bound to it.
    if (!actions.empty() || !down) return;
    // Fixed extras a player expects of any pad, where the table leaves them free.
    switch (button.button) {
        case SDL_CONTROLLER_BUTTON_START:
            escape();
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            moveFocus(1);
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            moveFocus(-1);
            break;
        default:
            break;
    }
}

void InputRouter::onPadAxis(const SDL_ControllerAxisEvent& axis) {
    // Creates the entry if the pad is not known yet. Such an entry has no controller, which the
    // places that close one check for.
    Pad& pad = pads_[axis.which];
    switch (axis.axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            pad.throttle = trigger(axis.value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            pad.brake = trigger(axis.value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTX:
            pad.steer = stick(axis.value);
            break;
        default:
            break;
    }
}

// --- Window --------------------------------------------------------------------------------

void InputRouter::setBackground(bool focused, bool minimised) {
    focused_ = focused;
    minimised_ = minimised;
    // Either cause is enough to pause, and both must clear to resume: a window restored without
    // focus stays paused.
    const bool paused = !focused_ || minimised_;
    // Losing focus and then being minimised is one pause, so the release and the call to the world
    // happen once.
    if (paused == paused_) return;
    paused_ = paused;
    // Controls are let go before the world is told of the pause, so nothing is still held when it
    // resumes.
    if (paused_) releaseAll();
    world_.setApplicationPaused(paused_);
}

void InputRouter::onWindow(const SDL_WindowEvent& window) {
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            // Each window event changes one of the two flags and passes the other on as it was.
            setBackground(true, minimised_);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            setBackground(false, minimised_);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            setBackground(focused_, true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            setBackground(focused_, false);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(window.data1, window.data2);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

void InputRouter::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            onWindow(event.window);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as fingers; the mouse copies SDL makes of them would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                pointerDown(kMousePointer,
                            {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            } else {
                pointerUp(kMousePointer,
                          {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            pointerMove(kMousePointer,
                        {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window: 0.5 in a window 1280 wide is
            // 640, the same units as the mouse.
            const glm::vec2 at{event.tfinger.x * static_cast<float>(letterbox_.windowWidth()),
                               event.tfinger.y * static_cast<float>(letterbox_.windowHeight())};
            // Fingers and the mouse share one map, so kMousePointer has to be an id that no finger
            // gets.
            const std::int64_t id = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN)
                pointerDown(id, at);
            else if (event.type == SDL_FINGERUP)
                pointerUp(id, at);
            else
                pointerMove(id, at);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            onKey(event.key);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* c = SDL_GameControllerOpen(event.cdevice.which)) {
                // The added event carries a device index, while the removed, button and axis
                // events carry the instance id, so the map is keyed by the latter.
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
                Pad& pad = pads_[id];
                // SDL counts each open of a device, so closing the earlier handle balances a
                // repeated added event.
                if (pad.controller) SDL_GameControllerClose(pad.controller);
                pad.controller = c;
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = pads_.find(event.cdevice.which); it != pads_.end()) {
                if (it->second.controller) SDL_GameControllerClose(it->second.controller);
                // The pad's levels go with its entry, so one unplugged with the trigger down no
                // longer adds throttle.
                pads_.erase(it);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            onPadButton(event.cbutton);
            break;
        case SDL_CONTROLLERAXISMOTION:
            onPadAxis(event.caxis);
            break;
        default:
            break;
    }
}

}  // namespace convoy::frontend
