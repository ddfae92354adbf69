#pragma once
// The on-screen steering wheel of steering-wheel mode. The frontend turns it by
// dragging (setAngle while grabbed); let go, it springs back to centre. Its angle
// over `maxAngle` is the steer it writes to the DrivingInput every frame while
// it is active and the mode is the steering wheel.

#include <string_view>

#include "engine/component.hpp"

namespace convoy::driving {

class SteeringWheel : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "SteeringWheel";

    void grab() { grabbed_ = true; }
    /// The wheel's turn in degrees, positive clockwise (steering right); kept within maxAngle.
    void setAngle(float degrees);
    void letGo() { grabbed_ = false; }
    bool grabbed() const { return grabbed_; }
    float angle() const { return angle_; }
    /// -1..1
    float steer() const;

    void update() override;
    void onDestroy() override;

    // Scene fields
    float maxAngle = 135.0f;    ///< degrees of wheel turn for full steer
    float returnRate = 540.0f;  ///< degrees per second it springs back once let go

private:
    bool grabbed_ = false;
    float angle_ = 0.0f;
};

}  // namespace convoy::driving
