#pragma once
// The world from above: every active object's Shape, lowest layer first and in
// scene order within a layer, placed and turned as the physics sees the object
// (its ground position, its heading about +y, its scale), then the labels on
// top. Vehicles get a windscreen band at their front so their heading shows;
// see-through circles (markers, checkpoint rings) get a solid rim. With the
// debug view on, every component's guides (colliders, paths) and every camera's
// frame and frustum are drawn over it.

#include <glm/vec2.hpp>

#include "frontend/camera_view.hpp"
#include "frontend/letterbox.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::desktop {

class Canvas;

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

/// `labels` false leaves the shapes' labels out (the mini-map is too small for them).
void drawWorld(Canvas& canvas, engine::World& world, const GroundProjection& projection, float uiScale,
               bool debugDraw, bool labels = true);

}  // namespace convoy::desktop
