#pragma once
// The user interface as it stands this frame: every active object with a
// UIRect, laid out in design pixels, in draw order (scene order, so a child
// is drawn over its parent and a later sibling over an earlier one). A rect
// is placed in its nearest ancestor's rect, or in the design area when it has
// none: anchored at a fraction of that rect, moved by its offset, centred there.
//
// A label on an object without a rect of its own, below one with a rect, is
// written across that rect.
//
// The driving controls follow the control mode: in steering-wheel mode the
// left and right driving buttons are off screen and the wheel is on; with the
// pedals it is the other way round.
//
// Pointers reach the topmost element that takes the pointer (one with a
// control, or one that draws something: a panel over a button hides it), and
// from there the nearest control on it or its ancestors (a label on a button
// presses the button).

#include <vector>

#include <glm/vec2.hpp>

#include "driving/driving_input.hpp"
#include "frontend/rect.hpp"

namespace convoy::engine {
class World;
class Object;
class UIRect;
class Button;
class TextLabel;
class Meter;
class StarRow;
class Icon;
}  // namespace convoy::engine

namespace convoy::driving {
class DriveButton;
class SteeringWheel;
}  // namespace convoy::driving

namespace convoy::desktop {

/// What a finger is given on a phone's page, in CSS pixels (times the page's pixel
/// ratio in the window's): 9.3 mm on a 6-inch phone, 9.7 mm on a 5-inch one, whose
/// short side is 360 CSS pixels over 62 mm. A control is reached from that far out.
inline constexpr float kFingerCssPixels = 56.0f;

struct UiElement {
    engine::Object* object = nullptr;
    engine::UIRect* rect = nullptr;  ///< null for a label laid out in its parent's rect
    Rect bounds;                     ///< design pixels
    engine::Button* button = nullptr;
    driving::DriveButton* drive = nullptr;
    driving::SteeringWheel* wheel = nullptr;
    engine::TextLabel* label = nullptr;
    engine::Meter* meter = nullptr;
    engine::StarRow* stars = nullptr;
    engine::Icon* icon = nullptr;
    int parent = -1;  ///< index of the element it is laid out in, -1 for the design area

    bool isControl() const { return button || drive || wheel; }
    /// Draws something: its rect has colour, or it is a control.
    bool takesPointer() const;
};

struct UiLayout {
    std::vector<UiElement> elements;

    /// The element a pointer at `p` (design pixels) lands on, or null.
    const UiElement* topmostAt(glm::vec2 p) const;
    /// The control a pointer at `p` reaches, or null (nothing there, or a panel without one).
    const UiElement* controlAt(glm::vec2 p) const;
    /// The control a finger at `p` reaches: the one under it, else the nearest whose
    /// bounds, grown to `reach` design pixels where they are smaller, hold `p` and
    /// which nothing covers at its centre; a finger is wider than a pointer. Null when none.
    const UiElement* controlWithin(glm::vec2 p, float reach) const;
    /// The element of `object`, or null when it is not on screen.
    const UiElement* find(const engine::Object* object) const;
    /// Any driving control (button or wheel) on screen.
    bool drivingControlsShown() const;
};

/// Lays out the active UI of `world` for the control mode `mode`.
UiLayout layoutUi(const engine::World& world, driving::MobileControlMode mode);

/// The mode the driving input is in, or the pedals when the world has no driving input.
driving::MobileControlMode drivingMode(engine::World& world);

}  // namespace convoy::desktop
