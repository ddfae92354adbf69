#include "driving/driving_wheel.hpp"

#include <algorithm>
#include <cmath>

#include "driving/driving_input.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

void SteeringWheel::setAngle(float degrees) {
    if (std::isnan(degrees)) return;
    // std::clamp needs its low bound at or below the high one, so a negative maxAngle is made
    // positive.
    const float limit = std::abs(maxAngle);
    angle_ = std::clamp(degrees, -limit, limit);
}

float SteeringWheel::steer() const {
    if (maxAngle == 0.0f) return 0.0f;
    return std::clamp(angle_ / std::abs(maxAngle), -1.0f, 1.0f);
}

bool SteeringWheel::shownWithItsButtons() const {
    if (!shownWith.wired()) return true;
    const engine::Object* with = shownWith.tryGet();
    return with && with->activeInHierarchy();
}

void SteeringWheel::update() {
    // Taken off the screen under the hand, it is let go, as a finger leaving it would be.
    if (!shownWithItsButtons()) grabbed_ = false;
    if (!grabbed_) {
        // The spring is the hand's feel, not game time: it returns while paused too.
        const float back = std::abs(returnRate) * static_cast<float>(world().time().unscaledDeltaTime());
        angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - back) : std::min(0.0f, angle_ + back);
    }
    auto* input = world().services().find<DrivingInput>();
    if (!input) return;
    if (input->mode() != MobileControlMode::SteeringWheel || !shownWithItsButtons()) {
        input->release(*this);
        return;
    }
    input->hold(*this, DrivingCommand{0.0f, 0.0f, steer()}, world().time().frameCount());
}

void SteeringWheel::onDestroy() {
    if (auto* input = world().services().find<DrivingInput>()) input->release(*this);
}

}  // namespace convoy::driving
