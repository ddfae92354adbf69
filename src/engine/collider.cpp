/*
 * Works out where colliders lie on the ground plane and outlines them for debugging. Both shapes
 * start from one helper that gives the world centre, heading and axis scales, then add their own
 * extents. The guide drawing uses that same footprint, so it follows the object's present pose
 * rather than the shape last built for the simulation.
 */
#include "engine/collider.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/guide_drawer.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

namespace {
const Colour kTriggerColour{0.2f, 0.9f, 0.3f, 1.0f};
const Colour kSolidColour{0.3f, 0.6f, 1.0f, 1.0f};

// The shared part of a footprint: where the offset centre lies and how the
// object's scale stretches the ground plane's two axes.
Footprint placed(const Object& object, const glm::vec3& center, glm::vec2& scale) {
    const glm::mat4 m = object.transform().worldMatrix();
    // The lengths of the matrix's x and z columns are the world scales of those axes; the z scale
    // ends up in scale.y.
    scale = glm::vec2(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[2])));
    const glm::vec4 c = m * glm::vec4(center, 1.0f);
    Footprint f;
    f.centre = glm::vec2(c.x, c.z);
    f.yaw = groundYaw(object.transform().rotation());
    return f;
}
}  // namespace

PhysicsBody* Collider::attachedBody() const {
    for (const Object* o = &object(); o; o = o->parent()) {
        if (auto* body = o->getComponent<PhysicsBody>()) return body;
    }
    // Null marks a static collider.
    return nullptr;
}

void Collider::onDestroy() {
    // Any one of these marks is enough to need forgetting; a collider with none skips the call.
    if (fixture_ || staticBody_ || syncMark_ != 0) world().physics().forget(*this);
}

Footprint BoxCollider::footprint() const {
    glm::vec2 scale;
    Footprint f = placed(object(), center, scale);
    f.kind = Footprint::Kind::Box;
    // A size of -4 by 2 at scale 2 gives half extents 4 and 2.
    f.halfExtents = glm::vec2(std::abs(size.x) * 0.5f * scale.x, std::abs(size.z) * 0.5f * scale.y);
    return f;
}

Footprint CircleCollider::footprint() const {
    glm::vec2 scale;
    Footprint f = placed(object(), center, scale);
    f.kind = Footprint::Kind::Circle;
    // The larger scale wins, so the shape stays a circle: radius 0.5 scaled by 2 and 3 gives 1.5.
    const float r = std::abs(radius) * std::max(scale.x, scale.y);
    f.halfExtents = glm::vec2(r, r);
    return f;
}

void Collider::drawGuides(GuideDrawer& draw) {
    if (!enabledFlag) return;
    draw.setColour(trigger ? kTriggerColour : kSolidColour);
    const Footprint f = footprint();
    const float y = object().transform().position().y;
    if (f.kind == Footprint::Kind::Circle) {
        draw.wireSphere(glm::vec3(f.centre.x, y, f.centre.y), f.halfExtents.x);
        return;
    }
    // The object's own x and z axes on the ground plane, for a heading of yaw.
    const glm::vec2 ax(std::cos(f.yaw), -std::sin(f.yaw));
    const glm::vec2 az(std::sin(f.yaw), std::cos(f.yaw));
    const glm::vec2 hx = ax * f.halfExtents.x;
    const glm::vec2 hz = az * f.halfExtents.y;
    // Listed in order round the box, so joining each to the next, with the last wrapping to the
    // first, draws the four sides and no diagonal.
    const glm::vec2 corners[4] = {f.centre - hx - hz, f.centre + hx - hz, f.centre + hx + hz,
                                  f.centre - hx + hz};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2& a = corners[i];
        const glm::vec2& b = corners[(i + 1) % 4];
        draw.line(glm::vec3(a.x, y, a.y), glm::vec3(b.x, y, b.y));
    }
}

}  // namespace convoy::engine
