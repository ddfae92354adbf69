#pragma once
// A top-down truck on its object's PhysicsBody. At each fixed step it turns its
// inputs into motion: throttle drives it along its heading with a pull that
// fades toward `topSpeed`; releasing the gas lets the engine hold it back
// (`engineBraking`); brake slows it and, once it is (nearly) stopped, reverses
// it up to `reverseSpeed`; the road wheels follow the steering input at a rate
// (`steerRampSeconds` from centre to full lock, back to centre twice as fast),
// so a key press turns the truck in over a fraction of a second rather than at
// once; the turn rate grows with speed (none when stopped, mirrored in
// reverse) while the lock the driver dares eases off toward `steerAtTopSpeed`
// of it at top speed; grip takes away a share of the sideways speed each step
// so it goes where it points; drag slows it in proportion to its speed.
//
// The ground under it (`setSurface`) scales its top speed and its grip and adds
// rolling drag whenever it moves.
//
// The model works in accelerations, so a heavier truck drives the same; mass
// only matters when it meets something. Speeds and turn rates come out the same
// whatever the frame rate (fixed steps), which lets an autopilot plan on them.
//
// Inputs: its own (setInputs, held until changed), plus the player's
// DrivingInput when `playerControlled`. A frozen (kinematic) truck ignores both,
// and its wheels come back to centre.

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
    /// Share of `enginePower` available in reverse.
    static constexpr float kReversePowerShare = 0.6f;
    /// Share of `enginePower` still pulling at top speed: the pull fades toward it as the truck winds up.
    static constexpr float kPowerAtTopSpeed = 0.35f;
    /// The road wheels come back to centre this many times faster than they turn out.
    static constexpr float kCentreRateFactor = 2.0f;

    /// Its own inputs (autopilot, scripts): throttle 0..1, brake 0..1, steer -1..1; held until changed.
    void setInputs(float throttle, float brake, float steer);
    const DrivingCommand& ownInputs() const { return own_; }
    /// What the last fixed step was told, after combining and clamping (zero while frozen).
    const DrivingCommand& appliedInputs() const { return applied_; }
    /// Where the road wheels are now, -1..1: the steer input reached through the steering's ramp.
    float steering() const { return steering_; }

    /// Signed speed along its heading, m/s (negative in reverse).
    float forwardSpeed() const;
    /// Sideways speed toward its right, m/s.
    float lateralSpeed() const;
    /// Turn rate about +y, degrees per second, that full steer (wheels at full lock) gives at `speed` m/s.
    float fullLockRate(float speed) const;
    /// The pull of full throttle, m/s^2, at forward speed `speed` on the road.
    float pullAt(float speed) const;
    bool frozen() const;
    /// True while it is going backward or about to (brake held at a standstill): the reversing lights.
    bool reversing() const { return reversing_; }
    /// True while the brake slows it (not while the brake pedal reverses it): the brake lights.
    bool braking() const { return braking_; }

    /// The ground under the truck now (the road's neutral response until somebody sets one).
    void setSurface(const SurfaceResponse& surface) { surface_ = surface; }
    const SurfaceResponse& surface() const { return surface_; }

    void fixedUpdate(double dt) override;

    // Scene fields (the game's trucks get theirs from one table per truck, see docs/HANDLING.md)
    bool playerControlled = true;
    float topSpeed = 22.0f;          ///< m/s forward on the road
    float reverseSpeed = 6.0f;       ///< m/s backward
    float enginePower = 7.0f;        ///< m/s^2 at full throttle from rest
    float brakePower = 14.0f;        ///< m/s^2 at full brake
    float steerRate = 70.0f;         ///< degrees per second at full lock, at speed
    float grip = 0.85f;              ///< 0..1: share of the sideways speed taken away at each step
    float drag = 0.05f;              ///< 1/s: speed lost per second in proportion to speed
    float engineBraking = 0.8f;      ///< m/s^2 of slowing with neither pedal pressed, on top of drag
    float steerRampSeconds = 0.25f;  ///< seconds for the road wheels to go from centre to full lock
    float steerAtTopSpeed = 0.65f;   ///< share of the turn rate left at top speed

private:
    engine::PhysicsBody* body() const;
    DrivingCommand gather() const;
    void rampSteering(float wanted, float dt);

    DrivingCommand own_;
    DrivingCommand applied_;
    SurfaceResponse surface_;
    float steering_ = 0.0f;
    bool reversing_ = false;
    bool braking_ = false;
};

}  // namespace convoy::driving
