#include "driving/vehicle_controller.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

namespace {
struct Axes {
    glm::vec3 forward;
    glm::vec3 right;
};

// The heading on the ground plane, whatever tilt the object has.
Axes groundAxes(const engine::Object& object) {
    const float yaw = engine::groundYaw(object.transform().rotation());
    return {glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)), glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw))};
}

float sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// An acceleration of up to `rate` toward standing still that, with drag, never
// carries the speed past zero within the step.
float stopping(float rate, float speed, float drag, float dt) {
    const float room = std::max(0.0f, std::abs(speed) / dt - drag * std::abs(speed));
    return -sign(speed) * std::min(rate, room);
}
}  // namespace

void VehicleController::setInputs(float throttle, float brake, float steer) {
    own_ = {throttle, brake, steer};
}

engine::PhysicsBody* VehicleController::body() const {
    return object().getComponent<engine::PhysicsBody>();
}

bool VehicleController::frozen() const {
    const engine::PhysicsBody* b = body();
    return b && b->isKinematic();
}

float VehicleController::forwardSpeed() const {
    const engine::PhysicsBody* b = body();
    return b ? glm::dot(b->linearVelocity(), groundAxes(object()).forward) : 0.0f;
}

float VehicleController::lateralSpeed() const {
    const engine::PhysicsBody* b = body();
    return b ? glm::dot(b->linearVelocity(), groundAxes(object()).right) : 0.0f;
}

float VehicleController::fullLockRate(float speed) const {
    const float a = std::abs(speed);
    const float build = std::clamp(a / kFullSteerSpeed, 0.0f, 1.0f);
    const float ease =
        1.0f - kTopSpeedSteerEase * std::clamp(topSpeed > 0.0f ? a / topSpeed : 1.0f, 0.0f, 1.0f);
    // Reversing turns the other way round, as a real truck does.
    return steerRate * build * ease * sign(speed);
}

DrivingCommand VehicleController::gather() const {
    DrivingCommand in = own_;
    if (playerControlled) {
        if (const auto* player = world().services().find<DrivingInput>()) {
            in = in + player->read(world().time().frameCount());
        }
    }
    return in.clamped();
}

void VehicleController::fixedUpdate(double step) {
    engine::PhysicsBody* b = body();
    if (!b || !b->simulated() || b->isKinematic()) {
        applied_ = DrivingCommand{};
        return;
    }
    const float dt = static_cast<float>(step);
    const DrivingCommand in = gather();
    applied_ = in;

    const Axes axes = groundAxes(object());
    const glm::vec3 v = b->linearVelocity();
    const float vf = glm::dot(v, axes.forward);
    const float vl = glm::dot(v, axes.right);
    const float m = b->simulatedMass();
    const float dragRate = std::max(0.0f, drag);

    // Tyres: most of the sideways slide goes at once, so the truck follows its nose.
    b->applyImpulseAtCenter(axes.right * (-std::clamp(grip * surface_.gripScale, 0.0f, 1.0f) * vl * m));
    const float top = std::max(0.0f, topSpeed) * std::max(0.0f, surface_.topSpeedScale);

    float accel = -dragRate * vf;
    if (in.throttle > 0.0f && in.brake > 0.0f) {
        // Both pedals: stand on the brake and stay stopped.
        accel += stopping(brakePower * in.brake, vf, dragRate, dt);
    } else if (in.throttle > 0.0f) {
        if (vf < -kStopSpeed) {
            accel += stopping(brakePower * in.throttle, vf, dragRate, dt);
        } else {
            // Full power up to top speed, and exactly top speed once there.
            const float toTop = (top - vf) / dt + dragRate * vf;
            accel += std::max(0.0f, std::min(enginePower * in.throttle, toTop));
        }
    } else if (in.brake > 0.0f) {
        if (vf > kStopSpeed) {
            accel += stopping(brakePower * in.brake, vf, dragRate, dt);
        } else {
            const float toTop = (std::max(0.0f, reverseSpeed) + vf) / dt - dragRate * vf;
            accel -= std::max(0.0f, std::min(enginePower * kReversePowerShare * in.brake, toTop));
        }
    } else {
        accel += stopping(kRollingResistance + std::max(0.0f, surface_.extraRollingDrag), vf, dragRate, dt);
    }
    b->applyForceAtCenter(axes.forward * (m * accel));

    b->setAngularVelocity(glm::radians(in.steer * fullLockRate(vf)));
}

}  // namespace convoy::driving
