#pragma once
// What the player's hands say to the driven truck, whichever way they say it:
// the on-screen driving buttons, the steering wheel, the keyboard or gamepad,
// or the autopilot. Player-controlled vehicles read it every fixed step.

namespace convoy::platform {

enum class MobileControlMode { TouchPedals, SteeringWheel };

struct DrivingInput {
    float throttle = 0.0f;  ///< 0..1
    float brake = 0.0f;     ///< 0..1
    float steer = 0.0f;     ///< -1 (left) .. 1 (right)
    MobileControlMode mode = MobileControlMode::TouchPedals;
};

}  // namespace convoy::platform
