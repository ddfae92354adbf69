#pragma once
// User-interface widgets. Panels are objects with a screen rectangle; the
// frontend lays them out in the design resolution and letterboxes it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/colour.hpp"
#include "engine/command_binding.hpp"
#include "engine/component.hpp"
#include "engine/text_catalogue.hpp"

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
    /// A text as it is (a scene's id, a price from the scene's list), translated by itself.
    void setText(std::string value) {
        text = std::move(value);
        message_.reset();
    }
    /// A text the code writes (engine/messages.hpp): `text` becomes its English, for scenarios and
    /// tests, and what is drawn is the message in the player's language. The same message again
    /// changes nothing.
    void setMessage(Message message);
    /// The message last set, if `text` has not been set as it is since.
    const Message* message() const { return message_ ? &*message_ : nullptr; }
    /// What is drawn: the text in the player's language (the world's TextCatalogue), else as written.
    std::string_view displayText() const;

    std::string text;
    std::int32_t fontSize = 24;
    Colour colour{1, 1, 1, 1};
    std::string cue;  ///< its role for colour-blind-safe cues (engine/cues.hpp); "" for none

private:
    std::optional<Message> message_;
    mutable std::string shown_;           // the message in the player's language
    mutable std::uint64_t shownKey_ = 0;  // the translations shown_ was made from
    mutable bool shownValid_ = false;
};

/// A bar across its object's rect, filled from the left to `value` (0 to 1) in `fill`, the rect's
/// own colour behind it: a truck's figures, how far a load has come.
class Meter : public Component {
public:
    static constexpr std::string_view kTypeName = "Meter";

    float value = 0.0f;
    Colour fill{0.95f, 0.75f, 0.2f, 1.0f};
};

/// A row of `count` stars in its object's rect, the first `stars` of them filled and the rest
/// drawn hollow, so the score reads by shape as well as by colour.
class StarRow : public Component {
public:
    static constexpr std::string_view kTypeName = "StarRow";

    std::int32_t stars = 0;
    std::int32_t count = 3;
    Colour colour{1.0f, 0.8f, 0.15f, 1.0f};
};

/// A small picture drawn in its object's rect: "lock" (a padlock).
class Icon : public Component {
public:
    static constexpr std::string_view kTypeName = "Icon";

    std::string shape;
    Colour colour{1, 1, 1, 1};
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
