#include "game/utilities/steering.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtx/norm.hpp>

namespace convoy::game {

namespace {
constexpr glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};
// Shorter than this (squared) a direction is noise from standing on the target.
constexpr float kMinDirectionLength2 = 1e-12f;
// The look-at basis normalises its right vector only above this squared length;
// below it (within about 0.2 degrees of vertical) the result would not be a rotation.
constexpr float kMinRightLength2 = 1e-5f;
}  // namespace

glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance) {
    const glm::vec3 offset = to - from;
    const float distance2 = glm::length2(offset);
    if (distance2 == 0.0f || (maxDistance >= 0.0f && distance2 <= maxDistance * maxDistance)) return to;
    return from + offset / std::sqrt(distance2) * maxDistance;
}

std::optional<glm::quat> lookRotation(const glm::vec3& direction) {
    if (glm::length2(direction) < kMinDirectionLength2) return std::nullopt;
    const glm::vec3 forward = glm::normalize(direction);
    if (glm::length2(glm::cross(kWorldUp, forward)) < kMinRightLength2) return std::nullopt;
    // The left-handed variant is the one that turns +z (our forward) onto the direction.
    return glm::normalize(glm::quatLookAtLH(forward, kWorldUp));
}

}  // namespace convoy::game
