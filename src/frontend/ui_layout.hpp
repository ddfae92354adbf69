#pragma once
// The user interface as it stands this frame, as plain data: every active
// object with a UIRect, laid out in design pixels, in draw order (scene order,
// so a child is drawn over its parent and a later sibling over an earlier one),
// with what it shows (colour, text in the player's language, a meter, stars, a
// padlock, the wheel's turn) and what it is (a button, a driving button, the
// wheel) copied out of the world, so drawing and hit-testing need no world. A
// rect is placed in its nearest ancestor's rect, or in the design area when it
// has none: anchored at a fraction of that rect, moved by its offset, centred there.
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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "driving/driving_input.hpp"
#include "engine/colour.hpp"
#include "frontend/rect.hpp"

namespace convoy::engine {
class World;
class Object;
class Button;
class UIRect;
class TextLabel;
}  // namespace convoy::engine

namespace convoy::driving {
class DriveButton;
class SteeringWheel;
}  // namespace convoy::driving

namespace convoy::frontend {

/// What a finger is given on a phone's page, in CSS pixels (times the page's pixel
/// ratio in the window's): 9.3 mm on a 6-inch phone, 9.7 mm on a 5-inch one, whose
/// short side is 360 CSS pixels over 62 mm. A control is reached from that far out.
inline constexpr float kFingerCssPixels = 56.0f;

/// What a control on screen is.
enum class UiRole : std::uint8_t { None, Button, Drive, Wheel };
/// A driving button's action, which gives it its arrow when it has no label.
enum class DriveAction : std::uint8_t { None, Gas, Brake, Left, Right };

struct UiElement {
    Rect bounds;           ///< design pixels
    int parent = -1;       ///< index of the element it is laid out in, -1 for the design area
    bool hasRect = false;  ///< false for a label laid out in its parent's rect
    engine::Colour colour{0.0f, 0.0f, 0.0f, 0.0f};  ///< the rect's fill
    UiRole role = UiRole::None;
    bool pressable = true;  ///< a button's: false draws it dimmed and arms no pointer
    bool held = false;      ///< a driving button held down
    DriveAction action = DriveAction::None;
    float wheelAngle = 0.0f;  ///< degrees, clockwise positive

    bool hasLabel = false;
    std::uint32_t textAt = 0, textSize = 0;  ///< the shown text, in the layout's `text`
    int fontSize = 24;                       ///< design pixels
    engine::Colour textColour{1.0f, 1.0f, 1.0f, 1.0f};

    bool hasMeter = false;
    float meterValue = 0.0f;
    engine::Colour meterFill{1.0f, 1.0f, 1.0f, 1.0f};

    int stars = -1;  ///< earned stars of a star row; -1 without one
    int starCount = 0;
    engine::Colour starColour{1.0f, 1.0f, 1.0f, 1.0f};

    bool lock = false;  ///< a padlock icon
    engine::Colour lockColour{1.0f, 1.0f, 1.0f, 1.0f};

    /// Who the element stands for: to press, hold or turn it, and to match the focus. Valid only
    /// while the world is as it was when the layout was made; drawing never follows them.
    engine::Object* object = nullptr;
    engine::Button* button = nullptr;
    driving::DriveButton* drive = nullptr;
    driving::SteeringWheel* wheel = nullptr;

    bool isControl() const { return role != UiRole::None; }
    /// Draws something: its rect has colour, or it is a control.
    bool takesPointer() const { return isControl() || (hasRect && colour.a > 0.0f); }
};

struct UiLayout {
    std::vector<UiElement> elements;
    std::string text;  ///< every element's shown text, one after another

    void clear() {
        elements.clear();
        text.clear();
    }
    std::string_view textOf(const UiElement& e) const {
        return std::string_view(text).substr(e.textAt, e.textSize);
    }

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

/// Where a walk of the tree stands for the UI: the element children are laid out in.
struct UiPlace {
    int parent = -1;
    Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
};

/// The design area, where the roots' rects are placed.
UiPlace designPlace();

/// Adds `object`'s element, if it has one (its first rect `rect` or label `label`; both null: none),
/// laid out at `at`, and returns where its children go. `cues`: the colour-blind-safe cues are on,
/// so a label with a role shows its icon. The caller walks active objects only and leaves out
/// those going away and those the control mode hides (`uiVisits`).
UiPlace addUiElement(engine::Object& object, engine::UIRect* rect, engine::TextLabel* label,
                     const UiPlace& at, bool cues, UiLayout& out);

/// Whether the walk goes into `object` for the UI at all in control mode `mode`.
bool uiVisits(const engine::Object& object, driving::MobileControlMode mode);

/// Lays out the active UI of `world` for the control mode `mode` into `out` (its storage reused).
void layoutUi(engine::World& world, driving::MobileControlMode mode, UiLayout& out);
/// The same, into a new layout.
UiLayout layoutUi(engine::World& world, driving::MobileControlMode mode);

/// The mode the driving input is in, or the pedals when the world has no driving input.
driving::MobileControlMode drivingMode(engine::World& world);

/// Whether the player's colour-blind-safe cues are on (off in a world without settings).
bool cuesOn(engine::World& world);

}  // namespace convoy::frontend
