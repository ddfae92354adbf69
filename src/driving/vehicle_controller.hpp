#pragma once
// A top-down truck on its object's PhysicsBody. At each fixed step it turns its
// inputs into motion: throttle drives it along its heading up to `topSpeed`;
// brake slows it and, once it is (nearly) stopped, reverses it up to
// `reverseSpeed`; steering turns it at a rate that grows with speed (none when
// stopped, mirrored in reverse, easing off near top speed); grip takes away a
// share of the sideways speed each step so it goes where it points; drag and
// rolling resistance slow it when nobody presses anything.
//
// The model works in accelerations, so a heavier truck drives the same; mass
// only matters when it meets something. Speeds and turn rates come out the same
// whatever the frame rate (fixed steps), which lets an autopilot plan on them.
//
// Inputs: its own (setInputs, held until changed), plus the player's
// DrivingInput when `playerControlled`. A frozen (kinematic) truck ignores both.

#include <string_view>

#include "driving/driving_input.hpp"
#include "driving/surface_response.hpp"
#include "engine/component.hpp"

namespace convoy::engine {
class PhysicsBody;
}

namespace convoy::driving {

class VehicleController : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "VehicleController";

    /// Below this forward speed (m/s) the truck counts as stopped: brake then reverses.
    static constexpr float kStopSpeed = 0.5f;
    /// Below this speed (m/s) steering has less than full effect, down to none at rest.
    static constexpr float kFullSteerSpeed = 5.0f;
    /// Share of the turn rate lost at top speed.
    static constexpr float kTopSpeedSteerEase = 0.35f;
    /// Share of `enginePower` available in reverse.
    static constexpr float kReversePowerShare = 0.6f;
    /// Deceleration (m/s^2) when neither pedal is pressed, on top of drag.
    static constexpr float kRollingResistance = 0.8f;

    /// Its own inputs (autopilot, scripts): throttle 0..1, brake 0..1, steer -1..1; held until changed.
    void setInputs(float throttle, float brake, float steer);
    const DrivingCommand& ownInputs() const { return own_; }
    /// What the last fixed step applied, after combining and clamping (zero while frozen).
    const DrivingCommand& appliedInputs() const { return applied_; }

    /// Signed speed along its heading, m/s (negative in reverse).
    float forwardSpeed() const;
    /// Sideways speed toward its right, m/s.
    float lateralSpeed() const;
    /// Turn rate about +y, degrees per second, that full steer gives at `speed` m/s.
    float fullLockRate(float speed) const;
    bool frozen() const;

    /// The ground under the truck now (the road's neutral response until somebody sets one).
    void setSurface(const SurfaceResponse& surface) { surface_ = surface; }
    const SurfaceResponse& surface() const { return surface_; }

    void fixedUpdate(double dt) override;

    // Scene fields
    bool playerControlled = true;
    float topSpeed = 22.0f;     ///< m/s forward
    float reverseSpeed = 6.0f;  ///< m/s backward
    float enginePower = 7.0f;   ///< m/s^2 at full throttle
    float brakePower = 14.0f;   ///< m/s^2 at full brake
    float steerRate = 70.0f;    ///< degrees per second at full steer, at speed
    float grip = 0.85f;         ///< 0..1: share of the sideways speed taken away at each step
    float drag = 0.15f;         ///< 1/s: speed lost per second in proportion to speed

private:
    engine::PhysicsBody* body() const;
    DrivingCommand gather() const;

    DrivingCommand own_;
    DrivingCommand applied_;
    SurfaceResponse surface_;
};

}  // namespace convoy::driving
