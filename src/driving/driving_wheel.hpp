#pragma once
// The on-screen steering wheel of steering-wheel mode. The frontend turns it by
// dragging (setAngle while grabbed); let go, it springs back to centre. Its angle
// over `maxAngle` is the steer it writes to the DrivingInput every frame while
// it is active and the mode is the steering wheel.
//
// The missions hide and show the steering controls by the left and right
// buttons they hold; the wheel stands in their place and is on screen while
// `shownWith` (the left button) is, so it leaves with them in a cut scene.

#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"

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
    float maxAngle = 135.0f;                ///< degrees of wheel turn for full steer
    float returnRate = 540.0f;              ///< degrees per second it springs back once let go
    engine::Ref<engine::Object> shownWith;  ///< on screen while this is active; unwired: always

    /// Whether `shownWith` lets it be on screen now.
    bool shownWithItsButtons() const;

private:
    bool grabbed_ = false;
    float angle_ = 0.0f;
};

}  // namespace convoy::driving
