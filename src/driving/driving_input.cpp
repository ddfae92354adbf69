#include "driving/driving_input.hpp"

#include <algorithm>
#include <cmath>

#include "engine/component.hpp"
#include "engine/object.hpp"

namespace convoy::driving {

namespace {
float within(float v, float lo, float hi) {
    return std::isnan(v) ? 0.0f : std::clamp(v, lo, hi);
}
}  // namespace

DrivingCommand DrivingCommand::clamped() const {
    return {within(throttle, 0.0f, 1.0f), within(brake, 0.0f, 1.0f), within(steer, -1.0f, 1.0f)};
}

void DrivingInput::hold(const engine::Component& source, const DrivingCommand& contribution,
                        std::uint64_t frame) {
    for (Held& h : held_) {
        if (h.source == &source && h.live.alive()) {
            h.contribution = contribution;
            h.frame = frame;
            return;
        }
    }
    // A dead entry may share the address of a new control: it is dropped here.
    std::erase_if(held_, [](const Held& h) { return !h.live.alive(); });
    held_.push_back(Held{&source, source.liveHandle(), contribution, frame});
}

void DrivingInput::release(const engine::Component& source) {
    std::erase_if(held_, [&](const Held& h) { return h.source == &source || !h.live.alive(); });
}

DrivingCommand DrivingInput::read(std::uint64_t frame) const {
    DrivingCommand sum = levels_;
    for (const Held& h : held_) {
        // Controls write after physics in their frame, so the last frame's hold is still fresh.
        if (!h.live.alive() || h.frame + 1 < frame) continue;
        if (!h.source->object().activeInHierarchy()) continue;
        sum = sum + h.contribution;
    }
    lastRead_ = sum.clamped();
    lastReadFrame_ = frame;
    return lastRead_;
}

}  // namespace convoy::driving
