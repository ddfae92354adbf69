/*
 * Draws the map by running the world drawing through a projection centred on the truck, then
 * laying the marker, the truck's arrow and the frame over it. The truck comes from the view camera
 * and the marker from a scan of the active objects. Both are looked up again on each draw, so
 * nothing is kept between frames. Without a truck the canvas and its clip are left untouched.
 */
#include "frontend/mini_map.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "driving/driving_camera.hpp"
#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/canvas.hpp"
#include "frontend/world_pass.hpp"

namespace convoy::desktop {

namespace {
const engine::Colour kBackground{0.05f, 0.07f, 0.06f, 0.85f};
const engine::Colour kFrame{1.0f, 1.0f, 1.0f, 0.8f};
const engine::Colour kTruck{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Colour kTruckRim{0.0f, 0.0f, 0.0f, 1.0f};
const engine::Colour kMarker{1.0f, 0.85f, 0.1f, 1.0f};

bool isTrigger(const engine::Object& o) {
    for (const auto& c : o.components()) {
        if (const auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && col->isTrigger())
            return true;
    }
    return false;
}

// dir must have length 1, since size is measured along it. The larger rim triangle goes down
// first, so the smaller fill leaves it showing as an outline.
void arrow(Canvas& canvas, glm::vec2 at, glm::vec2 dir, float size, const engine::Colour& fill,
           const engine::Colour& rim) {
    const glm::vec2 side(-dir.y, dir.x);
    const glm::vec2 outer[3] = {at + dir * size, at - dir * size * 0.7f + side * size * 0.75f,
                                at - dir * size * 0.7f - side * size * 0.75f};
    canvas.fillPolygon(outer, rim);
    const glm::vec2 inner[3] = {at + dir * size * 0.72f, at - dir * size * 0.5f + side * size * 0.52f,
                                at - dir * size * 0.5f - side * size * 0.52f};
    canvas.fillPolygon(inner, fill);
}
}  // namespace

const engine::Object* drivenTruck(engine::World& world) {
    engine::Camera* camera = engine::viewCamera(world);
    if (!camera) return nullptr;
    const auto* drive = camera->object().getComponent<driving::DrivingCamera>();
    return drive ? drive->target.tryGet() : nullptr;
}

const engine::Object* nextMarker(engine::World& world, const engine::Object& truck) {
    const glm::vec3 from = truck.transform().position();
    const engine::Object* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    world.forEachActiveObject([&](engine::Object& o) {
        const auto* shape = o.getComponent<engine::Shape>();
        if (!shape || shape->colour.a >= 1.0f || !isTrigger(o)) return;
        const glm::vec3 p = o.transform().position();
        // Height is left out, so a marker on a bridge counts as near as one on the ground below
        // it. On a tie the one visited first stays.
        const float d = glm::length(glm::vec2(p.x - from.x, p.z - from.z));
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    });
    return best;
}

void drawMiniMap(Canvas& canvas, engine::World& world, const Letterbox& letterbox, const Rect& designArea) {
    const engine::Object* truck = drivenTruck(world);
    if (!truck) return;
    const Rect r = letterbox.toWindow(designArea);
    const glm::vec3 at = truck->transform().position();
    // Window pixels per ground unit come from the height alone: a map 280 pixels tall shows 140
    // units at 2 pixels each, and a wider one shows more ground to the sides.
    const GroundProjection projection(r.centre(), {at.x, at.z}, r.h / kMiniMapSpan);
    canvas.clip(&r);
    canvas.fillRect(r, kBackground);
    drawWorld(canvas, world, projection, letterbox.scale(), false, false);

    const float unit = letterbox.scale();
    if (const engine::Object* marker = nextMarker(world, *truck)) {
        const glm::vec3 m = marker->transform().position();
        glm::vec2 p = projection.toWindow({m.x, m.z});
        const Rect inner{r.x + 10 * unit, r.y + 10 * unit, r.w - 20 * unit, r.h - 20 * unit};
        if (inner.contains(p)) {
            canvas.ring(p, 7.0f * unit, 3.0f * unit, kMarker);
        } else {
            // Off the map: an arrow on its edge, pointing the way.
            const glm::vec2 c = r.centre();
            glm::vec2 d = p - c;
            // Shrinks the offset until it meets the nearer edge. With half sizes 80 and 60 and an
            // offset of (160, 30), the factors are 0.5 and 2, so the arrow lands at (80, 15) from
            // the centre. The small floor avoids dividing by zero when the marker lies straight
            // along one axis.
            const float scale = std::min(inner.w * 0.5f / std::max(std::abs(d.x), 1e-3f),
                                         inner.h * 0.5f / std::max(std::abs(d.y), 1e-3f));
            p = c + d * std::min(scale, 1.0f);
            arrow(canvas, p, glm::normalize(d), 8.0f * unit, kMarker, kTruckRim);
        }
    }
    glm::vec3 f = truck->transform().forward();
    // Window y grows downwards, so z changes sign: a truck facing +z gets (0, -1), which points
    // up.
    glm::vec2 dir(f.x, -f.z);  // north is up the map
    // A truck pointing straight up or down has no heading on the ground, and normalising a zero
    // vector would give NaN; it is shown facing north instead.
    if (glm::length(dir) < 1e-4f) dir = {0, -1};
    arrow(canvas, r.centre(), glm::normalize(dir), 9.0f * unit, kTruck, kTruckRim);
    canvas.outlineRect(r, kFrame, std::max(1.0f, 2.0f * unit));
    // The clip goes back to the whole design area, not to whatever was set before the call, so a
    // caller with a narrower clip must set it again.
    const Rect area = letterbox.area();
    canvas.clip(&area);
}

}  // namespace convoy::desktop
