#include "frontend/world_pass.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/ui.hpp"
#include "frontend/canvas.hpp"

namespace convoy::frontend {

namespace {

constexpr int kLabelPixels = 15;  // design pixels
const engine::Colour kLabelColour{1.0f, 1.0f, 1.0f, 1.0f};
const engine::Colour kLabelShadow{0.0f, 0.0f, 0.0f, 0.7f};
const engine::Colour kCameraFrameColour{0.9f, 0.3f, 0.9f, 1.0f};

// Where a shape lies on the ground: the same placement the colliders use, so a
// truck is drawn where it collides.
struct GroundPose {
    // Ground points hold world x in x and world z in y; height is dropped.
    glm::vec2 centre;
    // Radians: 0 looks along +z, and a growing angle turns toward +x.
    float yaw;
    // x scales across the object, y scales along its heading. Both are lengths, so a mirrored
    // scale loses its sign here.
    glm::vec2 scale;
};

GroundPose groundPose(const MapShape& shape) {
    return GroundPose{shape.centre, shape.yaw, shape.scale};
}

// A point given in the object's own ground axes (x across, z ahead), on the ground.
glm::vec2 onGround(const GroundPose& pose, glm::vec2 local) {
    // The two axes are the object's right and ahead after turning. With centre (10, 5), a yaw of
    // 90 degrees and scale 1, local (1, 3) lands on (13, 4): 3 ahead goes to +x and 1 right goes
    // to -z.
    const glm::vec2 ax(std::cos(pose.yaw), -std::sin(pose.yaw));
    const glm::vec2 az(std::sin(pose.yaw), std::cos(pose.yaw));
    return pose.centre + ax * (local.x * pose.scale.x) + az * (local.y * pose.scale.y);
}

// Takes its corners in unscaled local units, because onGround applies the pose's scale; a caller
// that scaled them first would scale twice.
void drawBox(Canvas& canvas, const GroundProjection& projection, const GroundPose& pose, glm::vec2 from,
             glm::vec2 to, const engine::Colour& colour) {
    // Corners run round the perimeter. Swapping two neighbours would make the outline cross
    // itself.
    const glm::vec2 corners[4] = {projection.toWindow(onGround(pose, {from.x, from.y})),
                                  projection.toWindow(onGround(pose, {to.x, from.y})),
                                  projection.toWindow(onGround(pose, {to.x, to.y})),
                                  projection.toWindow(onGround(pose, {from.x, to.y}))};
    canvas.fillPolygon(corners, colour);
}

// Where a shape's label goes: just right of the shape on screen, so the label
// names it without covering it (a truck's name across the truck hides the truck).
glm::vec2 labelSpot(const GroundProjection& projection, const MapShape& shape) {
    const GroundPose pose = groundPose(shape);
    const glm::vec2 c = projection.toWindow(pose.centre);
    float right = c.x;
    if (shape.circle) {
        right +=
            std::abs(shape.size.x) * 0.5f * std::max(pose.scale.x, pose.scale.y) * projection.pixelsPerUnit();
    } else {
        const glm::vec2 h{shape.size.x * 0.5f, shape.size.y * 0.5f};
        for (const glm::vec2 corner : {glm::vec2{-h.x, -h.y}, glm::vec2{h.x, -h.y}, h, glm::vec2{-h.x, h.y}})
            right = std::max(right, projection.toWindow(onGround(pose, corner)).x);
    }
    return {right + 4.0f, c.y};
}

void drawShape(Canvas& canvas, const GroundProjection& projection, const MapShape& shape) {
    const engine::Colour& colour = shape.colour;
    const GroundPose pose = groundPose(shape);
    const float ppu = projection.pixelsPerUnit();
    if (shape.circle) {
        const glm::vec2 c = projection.toWindow(pose.centre);
        const float r = std::abs(shape.size.x) * 0.5f * std::max(pose.scale.x, pose.scale.y) * ppu;
        canvas.fillCircle(c, r, colour);
        if (colour.a < 1.0f) {
            const engine::Colour rim{colour.r, colour.g, colour.b, 1.0f};
            canvas.ring(c, r, std::max(2.0f, r * 0.08f), rim);
        }
        return;
    }
    const glm::vec2 half(std::abs(shape.size.x) * 0.5f, std::abs(shape.size.y) * 0.5f);
    drawBox(canvas, projection, pose, -half, half, colour);
    if (shape.vehicle) {
        // The windscreen: a dark band across the front, so the heading reads at a glance.
        drawBox(canvas, projection, pose, {-half.x * 0.8f, half.y * 0.45f}, {half.x * 0.8f, half.y * 0.8f},
                shade(colour, 0.35f));
    }
}

}  // namespace

void drawFrustum(Canvas& canvas, const GroundProjection& projection, const ViewPose& pose,
                 const engine::Colour& colour) {
    constexpr float kReach = 120.0f;
    // The field of view is vertical and in degrees; the horizontal tangent follows from the design
    // area's aspect ratio.
    const float tanY = std::tan(glm::radians(pose.fov) * 0.5f);
    const float tanX = tanY * engine::kDesignWidth / engine::kDesignHeight;
    // up × forward gives +x when looking along +z, the same right-hand side that onGround uses.
    const glm::vec3 f = pose.forward(), u = pose.up(), r = glm::cross(u, f);
    glm::vec2 ends[4];
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 ray = glm::normalize(f + r * (corners[i].x * tanX) + u * (corners[i].y * tanY));
        float t = kReach;
        // Only a ray that clearly descends is cut at the ground, which also avoids dividing by
        // almost zero. From a height of 10, a ray.y of -0.5 lands after 20 units, while -0.05
        // would need 200 and stops at 120.
        if (ray.y < -1e-3f) t = std::min(t, -pose.eye.y / ray.y);
        // An eye below the ground gives a negative distance; clamping keeps that end at the eye
        // instead of behind it.
        const glm::vec3 hit = pose.eye + ray * std::max(t, 0.0f);
        ends[i] = projection.toWindow({hit.x, hit.z});
    }
    const glm::vec2 eye = projection.toWindow({pose.eye.x, pose.eye.z});
    for (int i = 0; i < 4; ++i) {
        canvas.line(eye, ends[i], 1.5f, colour);
        canvas.line(ends[i], ends[(i + 1) % 4], 1.5f, colour);
    }
}

