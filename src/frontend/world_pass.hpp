#pragma once
// The world from above: every active object's Shape, lowest layer first and in
// scene order within a layer, placed and turned as the physics sees the object
// (its ground position, its heading about +y, its scale), then the labels on
// top. Vehicles get a windscreen band at their front so their heading shows;
// see-through circles (markers, checkpoint rings) get a solid rim. With the
// debug view on, every component's guides (colliders, paths) and every camera's
// frame and frustum are drawn over it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/colour.hpp"
#include "frontend/camera_view.hpp"
#include "frontend/letterbox.hpp"

namespace convoy::frontend {

class Canvas;

/// A Shape as the flat map draws it, read out of the world.
struct MapShape {
    glm::vec2 centre{0.0f};  ///< ground position (x, z)
    float yaw = 0.0f;        ///< heading about +y, radians
    glm::vec2 scale{1.0f};   ///< the object's scale across and along
    glm::vec2 size{0.0f};    ///< the shape's own size across and along (a circle's diameter in x)
    bool circle = false;
    bool vehicle = false;  ///< gets a windscreen band at its front
    int layer = 0;
    std::uint32_t order = 0;                        ///< scene order, which breaks ties within a layer
    engine::Colour colour{1.0f, 1.0f, 1.0f, 1.0f};  ///< its role's colour with the cues on
    std::uint32_t labelAt = 0, labelSize = 0;       ///< its label (cue icon first), in the map's `text`

    /// The radius around `centre` the shape stays within, in ground units.
    float reach() const;
};

/// A debug guide laid on the ground: a line, a ring, or a camera's frame and frustum.
struct MapGuide {
    enum class Kind : std::uint8_t { Line, Ring, Camera };
    Kind kind = Kind::Line;
    glm::vec2 from{0.0f}, to{0.0f};  ///< a line's ends; a ring's centre in `from`
    float radius = 0.0f;
    engine::Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
    ViewFrame frame;  ///< a camera's
    ViewPose pose;    ///< a camera's
};

/// The world from above, as the flat map and the mini-map draw it.
struct FlatMap {
    std::vector<MapShape> shapes;  ///< lowest layer first, scene order within a layer
    std::string text;              ///< the shapes' labels, one after another
    std::vector<MapGuide> guides;  ///< only when asked for (the debug view)

    void clear() {
        shapes.clear();
        text.clear();
        guides.clear();
    }
    std::string_view labelOf(const MapShape& s) const {
        return std::string_view(text).substr(s.labelAt, s.labelSize);
    }
};

/// Puts the shapes lowest layer first, keeping scene order within a layer.
void sortMap(FlatMap& map);

/// Ground (x, z) to window pixels for a view frame shown in the design area: x to the right, z up.
class GroundProjection {
public:
    GroundProjection(const Letterbox& letterbox, const ViewFrame& view);
    /// `viewCentre` (ground) at `screenCentre` (window pixels), `pixelsPerUnit` to the ground unit.
    GroundProjection(glm::vec2 screenCentre, glm::vec2 viewCentre, float pixelsPerUnit)
        : screenCentre_(screenCentre), viewCentre_(viewCentre), pixelsPerUnit_(pixelsPerUnit) {}
    /// The same, turned so that the ground heading `upYaw` (radians; 0 along +z) points up the screen.
    GroundProjection(glm::vec2 screenCentre, glm::vec2 viewCentre, float pixelsPerUnit, float upYaw);

    glm::vec2 toWindow(glm::vec2 ground) const;
    glm::vec2 toGround(glm::vec2 window) const;
    float pixelsPerUnit() const { return pixelsPerUnit_; }

private:
    glm::vec2 screenCentre_;
    glm::vec2 viewCentre_;
    float pixelsPerUnit_;
    float cos_ = 1.0f, sin_ = 0.0f;  // of the heading that points up
};

/// What a camera at `pose` sees, laid on the ground: its four edge rays out to where they meet the
/// ground (or 120 units when they look above it), joined at the far end.
void drawFrustum(Canvas& canvas, const GroundProjection& projection, const ViewPose& pose,
                 const engine::Colour& colour);

/// Draws the shapes of `map` that reach into `clip` (window pixels), then their labels (unless
/// `labels` is false: the mini-map is too small for them), then its guides.
void drawWorld(Canvas& canvas, const FlatMap& map, const GroundProjection& projection, const Rect& clip,
               float uiScale, bool labels = true);

}  // namespace convoy::frontend
