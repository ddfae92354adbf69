#pragma once
// Steering along a route of waypoints on the ground plane, as a careful driver
// would: head for the next waypoint, move on once within reach or once past it
// (a truck whose turning circle is wider than the reach would otherwise circle
// a waypoint for ever), slow for sharp turns and for the end of the route, and
// stop at its last point.
// Pure geometry: it knows nothing of the world, so it is tested on its own.

#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

namespace convoy::autopilot {

struct DriveCommand {
    float throttle = 0.0f;  ///< 0..1
    float brake = 0.0f;     ///< 0..1
    float steer = 0.0f;     ///< -1 left .. 1 right
};

class RouteFollower {
public:
    struct Tuning {
        float reach = 4.0f;              ///< a waypoint counts as passed within this distance
        float cruiseSpeed = 11.0f;       ///< units per second on a straight
        float cornerSpeed = 5.0f;        ///< at a right-angle turn
        float fullLockAngle = 0.6f;      ///< radians off the heading that take full steering
        float stoppingDistance = 12.0f;  ///< starts slowing this far from the last waypoint
    };

    RouteFollower() = default;
    explicit RouteFollower(std::vector<glm::vec2> waypoints)
        : RouteFollower(std::move(waypoints), Tuning{}) {}
    RouteFollower(std::vector<glm::vec2> waypoints, Tuning tuning);

    /// The command for a truck at `position` facing `forward` (unit) at `speed`;
    /// moves on past waypoints already within reach or behind the truck, seen
    /// along the leg that leads to them (the first leg starts where the truck
    /// was at the first call).
    DriveCommand drive(glm::vec2 position, glm::vec2 forward, float speed);

    bool finished() const { return index_ >= waypoints_.size(); }
    std::size_t nextWaypoint() const { return index_; }
    const std::vector<glm::vec2>& waypoints() const { return waypoints_; }

private:
    std::vector<glm::vec2> waypoints_;
    Tuning tuning_;
    std::size_t index_ = 0;
    glm::vec2 legStart_{0.0f};
    bool started_ = false;
};

/// The signed angle (radians) from `forward` to `direction` on the ground plane
/// seen from above (x right, z up): positive when `direction` lies to the right.
float angleToRight(glm::vec2 forward, glm::vec2 direction);

}  // namespace convoy::autopilot