namespace {

void drawGuides(Canvas& canvas, const FlatMap& map, const GroundProjection& projection) {
    for (const MapGuide& g : map.guides) {
        switch (g.kind) {
            case MapGuide::Kind::Line:
                canvas.line(projection.toWindow(g.from), projection.toWindow(g.to), 2.0f, g.colour);
                break;
            case MapGuide::Kind::Ring:
                canvas.ring(projection.toWindow(g.from), g.radius * projection.pixelsPerUnit(), 2.0f,
                            g.colour);
                break;
            case MapGuide::Kind::Camera: {
                const ViewFrame& f = g.frame;
                const glm::vec2 half(f.height * engine::kDesignWidth / engine::kDesignHeight * 0.5f,
                                     f.height * 0.5f);
                const glm::vec2 a = projection.toWindow(f.centre - half),
                                b = projection.toWindow(f.centre + half);
                canvas.outlineRect(
                    Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)},
                    kCameraFrameColour, 2.0f);
                drawFrustum(canvas, projection, g.pose, fade(kCameraFrameColour, 0.8f));
                break;
            }
        }
    }
}

}  // namespace

// Only the height sets the scale: an area 1080 pixels high showing 54 units gives 20 pixels per
// unit. The floor of 0.01 keeps a zero view height from dividing by zero.
GroundProjection::GroundProjection(const Letterbox& letterbox, const ViewFrame& view)
    : screenCentre_(letterbox.area().centre()),
      viewCentre_(view.centre),
      pixelsPerUnit_(letterbox.area().h / std::max(view.height, 0.01f)) {}

GroundProjection::GroundProjection(glm::vec2 screenCentre, glm::vec2 viewCentre, float pixelsPerUnit,
                                   float upYaw)
    : screenCentre_(screenCentre),
      viewCentre_(viewCentre),
      pixelsPerUnit_(pixelsPerUnit),
      cos_(std::cos(upYaw)),
      sin_(std::sin(upYaw)) {}

glm::vec2 GroundProjection::toWindow(glm::vec2 ground) const {
    // Across and along the heading that points up: right of it is right on screen.
    const glm::vec2 d = ground - viewCentre_;
    const float across = d.x * cos_ - d.y * sin_;
    const float along = d.x * sin_ + d.y * cos_;
    return {screenCentre_.x + across * pixelsPerUnit_, screenCentre_.y - along * pixelsPerUnit_};
}

glm::vec2 GroundProjection::toGround(glm::vec2 window) const {
    const float across = (window.x - screenCentre_.x) / pixelsPerUnit_;
    const float along = -(window.y - screenCentre_.y) / pixelsPerUnit_;
    return {viewCentre_.x + across * cos_ + along * sin_, viewCentre_.y - across * sin_ + along * cos_};
}

float MapShape::reach() const {
    const float grow = std::max(std::abs(scale.x), std::abs(scale.y));
    if (circle) return std::abs(size.x) * 0.5f * grow;
    return glm::length(size) * 0.5f * grow;
}

void sortMap(FlatMap& map) {
    std::sort(map.shapes.begin(), map.shapes.end(), [](const MapShape& a, const MapShape& b) {
        return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
    });
}

void drawWorld(Canvas& canvas, const FlatMap& map, const GroundProjection& projection, const Rect& clip,
               float uiScale, bool labels) {
    // A shape wholly outside the clip draws no pixel: most of a level lies off the mini-map.
    const auto seen = [&](const MapShape& s) {
        const glm::vec2 c = projection.toWindow(s.centre);
        const float r = s.reach() * projection.pixelsPerUnit() * 1.1f + 4.0f;
        return c.x + r >= clip.x && c.x - r <= clip.right() && c.y + r >= clip.y && c.y - r <= clip.bottom();
    };
    for (const MapShape& s : map.shapes) {
        if (seen(s)) drawShape(canvas, projection, s);
    }
    // Labels after every shape, so a road drawn later never hides a truck's name.
    if (labels) {
        const int px = std::max(1, static_cast<int>(std::lround(kLabelPixels * uiScale)));
        for (const MapShape& s : map.shapes) {
            if (s.labelSize == 0) continue;
            const std::string_view text = map.labelOf(s);
            const glm::vec2 at = labelSpot(projection, s);
            canvas.text(text, at + glm::vec2(1.0f, 1.0f), px, kLabelShadow, TextAlign::Left);
            canvas.text(text, at, px, kLabelColour, TextAlign::Left);
        }
    }
    drawGuides(canvas, map, projection);
}

}  // namespace convoy::frontend
