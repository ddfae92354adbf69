#include "autopilot/route_follower.hpp"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace convoy::autopilot {

float angleToRight(glm::vec2 forward, glm::vec2 direction) {
    // With x right and z up, a positive cross product turns counter-clockwise: to the left.
    const float cross = forward.x * direction.y - forward.y * direction.x;
    const float dot = glm::dot(forward, direction);
    return -std::atan2(cross, dot);
}

RouteFollower::RouteFollower(std::vector<glm::vec2> waypoints, Tuning tuning)
    : waypoints_(std::move(waypoints)), tuning_(tuning) {}

DriveCommand RouteFollower::drive(glm::vec2 position, glm::vec2 forward, float speed) {
    if (!started_) {
        legStart_ = position;
        started_ = true;
    }
    while (index_ < waypoints_.size()) {
        const glm::vec2 target = waypoints_[index_];
        const bool within = glm::distance(position, target) <= tuning_.reach;
        // Positive once the truck has crossed the line through the target at right angles to the
        // leg. On the first call legStart_ equals position, so only reach can count.
        const bool past = glm::dot(position - target, target - legStart_) > 0.0f;
        if (!within && !past) break;
        legStart_ = target;
        ++index_;
    }
    if (finished()) return DriveCommand{0.0f, 1.0f, 0.0f};

    const glm::vec2 toTarget = waypoints_[index_] - position;
    const float angle = angleToRight(forward, toTarget);
    DriveCommand command;
    command.steer = std::clamp(angle / tuning_.fullLockAngle, -1.0f, 1.0f);

    // Slow for the turn ahead: the sharper it is, the closer to corner speed.
    const float turn = std::min(std::fabs(angle), 1.5708f) / 1.5708f;
    // With the default tuning, 45 degrees off gives turn 0.5 and a target of 8.
    float target = tuning_.cruiseSpeed + (tuning_.cornerSpeed - tuning_.cruiseSpeed) * turn;
    if (index_ + 1 == waypoints_.size()) {
        const float remaining = glm::length(toTarget);
        // With 6 units left the default cap is 5.5; the floor of 2 keeps the truck rolling to the
        // end.
        target = std::min(target, std::max(2.0f, tuning_.cruiseSpeed * remaining / tuning_.stoppingDistance));
    }
    if (speed < target) {
        command.throttle = std::clamp((target - speed) / 2.0f, 0.3f, 1.0f);
    } else if (speed > target + 1.5f) {
        command.brake = std::clamp((speed - target) / 4.0f, 0.2f, 1.0f);
    }
    return command;
}

}  // namespace convoy::autopilot
