#pragma once
// User-interface widgets. Panels are objects with a screen rectangle; the
// frontend lays them out in the design resolution and letterboxes it.

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/colour.hpp"
#include "engine/command_binding.hpp"
#include "engine/component.hpp"

namespace convoy::engine {

/// The design resolution every rectangle is laid out in.
inline constexpr float kDesignWidth = 1280.0f;
inline constexpr float kDesignHeight = 720.0f;

/// A rectangle of the design area, y growing down.
struct DesignRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    /// Shares some area with `other` (touching edges do not count).
    bool overlaps(const DesignRect& other) const {
        return x < other.right() && other.x < right() && y < other.bottom() && other.y < bottom();
    }
    bool containsRect(const DesignRect& other) const {
        return other.x >= x && other.y >= y && other.right() <= right() && other.bottom() <= bottom();
    }
    friend bool operator==(const DesignRect&, const DesignRect&) = default;
};

/// A screen rectangle: anchored at a fraction of the parent rectangle (0,0 top
/// left, 1,1 bottom right), offset and sized in design pixels, centred on the anchor.
class UIRect : public Component {
public:
    static constexpr std::string_view kTypeName = "UIRect";

    glm::vec3 anchor{0.5f, 0.5f, 0.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 size{100.0f, 40.0f, 0.0f};
    Colour colour{0.1f, 0.1f, 0.1f, 0.8f};

    /// Where this rect sits inside `parent`: anchored at a fraction of it, moved
    /// by the offset, centred there; its size does not stretch with the parent.
    DesignRect placeIn(const DesignRect& parent) const;
};

class TextLabel : public Component {
public:
    static constexpr std::string_view kTypeName = "TextLabel";

    const std::string& getText() const { return text; }
    void setText(std::string value) { text = std::move(value); }
    /// What is drawn: the text in the player's language (the world's TextCatalogue), else as written.
    std::string_view displayText() const;

    std::string text;
    std::int32_t fontSize = 24;
    Colour colour{1, 1, 1, 1};
    std::string cue;  ///< its role for colour-blind-safe cues (engine/cues.hpp); "" for none

private:
    mutable std::string shown_;  // a counted text in the player's language: displayText's view is here
};

/// A button runs its bound commands in order when pressed. Pressing a button
/// whose object is inactive in the hierarchy, or that is not pressable, does nothing.
class Button : public Component {
public:
    static constexpr std::string_view kTypeName = "Button";

    bool pressable() const { return interactable; }
    void setPressable(bool value) { interactable = value; }
    /// True when the press reached the commands.
    bool press();

    /// The command string of its first command, if it passes one (for lookups by word).
    std::string commandWord() const;

    bool interactable = true;
    std::vector<CommandBinding> onClick;
};

/// A view onto the world; the highest-priority active camera is the view.
class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";

    std::int32_t priority = 0;
    float viewHeight = 60.0f;  ///< world units shown from top to bottom of the flat map
    float fov = 55.0f;         ///< vertical field of view of the 3D view, in degrees
};

class World;
/// The camera the screen shows now: highest priority among active cameras, the
/// first in scene order on a tie; null when none is active.
Camera* viewCamera(World& world);

}  // namespace convoy::engine
