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
    // A driver dares less lock the faster the truck goes.
    const float atTop = std::clamp(steerAtTopSpeed, 0.0f, 1.0f);
    const float ease = 1.0f - (1.0f - atTop) * std::clamp(topSpeed > 0.0f ? a / topSpeed : 1.0f, 0.0f, 1.0f);
    // Reversing turns the other way round, as a real truck does.
    return steerRate * build * ease * sign(speed);
}

float VehicleController::pullAt(float speed) const {
    const float r = std::clamp(topSpeed > 0.0f ? speed / topSpeed : 1.0f, 0.0f, 1.0f);
    // Strong from rest and through the gears, winding out toward the top: a truck reaches cruising
    // speed briskly and top speed only slowly.
    return std::max(0.0f, enginePower) * (1.0f - (1.0f - kPowerAtTopSpeed) * r * r * r);
}

void VehicleController::rampSteering(float wanted, float dt) {
    if (steerRampSeconds <= 0.0f) {
        steering_ = wanted;
        return;
    }
    const float delta = wanted - steering_;
    const bool toCentre = steering_ != 0.0f && sign(delta) == -sign(steering_);
    const float step = dt / steerRampSeconds * (toCentre ? kCentreRateFactor : 1.0f);
    // Never past zero at the centring rate: from there it turns out at its own rate.
    float next = steering_ + std::clamp(delta, -step, step);
    if (toCentre && sign(next) == -sign(steering_)) next = 0.0f;
    steering_ = std::clamp(next, -1.0f, 1.0f);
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
    const float dt = static_cast<float>(step);
    engine::PhysicsBody* b = body();
    if (!b || !b->simulated() || b->isKinematic()) {
        applied_ = DrivingCommand{};
        braking_ = reversing_ = false;
        rampSteering(0.0f, dt);
        return;
    }
    const DrivingCommand in = gather();
    applied_ = in;
    rampSteering(in.steer, dt);

    const Axes axes = groundAxes(object());
    const glm::vec3 v = b->linearVelocity();
    const float vf = glm::dot(v, axes.forward);
    const float vl = glm::dot(v, axes.right);
    const float m = b->simulatedMass();
    const float dragRate = std::max(0.0f, drag);
    // Soft ground holds the truck back whatever the pedals do.
    const float rolling = std::max(0.0f, surface_.extraRollingDrag);

    // Tyres: most of the sideways slide goes at once, so the truck follows its nose.
    b->applyImpulseAtCenter(axes.right * (-std::clamp(grip * surface_.gripScale, 0.0f, 1.0f) * vl * m));
    const float scale = std::max(0.0f, surface_.topSpeedScale);
    const float top = std::max(0.0f, topSpeed) * scale;
    const float back = std::max(0.0f, reverseSpeed) * scale;

    // Drive `net` m/s^2 along `direction` (+1 forward, -1 backward) up to `limit` m/s that way;
    // a net below zero (soft ground stronger than the engine) only slows it.
    const auto drive = [&](float net, float direction, float limit) {
        if (net <= 0.0f) return stopping(-net, vf, dragRate, dt);
        const float room = (limit - direction * vf) / dt + dragRate * direction * vf;
        return direction * std::max(0.0f, std::min(net, room));
    };

    float accel = -dragRate * vf;
    braking_ = false;
    reversing_ = vf < -kStopSpeed;
    if (in.throttle > 0.0f && in.brake > 0.0f) {
        // Both pedals: stand on the brake and stay stopped.
        accel += stopping(brakePower * in.brake + rolling, vf, dragRate, dt);
        braking_ = true;
    } else if (in.throttle > 0.0f) {
        if (vf < -kStopSpeed) {
            accel += stopping(brakePower * in.throttle + rolling, vf, dragRate, dt);
            braking_ = true;
        } else {
            accel += drive(pullAt(vf) * in.throttle - rolling, 1.0f, top);
        }
    } else if (in.brake > 0.0f) {
        if (vf > kStopSpeed) {
            accel += stopping(brakePower * in.brake + rolling, vf, dragRate, dt);
            braking_ = true;
        } else {
            accel += drive(enginePower * kReversePowerShare * in.brake - rolling, -1.0f, back);
            reversing_ = true;
        }
    } else {
        // Off the gas the engine holds it back, in either direction.
        accel += stopping(std::max(0.0f, engineBraking) + rolling, vf, dragRate, dt);
    }
    b->applyForceAtCenter(axes.forward * (m * accel));

    b->setAngularVelocity(glm::radians(steering_ * fullLockRate(vf)));
}

}  // namespace convoy::driving
