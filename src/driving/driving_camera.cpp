#include "driving/driving_camera.hpp"

#include <cmath>

#include "engine/physics_body.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

glm::vec3 DrivingCamera::aim() const {
    const engine::Object* t = target.tryGet();
    if (!t) return object().transform().position();
    const glm::vec3 at = t->transform().position();
    glm::vec3 velocity(0.0f);
    if (const auto* body = t->getComponent<engine::PhysicsBody>()) {
        velocity = body->linearVelocity();
    } else if (haveLast_ && world().time().deltaTime() > 0.0) {
        // A target without a body: its velocity from how far it went this frame.
        velocity = (at - lastTarget_) / static_cast<float>(world().time().deltaTime());
    }
    const glm::vec3 ahead = at + offset + velocity * lookAhead;
    return glm::vec3(ahead.x, height, ahead.z);
}

void DrivingCamera::snap() {
    object().transform().setPosition(aim());
    if (const engine::Object* t = target.tryGet()) {
        lastTarget_ = t->transform().position();
        haveLast_ = true;
    }
}

void DrivingCamera::start() {
    // An unwired target is a scene fault, reported once here rather than every frame.
    (void)target.get();
    snap();
}

void DrivingCamera::update() {
    const engine::Object* t = target.tryGet();
    if (!t) return;  // the truck is gone: hold the view
    const glm::vec3 goal = aim();
    const double dt = world().time().deltaTime();
    glm::vec3 next = goal;
    if (smoothing > 0.0f) {
        // Frame-rate independent easing: the same share of the gap closes per second.
        const float share = 1.0f - static_cast<float>(std::exp(-dt / smoothing));
        const glm::vec3 now = object().transform().position();
        next = now + (goal - now) * share;
        next.y = height;
    }
    object().transform().setPosition(next);
    lastTarget_ = t->transform().position();
    haveLast_ = true;
}

}  // namespace convoy::driving
