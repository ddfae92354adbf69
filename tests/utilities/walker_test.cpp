// Waypoint walkers: the order of the walking step (reach test on the distance
// before the move), looping, turning by a clamped fraction, and scene faults.

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "path_scene.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

using game::MovingPath;

// Runs MovingPath walkers along small paths frame by frame and checks their position, facing and
// waypoint index. Tests build a path with loadPath, add a walker with addWalker and then advance
// the world, whose scaled frame time drives both moving and turning. The walker heads for the
// waypoint its index names, and the index moves on when the distance before the move was at most
// 1. Facing is measured here as the angle between forward and the target; the cosine is clamped
// because rounding can push it past 1, where acos gives NaN. The target must not coincide with the
// walker's position.
float facingErrorDegrees(const MovingPath& walker, const glm::vec3& target) {
    const engine::Transform& t = walker.object().transform();
    const glm::vec3 toTarget = glm::normalize(target - t.position());
    const float cosine = glm::clamp(glm::dot(t.forward(), toTarget), -1.0f, 1.0f);
    return glm::degrees(std::acos(cosine));
}

// ---------------------------------------------------------------------------
// Looping along a path, sampled every frame.

TEST(WalkerLoop, VisitsEveryWaypointInOrderAndStartsOverAfterTheLast) {
    // The third leg, from (6,0,6) back to the origin, is a diagonal of about 8.5 units, so the
    // loop also covers a direction off the axes.
    GameWorld game;
    const std::vector<glm::vec3> points{{0, 0, 0}, {6, 0, 0}, {6, 0, 6}};
    auto& path = loadPath(game.world, points);
    auto& walker = addWalker(game.world, &path, {0, 0, -4}, 4.0f);
    engine::Transform& body = walker.object().transform();
    // 4 units per second over 0.05 s makes 0.2 units a frame.
    const float step = 4.0f * 0.05f;

    // Begins with the starting index, so that entry i of the list should equal i modulo 3.
    std::vector<std::int32_t> visited{walker.currentWayPointID};
    // 400 frames allow up to 80 units of travel. The seven switches needed below take about 45
    // even along full legs: 4 + 6 + 6 + 8.5 + 6 + 6 + 8.5.
    for (int frame = 0; frame < 400; ++frame) {
        const glm::vec3 before = body.position();
        // Index and target are read before the frame runs: the frame may change the index, but its
        // move still goes to the old target.
        const std::int32_t heading = walker.currentWayPointID;
        const glm::vec3 target = points[static_cast<std::size_t>(heading)];
        const float distanceBefore = glm::distance(before, target);

        game.frames(1, 0.05);

        const glm::vec3 after = body.position();
        // Every frame moves one step straight at the target, or onto it when closer.
        EXPECT_NEAR(glm::distance(before, after), std::min(step, distanceBefore), 1e-4f) << "frame " << frame;
        EXPECT_NEAR(glm::distance(after, target), std::max(0.0f, distanceBefore - step), 1e-4f)
            << "frame " << frame;
        // The switch follows the distance measured before this frame's move.
        const bool switched = walker.currentWayPointID != heading;
        // Checked in both directions: a switch may not come early, and it may not be missed once
        // the distance is 1 or less.
        EXPECT_EQ(switched, distanceBefore <= 1.0f) << "frame " << frame << ", distance " << distanceBefore;
        if (switched) visited.push_back(walker.currentWayPointID);
    }
    // Eight visits cover two full rounds and the start of a third. Without this, a walker that
    // never switched would pass the order check with its single entry.
    ASSERT_GE(visited.size(), 8u);
    for (std::size_t i = 0; i < visited.size(); ++i) {
        EXPECT_EQ(visited[i], static_cast<std::int32_t>(i % 3)) << "visit " << i;
    }
    EXPECT_EQ(game.log.errorCount(), 0u);
}

// ---------------------------------------------------------------------------
// When the switch happens relative to coming within reach.

struct ReachCase {
    std::string name;
    float startDistance;  // from waypoint A along -x; B lies off to +z
    float speed;
    double frame;
    std::vector<std::int32_t> indexAfter;   // after each frame
    // Includes the frame that switches, since that frame still moves towards A.
    std::vector<float> distanceFromAAfter;  // after each frame, still on A's line
};

class WalkerReach : public ::testing::TestWithParam<ReachCase> {};

