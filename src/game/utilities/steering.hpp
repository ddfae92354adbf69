#pragma once
// Steering helpers for scene decoration that walks: stepping towards a point
// and facing one. Forward is an object's +z, up is the world's +y.

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace convoy::game {

/// `from` moved by `maxDistance` towards `to`; a step that would reach or pass `to`
/// ends exactly on it, so a walker can stand on a waypoint and not jitter about it.
glm::vec3 moveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance);

/// The world orientation whose forward points along `direction`, upright with world up.
/// None for a zero direction or one (nearly) straight up or down: no heading follows
/// from those, and the caller keeps the orientation it has.
std::optional<glm::quat> lookRotation(const glm::vec3& direction);

}  // namespace convoy::game
