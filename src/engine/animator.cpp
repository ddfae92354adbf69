/*
 * Moves an object between its rest pose and an offset one as named booleans change. awake captures
 * the rest pose, setBool stores a value and makes that parameter the driving one, and update steps
 * progress toward 0 or 1, writing the transform only while progress changes.
 */
#include "engine/animator.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::engine {

void Animator::awake() {
    restPosition_ = object().transform().localPosition;
    restRotation_ = object().transform().localRotation;
    values_.assign(parameters.size(), false);
}

bool Animator::defines(std::string_view name) const {
    return std::find(parameters.begin(), parameters.end(), name) != parameters.end();
}

void Animator::setBool(std::string_view name, bool value) {
    // The parameter list can differ in length from the flags, for instance before awake; resizing
    // keeps the flags already set and starts new ones at false.
    if (values_.size() != parameters.size()) values_.resize(parameters.size(), false);
    auto it = std::find(parameters.begin(), parameters.end(), name);
    if (it == parameters.end()) {
        if (warned_.insert(std::string(name)).second) {
            world().log().error(fmt::format("Animator on {}: no parameter '{}'", object().path(), name));
        }
        return;
    }
    driving_ = static_cast<std::size_t>(it - parameters.begin());
    values_[driving_] = value;
}

bool Animator::getBool(std::string_view name) const {
    auto it = std::find(parameters.begin(), parameters.end(), name);
    if (it == parameters.end()) return false;
    const auto i = static_cast<std::size_t>(it - parameters.begin());
    return i < values_.size() && values_[i];
}

void Animator::update() {
    if (parameters.empty() || values_.empty()) return;
    const float target = values_[driving_ < values_.size() ? driving_ : 0] ? 1.0f : 0.0f;
    // Exact comparison works because the min and max below land on the target itself.
    if (progress_ == target) return;
    const float dt = static_cast<float>(world().time().deltaTime());
    // With a duration of 2, a 0.5 second frame adds 0.25; a duration of zero or less arrives in
    // one step.
    const float stepSize = duration > 0.0f ? dt / duration : 1.0f;
    progress_ =
        target > progress_ ? std::min(target, progress_ + stepSize) : std::max(target, progress_ - stepSize);
    applyPose();
}

void Animator::applyPose() {
    Transform& t = object().transform();
    // Computed from the rest pose, not the current one, so rounding errors don't build up.
    t.localPosition = restPosition_ + moveBy * progress_;
    const glm::vec3 r = glm::radians(turnBy);
    const glm::quat pose = restRotation_ * glm::quat(r);
    t.localRotation = glm::slerp(restRotation_, pose, progress_);
}

}  // namespace convoy::engine