// The walker comes in along x while B lies 20 units along z. Any move towards B therefore shows up
// as a z other than 0, apart from the progress towards A.
TEST_P(WalkerReach, SwitchesInTheFrameWhoseStartingDistanceIsWithinReach) {
    const ReachCase& c = GetParam();
    GameWorld game;
    const glm::vec3 a{0, 0, 0};
    auto& path = loadPath(game.world, std::vector<glm::vec3>{a, {0, 0, 20}});
    auto& walker = addWalker(game.world, &path, {-c.startDistance, 0, 0}, c.speed);
    // The length of indexAfter sets the number of frames, so distanceFromAAfter needs at least as
    // many entries.
    for (std::size_t i = 0; i < c.indexAfter.size(); ++i) {
        game.frames(1, c.frame);
        const glm::vec3 at = walker.object().transform().position();
        EXPECT_EQ(walker.currentWayPointID, c.indexAfter[i]) << "frame " << i;
        EXPECT_NEAR(at.x, -c.distanceFromAAfter[i], 1e-5f) << "frame " << i;
        EXPECT_NEAR(at.z, 0.0f, 1e-5f) << "frame " << i << ": moved towards the new waypoint too early";
    }
}

// In the first case frame one starts 1.25 away, out of reach, and ends at 0.75 with index 0; frame
// two starts at 0.75, switches to 1 and still moves on to 0.25. The last case starts at exactly 1,
// a value a float holds without rounding, so it tests that the limit itself is included.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkerReach,
    ::testing::Values(
        // Ends the first frame within reach, but the test used the distance before it.
        ReachCase{"ComesWithinReachThenSwitchesNextFrame", 1.25f, 1.0f, 0.5, {0, 1}, {0.75f, 0.25f}},
        ReachCase{"StartsWithinReachSwitchesInFirstFrame", 0.5f, 1.0f, 0.1, {1}, {0.4f}},
        ReachCase{"ExactlyAtReachCounts", 1.0f, 1.0f, 0.25, {1}, {0.75f}}),
    [](const auto& info) { return info.param.name; });

// A step of 10 x 0.1 = 1 unit meets a target only 0.3 away. The position is compared exactly, as
// the walker has to land on the waypoint itself and not merely near it. Since 0.3 is within reach,
// the index moves on in the same frame.
TEST(WalkerStep, AStepThatWouldPassTheTargetEndsOnItAndKeepsTheOrientation) {
    GameWorld game;
    const glm::vec3 a{1.5f, 0.25f, -2.0f};
    auto& path = loadPath(game.world, std::vector<glm::vec3>{a, {10, 0, 10}});
    auto& walker = addWalker(game.world, &path, a + glm::vec3(0.3f, 0, 0), 10.0f);
    const glm::quat tilted = glm::angleAxis(glm::radians(40.0f), glm::normalize(glm::vec3(1, 2, 0)));
    walker.object().transform().setRotation(tilted);

    game.frames(1, 0.1);

    EXPECT_EQ(walker.object().transform().position(), a);
    // Standing on the target gives no direction to look in: the walker keeps its pose.
    const glm::quat now = walker.object().transform().rotation();
    // The absolute value is taken because q and -q describe the same orientation.
    EXPECT_NEAR(std::abs(glm::dot(now, tilted)), 1.0f, 1e-6f);
    EXPECT_EQ(walker.currentWayPointID, 1);
    EXPECT_EQ(game.log.errorCount(), 0u);
}

// Straight above or below gives no heading with world up: the walker keeps its
// pose rather than snapping to a degenerate one.
class WalkerVertical : public ::testing::TestWithParam<float> {};

// The waypoint shares the walker's x and z and differs by 5 in height. Movement goes on although
// turning does not: three frames of 1/60 s at speed 1 give 0.05 units up or down.
TEST_P(WalkerVertical, KeepsItsOrientationWhenTheWaypointIsStraightAboveOrBelow) {
    GameWorld game;
    auto& path = loadPath(game.world, std::vector<glm::vec3>{{2, GetParam(), 1}});
    auto& walker = addWalker(game.world, &path, {2, 0, 1}, 1.0f);
    const glm::quat pose = glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0));
    walker.object().transform().setRotation(pose);
    game.frames(3);
    EXPECT_NEAR(std::abs(glm::dot(walker.object().transform().rotation(), pose)), 1.0f, 1e-6f);
    EXPECT_NEAR(walker.object().transform().position().y, GetParam() > 0 ? 0.05f : -0.05f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WalkerVertical, ::testing::Values(5.0f, -5.0f), [](const auto& info) {
    return info.param > 0 ? std::string("Above") : std::string("Below");
});

// ---------------------------------------------------------------------------
// A walker with speed 0 stays put, turns, and moves its index on by one a frame
// while its waypoint lies within reach.

