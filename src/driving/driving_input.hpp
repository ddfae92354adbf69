#pragma once
// The player's driving input and the mobile control mode, as one service that
// every writer shares: the on-screen driving buttons and steering wheel, the
// keyboard or gamepad frontend and the autopilot write it; player-controlled
// vehicles read it at each fixed step. Games set the mode through
// `world.services().find<driving::DrivingInput>()`.
//
// Two kinds of writer:
//  - levels (keyboard, gamepad, autopilot) stay until changed;
//  - on-screen controls hold a contribution for a frame at a time and write it
//    every frame they are held. A contribution counts while it is fresh (written
//    in the frame read or the one before) and its control's object is active,
//    so a control that is switched off or goes stops counting at once.

#include <cstdint>
#include <vector>

#include "engine/liveness.hpp"

namespace convoy::engine {
class Component;
}

namespace convoy::driving {

/// How the touch screen steers: pedals with left and right buttons, or a wheel;
/// with Tilt the pedals stay and the phone's own turn steers.
enum class MobileControlMode { TouchPedals, SteeringWheel, Tilt };

/// What a vehicle is told: throttle 0..1, brake 0..1 (reverse once stopped),
/// steer -1..1 (positive toward the vehicle's right, its +x).
struct DrivingCommand {
    float throttle = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;

    /// Each part in its range; a part that is not a number counts as 0.
    DrivingCommand clamped() const;
    friend DrivingCommand operator+(const DrivingCommand& a, const DrivingCommand& b) {
        return {a.throttle + b.throttle, a.brake + b.brake, a.steer + b.steer};
    }
    friend bool operator==(const DrivingCommand&, const DrivingCommand&) = default;
};

class DrivingInput {
public:
    MobileControlMode mode() const { return mode_; }
    void setMode(MobileControlMode mode) { mode_ = mode; }

    /// Levels that stay until changed: the keyboard or gamepad frontend and the autopilot.
    void setLevels(const DrivingCommand& levels) { levels_ = levels; }
    const DrivingCommand& levels() const { return levels_; }

    /// `source`'s contribution during world frame `frame`; replaces its earlier one.
    void hold(const engine::Component& source, const DrivingCommand& contribution, std::uint64_t frame);
    /// Drops `source`'s contribution at once (pointer up, control gone).
    void release(const engine::Component& source);

    /// What player vehicles read during world frame `frame`: the levels plus every
    /// counting contribution, clamped.
    DrivingCommand read(std::uint64_t frame) const;
    /// The last read and the frame it was for (frame 0: none yet): a recording of a
    /// play keeps what the vehicles were actually told, whichever writer it came from.
    const DrivingCommand& lastRead() const { return lastRead_; }
    std::uint64_t lastReadFrame() const { return lastReadFrame_; }

private:
    struct Held {
        const engine::Component* source;
        engine::LiveHandle live;
        DrivingCommand contribution;
        std::uint64_t frame;
    };
    MobileControlMode mode_ = MobileControlMode::TouchPedals;
    DrivingCommand levels_;
    std::vector<Held> held_;
    mutable DrivingCommand lastRead_;
    mutable std::uint64_t lastReadFrame_ = 0;
};

}  // namespace convoy::driving
