#include "game/utilities/moving_path.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object.hpp"
#include "engine/scene_fault.hpp"
#include "engine/world.hpp"
#include "game/utilities/steering.hpp"

namespace convoy::game {

void MovingPath::update() {
    const auto deltaTime = static_cast<float>(world().time().deltaTime());
    try {
        walk(deltaTime);
        faultReported_ = false;
    } catch (const engine::SceneFault& fault) {
        // A walker faults every frame until the scene changes; one line tells it all.
        if (!faultReported_) world().log().error(fault.what());
        faultReported_ = true;
    }
}

void MovingPath::walk(float deltaTime) {
    // Read afresh every frame: the walker keeps no copy of its path.
    const engine::RefArray<engine::Object>& waypoints = PathFollow->path_objs;
    if (waypoints.empty()) {
        throw engine::SceneFault(
            object().path(), std::string(kTypeName), "PathFollow",
            fmt::format("leads to {}, which has no waypoints", PathFollow->object().path()));
    }
    if (!waypoints.contains(currentWayPointID)) {
        throw engine::SceneFault(object().path(), std::string(kTypeName), "currentWayPointID",
                                 fmt::format("is {}, outside the {} waypoints of {}", currentWayPointID,
                                             waypoints.size(), PathFollow->object().path()));
    }

    engine::Transform& self = object().transform();
    const glm::vec3 target = waypoints[currentWayPointID]->transform().position();
    // Measured before the move: the walker takes the next waypoint in the frame
    // after the one that brought it within reach, so it cuts each corner a little.
    const float distance = glm::distance(target, self.position());

    self.setPosition(moveTowards(self.position(), target, speed * deltaTime));
    if (const auto look = lookRotation(target - self.position())) {
        const float fraction = std::clamp(rotationSpeed * deltaTime, 0.0f, 1.0f);
        self.setRotation(glm::normalize(glm::slerp(self.rotation(), *look, fraction)));
    }

    if (distance <= reachDisance) currentWayPointID += 1;
    if (currentWayPointID >= static_cast<std::int32_t>(waypoints.size())) currentWayPointID = 0;
}

}  // namespace convoy::game
