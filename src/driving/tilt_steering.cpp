#include "driving/tilt_steering.hpp"

#include <algorithm>
#include <cmath>

#include "driving/driving_input.hpp"
#include "engine/world.hpp"

namespace convoy::driving {

float TiltSteer::steerFor(float degrees, float zero, float fullTilt, float deadZone) {
    if (!std::isfinite(degrees) || !std::isfinite(zero)) return 0.0f;
    // A reading that went round past a half turn (held upside down) is the short way back.
    float from = std::remainder(degrees - zero, 360.0f);
    const float dead = std::max(0.0f, deadZone);
    const float full = std::max(std::abs(fullTilt), dead + 1.0f);
    const float beyond = std::max(0.0f, std::abs(from) - dead);
    return std::copysign(std::min(1.0f, beyond / (full - dead)), from);
}

void TiltSteer::update() {
    auto* input = world().services().find<DrivingInput>();
    if (!input) return;
    if (input->mode() != MobileControlMode::Tilt) {
        input->release(*this);
        return;
    }
    auto* sensor = world().services().find<TiltSensor>();
    if (!sensor) {
        input->release(*this);
        return;
    }
    sensor->want();
    const std::optional<float> tilt = sensor->reading();
    if (!tilt || sensor->access() == TiltSensor::Access::Refused) {
        input->release(*this);
        return;
    }
    // The way the phone is held when driving begins is straight ahead, for the whole level.
    if (!zero_) zero_ = *tilt;
    input->hold(*this, DrivingCommand{0.0f, 0.0f, steerFor(*tilt, *zero_, fullTilt, deadZone)},
                world().time().frameCount());
}

void TiltSteer::onDestroy() {
    if (auto* input = world().services().find<DrivingInput>()) input->release(*this);
}

}  // namespace convoy::driving
