// The route follower on its own: which way is right, how hard it steers and
// pedals, when a waypoint counts as passed, and that it brakes at the end.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "autopilot/route_follower.hpp"

namespace convoy::autopilot {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const glm::vec2 kNorth{0.0f, 1.0f};  // +z: the way a truck at rest faces

TEST(AngleToRight, IsPositiveToTheRightSeenFromAbove) {
    const struct {
        glm::vec2 forward, direction;
        float angle;
    } cases[] = {
        {kNorth, {0, 5}, 0.0f},      {kNorth, {3, 0}, kPi / 2},  // +x is to the right of +z
        {kNorth, {-3, 0}, -kPi / 2}, {kNorth, {1, 1}, kPi / 4},
        {{1, 0}, {0, -2}, kPi / 2},                                // facing +x, right is -z
        {{1, 0}, {0, 2}, -kPi / 2},  {{0, -1}, {-1, 0}, kPi / 2},  // facing -z, right is -x
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(angleToRight(c.forward, c.direction), c.angle, 1e-5f)
            << "forward (" << c.forward.x << ", " << c.forward.y << ") to (" << c.direction.x << ", "
            << c.direction.y << ")";
    }
    EXPECT_NEAR(std::fabs(angleToRight(kNorth, {0, -1})), kPi, 1e-5f);
}

TEST(RouteFollower, SteersTowardTheNextWaypointInProportionUpToFullLock) {
    RouteFollower::Tuning tuning;
    const float t = std::tan(0.3f);
    const struct {
        glm::vec2 waypoint;
        float steer;
    } cases[] = {
        {{0, 30}, 0.0f},
        {{30 * t, 30}, 0.3f / tuning.fullLockAngle},
        {{-30 * t, 30}, -0.3f / tuning.fullLockAngle},
        {{30, 1}, 1.0f},  // well past the full-lock angle
        {{-30, 1}, -1.0f},
        {{10, -30}, 1.0f},  // behind and to the right: turn right
    };
    for (const auto& c : cases) {
        RouteFollower follower({c.waypoint}, tuning);
        EXPECT_NEAR(follower.drive({0, 0}, kNorth, 0.0f).steer, c.steer, 1e-4f)
            << "waypoint (" << c.waypoint.x << ", " << c.waypoint.y << ")";
    }
}

TEST(RouteFollower, PedalsTowardCruiseSpeedOnAStraight) {
    const std::vector<glm::vec2> straight = {{0, 200}, {0, 400}};
    RouteFollower::Tuning tuning;
    RouteFollower follower(straight, tuning);
    const DriveCommand fromRest = follower.drive({0, 0}, kNorth, 0.0f);
    EXPECT_EQ(fromRest.throttle, 1.0f);
    EXPECT_EQ(fromRest.brake, 0.0f);
    const DriveCommand atCruise = follower.drive({0, 0}, kNorth, tuning.cruiseSpeed + 1.0f);
    EXPECT_EQ(atCruise.throttle, 0.0f);  // a little fast: coasts
    EXPECT_EQ(atCruise.brake, 0.0f);
    const DriveCommand tooFast = follower.drive({0, 0}, kNorth, tuning.cruiseSpeed + 6.0f);
    EXPECT_EQ(tooFast.throttle, 0.0f);
    EXPECT_GT(tooFast.brake, 0.0f);
}

TEST(RouteFollower, SlowsForASharpTurnAndForTheLastWaypoint) {
    RouteFollower::Tuning tuning;
    const float speed = tuning.cornerSpeed + 3.0f;
    // Straight ahead at that speed it keeps going...
    EXPECT_EQ(RouteFollower({{0, 100}, {0, 200}}, tuning).drive({0, 0}, kNorth, speed).brake, 0.0f);
    // ...but not into a right angle,
    EXPECT_GT(RouteFollower({{50, 0}, {100, 0}}, tuning).drive({0, 0}, kNorth, speed).brake, 0.0f);
    // nor toward the end of the route, while the same point with more route after it is fine.
    EXPECT_GT(RouteFollower({{0, 6}}, tuning).drive({0, 0}, kNorth, speed).brake, 0.0f);
    EXPECT_EQ(RouteFollower({{0, 6}, {0, 100}}, tuning).drive({0, 0}, kNorth, speed).brake, 0.0f);
}

TEST(RouteFollower, PassesAWaypointWithinReachOrDrivenBeyond) {
    RouteFollower::Tuning tuning;
    RouteFollower near({{0, tuning.reach - 0.5f}, {0, 50}}, tuning);
    near.drive({0, 0}, kNorth, 0.0f);
    EXPECT_EQ(near.nextWaypoint(), 1u);

    // The leg from the start (0, 0) to (5, 10); the truck goes wide of the waypoint.
    RouteFollower wide({{5, 10}, {5, 40}}, tuning);
    wide.drive({0, 0}, kNorth, 0.0f);
    EXPECT_EQ(wide.nextWaypoint(), 0u);
    wide.drive({8, 6}, kNorth, 5.0f);  // 5 m off, short of it along the leg
    EXPECT_EQ(wide.nextWaypoint(), 0u);
    wide.drive({2, 14}, kNorth, 5.0f);  // 5 m off, beyond it along the leg
    EXPECT_EQ(wide.nextWaypoint(), 1u);
    // The next leg starts at the passed waypoint, not at the truck.
    wide.drive({9, 30}, kNorth, 5.0f);  // beside (5, 40)'s leg, still short of it
    EXPECT_EQ(wide.nextWaypoint(), 1u);
}

TEST(RouteFollower, FinishesAtTheLastWaypointAndHoldsTheBrake) {
    RouteFollower follower({{0, 10}, {0, 20}});
    EXPECT_FALSE(follower.finished());
    follower.drive({0, 0}, kNorth, 0.0f);
    follower.drive({0, 12}, kNorth, 8.0f);
    EXPECT_FALSE(follower.finished());
    for (int i = 0; i < 2; ++i) {
        const DriveCommand c = follower.drive({0, 19}, kNorth, 3.0f);
        EXPECT_TRUE(follower.finished());
        EXPECT_EQ(c.throttle, 0.0f);
        EXPECT_EQ(c.brake, 1.0f);
        EXPECT_EQ(c.steer, 0.0f);
    }
    RouteFollower empty(std::vector<glm::vec2>{});
    EXPECT_TRUE(empty.finished());
    EXPECT_EQ(empty.drive({0, 0}, kNorth, 0.0f).brake, 1.0f);
}

// A truck that cannot turn tighter than a radius wider than the reach: the
// second waypoint lies at the centre of the circle it turns on once it heads
// there from the first, so it never comes within reach of it, and following by
// reach alone circles it for ever.
TEST(RouteFollower, ATruckWithAWideTurningCircleStillGetsRoundASharpCorner) {
    RouteFollower::Tuning tuning;
    RouteFollower follower({{0, 20}, {6.25f, 16}, {6.25f, 60}}, tuning);
    glm::vec2 position{0, 0};
    float heading = 0.0f;  // radians from +z toward +x
    const float speed = 5.0f;
    const float maxTurn = 0.8f;  // rad/s: a radius of 6.25 m at 5 m/s
    const float dt = 1.0f / 60.0f;
    int steps = 0;
    for (; steps < 60 * 120 && !follower.finished(); ++steps) {
        const glm::vec2 forward{std::sin(heading), std::cos(heading)};
        const DriveCommand c = follower.drive(position, forward, speed);
        heading += c.steer * maxTurn * dt;
        position += forward * speed * dt;
    }
    EXPECT_TRUE(follower.finished()) << "stuck before waypoint " << follower.nextWaypoint() << " at ("
                                     << position.x << ", " << position.y << ")";
    EXPECT_NEAR(position.x, 6.25f, tuning.reach + 2.0f);
}

}  // namespace
}  // namespace convoy::autopilot