struct StillCase {
    std::string name;
    std::vector<glm::vec3> points;
    std::vector<std::int32_t> indexAfter;  // after each frame
};

class WalkerStill : public ::testing::TestWithParam<StillCase> {};

// With speed 0 the distances never change, so the index sequence follows from the points alone. At
// most one waypoint is passed in a frame, even when the next is also within reach.
TEST_P(WalkerStill, AdvancesOncePerFrameWhileWithinReach) {
    const StillCase& c = GetParam();
    GameWorld game;
    auto& path = loadPath(game.world, c.points);
    const glm::vec3 start{0, 0, 0};
    auto& walker = addWalker(game.world, &path, start, 0.0f);
    for (std::size_t i = 0; i < c.indexAfter.size(); ++i) {
        game.frames(1, 0.02);
        EXPECT_EQ(walker.currentWayPointID, c.indexAfter[i]) << "frame " << i;
    }
    EXPECT_EQ(walker.object().transform().position(), start);
}

// In the first case the points at 0.5 and 0.8 are passed in one frame each, giving 1 and then 2.
// The point at 3 then holds the index, so the near fourth point is never considered. In the second
// case both points are near and the index wraps from 1 back to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkerStill,
    ::testing::Values(StillCase{"StopsOnFirstFarWaypoint",
                                {{0.5f, 0, 0}, {0, 0, 0.8f}, {3, 0, 0}, {0.2f, 0, 0}},
                                {1, 2, 2, 2, 2}},
                      StillCase{"AllNearCyclesEveryFrame", {{0.5f, 0, 0}, {0, 0, 0.7f}}, {1, 0, 1, 0, 1}},
                      StillCase{"FirstFarNeverAdvances", {{0, 0, 3}, {0.5f, 0, 0}}, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(WalkerStill, TurnsTowardsItsWaypointWithoutMoving) {
    GameWorld game;
    const glm::vec3 far{-3, 0, -3};
    auto& path = loadPath(game.world, std::vector<glm::vec3>{far});
    auto& walker = addWalker(game.world, &path, {0, 0, 0}, 0.0f);
    // An unturned walker looks along +z. The direction to (-3, 0, -3) has a cosine of about -0.707
    // with that, which is 135 degrees.
    EXPECT_NEAR(facingErrorDegrees(walker, far), 135.0f, 1e-3f);
    // At the default rate each frame closes a tenth of the angle, so 0.9 to the power of 200
    // leaves practically nothing.
    game.frames(200, 0.02);
    // The tolerance is wide because acos is coarse near 1: a rounding of 6e-8 in the cosine
    // already reads as about 0.02 degrees.
    EXPECT_NEAR(facingErrorDegrees(walker, far), 0.0f, 0.05f);
    EXPECT_EQ(walker.object().transform().position(), glm::vec3(0, 0, 0));
    // Turning keeps it upright: world up stays its up.
    const glm::vec3 up = walker.object().transform().rotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Turning: slerp by rotationSpeed x delta, limited to 0..1.

struct TurnCase {
    std::string name;
    std::optional<float> rotationSpeed;  // none: the walker's own rate, 5 unless a scene sets one
    double frame;
    float remainingDegrees;  // angle left to the target after one frame
};

class WalkerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(WalkerTurn, TurnsByTheClampedFractionOfTheRemainingAngle) {
    const TurnCase& c = GetParam();
    GameWorld game;
    const glm::vec3 target{10, 0, 0};  // a quarter turn to the right of the walker's +z
    auto& path = loadPath(game.world, std::vector<glm::vec3>{target});
    auto& walker = addWalker(game.world, &path, {0, 0, 0}, 0.0f);
    // Set before the first frame, because only one frame is run and measured.
    if (c.rotationSpeed) walker.rotationSpeed = *c.rotationSpeed;
    game.frames(1, c.frame);
    EXPECT_NEAR(facingErrorDegrees(walker, target), c.remainingDegrees, 1e-2f);
}

// The remaining angle is 90 x (1 - f), with f = rate x frame limited to 0..1. For the default rate
// of 5, 5 x 0.02 = 0.1 leaves 81 degrees, while 5 x 0.25 = 1.25 is cut to 1 and leaves 0. A rate
// of 2 gives 0.5 and leaves 45; -3 gives -0.75, is raised to 0 and leaves all 90, so the walker
// does not turn away.
INSTANTIATE_TEST_SUITE_P(Cases, WalkerTurn,
                         ::testing::Values(TurnCase{"DefaultRateAtFiftyHertzTurnsATenth", std::nullopt, 0.02,
                                                    81.0f},
                                           TurnCase{"FractionAboveOneFacesAtOnce", std::nullopt, 0.25, 0.0f},
                                           TurnCase{"ExactlyOneFacesAtOnce", 4.0f, 0.25, 0.0f},
                                           TurnCase{"HalfTurnsHalfway", 2.0f, 0.25, 45.0f},
                                           TurnCase{"ZeroRateDoesNotTurn", 0.0f, 0.25, 90.0f},
                                           TurnCase{"NegativeRateDoesNotTurn", -3.0f, 0.25, 90.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(WalkerTime, StandsStillAtTimeScaleZero) {
    GameWorld game;
    auto& path = loadPath(game.world, std::vector<glm::vec3>{{0, 0, 0}, {5, 0, 5}});
    const glm::vec3 start{0, 0, -5};
    auto& walker = addWalker(game.world, &path, start, 3.0f);
    const glm::quat pose = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
    walker.object().transform().setRotation(pose);

    game.world.time().setTimeScale(0.0);
    game.frames(30);
    EXPECT_EQ(walker.object().transform().position(), start);
    EXPECT_NEAR(std::abs(glm::dot(walker.object().transform().rotation(), pose)), 1.0f, 1e-6f);
    EXPECT_EQ(walker.currentWayPointID, 0);

    game.world.time().setTimeScale(1.0);
    // One frame at full scale moves 3/60 = 0.05 units: the 30 held frames are not made up for.
    game.frames(1);
    EXPECT_NEAR(glm::distance(walker.object().transform().position(), start), 3.0f / 60.0f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Scene faults: the walker stands still and says so once.

struct FaultCase {
    std::string name;
    std::vector<glm::vec3> points;
    // When false, the walker gets a null path although a valid one is loaded, so the fault lies in
    // the reference alone.
    bool wirePath;
    std::int32_t index;
    std::string field;  // named in the error line
};

class WalkerFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WalkerFault, StandsStillAndLogsOneErrorLine) {
    const FaultCase& c = GetParam();
    GameWorld game;
    auto& path = loadPath(game.world, c.points);
    const glm::vec3 start{0, 0, -5};
    auto& walker = addWalker(game.world, c.wirePath ? &path : nullptr, start, 3.0f, c.index);

    game.frames(20);

    EXPECT_EQ(walker.object().transform().position(), start);
    // Twenty faulty frames may add only one error. The check has to stop the test on failure,
    // because front() below needs at least one line.
    ASSERT_EQ(game.log.errorCount(), 1u);
    const std::string& line = game.log.lines().front().text;
    EXPECT_NE(line.find("/Walker"), std::string::npos) << line;
    // The quotes are part of the search, so the field has to be named in full and not just occur
    // inside a longer word.
    EXPECT_NE(line.find("'" + c.field + "'"), std::string::npos) << line;
}

// Index 2 with two waypoints is the first value past the end, as 0 and 1 are valid.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalkerFault,
    ::testing::Values(FaultCase{"EmptyPath", {}, true, 0, "PathFollow"},
                      FaultCase{"IndexPastTheEnd", {{0, 0, 0}, {1, 0, 0}}, true, 2, "currentWayPointID"},
                      FaultCase{"NegativeIndex", {{0, 0, 0}}, true, -1, "currentWayPointID"},
                      FaultCase{"UnwiredPath", {{0, 0, 0}}, false, 0, "PathFollow"}),
    [](const auto& info) { return info.param.name; });

// Index 7 on a path of two waypoints is faulty for five frames and reported once. A valid index
// gets the walker moving again and also ends that fault, so index 9 counts as a new one: ten
// faulty frames give two error lines in all.
TEST(WalkerFault, WalksOnOnceTheSceneIsPutRightAndReportsAFreshFaultAgain) {
    GameWorld game;
    auto& path = loadPath(game.world, std::vector<glm::vec3>{{0, 0, 0}, {4, 0, 0}});
    const glm::vec3 start{0, 0, -5};
    auto& walker = addWalker(game.world, &path, start, 3.0f, 7);
    game.frames(5);
    EXPECT_EQ(walker.object().transform().position(), start);

    walker.currentWayPointID = 0;
    game.frames(1);
    EXPECT_NEAR(glm::distance(walker.object().transform().position(), start), 3.0f / 60.0f, 1e-5f);

    walker.currentWayPointID = 9;
    game.frames(5);
    EXPECT_EQ(game.log.errorCount(), 2u);
}

}  // namespace
}  // namespace convoy::testing
