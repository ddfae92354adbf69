// Path containers: the waypoint list a container holds once its scene is loaded,
// and the guides it draws for a debug view.

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/guide_drawer.hpp"
#include "path_scene.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

// Loads path containers the way a scene does and checks two results: the names held in path_objs
// and the calls drawGuides makes. Table rows give a tree of waypoints and an optional stored list.
// loadPath builds the whole tree, adds the container and the stored entries, and only then hands
// it all to the world, so collecting starts from finished children. Lists are compared by name
// through waypointNames, and drawings as lines of text through RecordingGuides, so order counts in
// both.
std::vector<std::string> waypointNames(const game::walkingpath& path) {
    std::vector<std::string> names;
    for (const auto& waypoint : path.path_objs) names.push_back(waypoint->name());
    return names;
}

// ---------------------------------------------------------------------------

struct CollectCase {
    std::string name;
    std::vector<WaypointNode> tree;
    // Left empty, loadPath pushes nothing into path_objs and the container has to fill the list
    // from the tree by itself.
    std::vector<std::string> stored;  // the list the scene wrote, if any
    std::vector<std::string> expected;
};

class PathWaypoints : public ::testing::TestWithParam<CollectCase> {};

TEST_P(PathWaypoints, HoldsTheListTheSceneWouldHaveStored) {
    const CollectCase& c = GetParam();
    GameWorld game;
    const auto& path = loadPath(game.world, c.tree, glm::vec3(0.0f), c.stored);
    EXPECT_EQ(waypointNames(path), c.expected);
}

// The expected order is depth first: A, then A1, A2 and its child A2a, and only then B. An
// inactive node takes its whole branch with it, so B1 is missing although it is active itself. A
// stored list is neither sorted nor completed: {"C", "A"} stays as it is, without B.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathWaypoints,
    ::testing::Values(CollectCase{"ChildrenInOrder", {{"A"}, {"B"}, {"C"}}, {}, {"A", "B", "C"}},
                      CollectCase{"InactiveChildLeftOut", {{"A"}, {"B", {}, false}, {"C"}}, {}, {"A", "C"}},
                      CollectCase{"EachBeforeItsChildren",
                                  {{"A", {}, true, {{"A1"}, {"A2", {}, true, {{"A2a"}}}}}, {"B"}},
                                  {},
                                  {"A", "A1", "A2", "A2a", "B"}},
                      CollectCase{"BelowAnInactiveChildLeftOut",
                                  {{"A"}, {"B", {}, false, {{"B1"}}}, {"C"}},
                                  {},
                                  {"A", "C"}},
                      CollectCase{"StoredListKept", {{"A"}, {"B"}, {"C"}}, {"C", "A"}, {"C", "A"}},
                      CollectCase{"NoChildrenNoWaypoints", {}, {}, {}}),
    [](const auto& info) { return info.param.name; });

// Adding the component to an inactive object leaves its list empty, as creation waits for
// activation. B is added after the component yet before activation, and stays out because it is
// inactive.
TEST(PathWaypoints, ContainerActivatedLaterCollectsWhenItIsCreated) {
    GameWorld game;
    engine::Object& root = game.world.createObject("Path");
    root.setActive(false);
    root.createChild("A");
    auto& path = root.addComponent<game::walkingpath>();
    root.createChild("B").setActive(false);
    EXPECT_TRUE(path.path_objs.empty());
    root.setActive(true);
    EXPECT_EQ(waypointNames(path), (std::vector<std::string>{"A"}));
}

// ---------------------------------------------------------------------------
// Guide drawing, recorded.

class RecordingGuides : public engine::GuideDrawer {
public:
    // The g format drops trailing zeros, so 1.0f is recorded as "1" and a radius of 0.3f as "0.3";
    // the expected lines depend on that.
    void setColour(const engine::Colour& c) override {
        calls.push_back(fmt::format("colour {:g} {:g} {:g} {:g}", c.r, c.g, c.b, c.a));
    }
    void line(const glm::vec3& from, const glm::vec3& to) override {
        calls.push_back(fmt::format("line {} -> {}", text(from), text(to)));
    }
    void wireSphere(const glm::vec3& centre, float radius) override {
        calls.push_back(fmt::format("sphere {} r{:g}", text(centre), radius));
    }
    // Compared as a whole, so an extra, missing or reordered call fails the case.
    std::vector<std::string> calls;

private:
    static std::string text(const glm::vec3& v) { return fmt::format("({:g},{:g},{:g})", v.x, v.y, v.z); }
};

struct GuideCase {
    std::string name;
    glm::vec3 origin;
    std::vector<WaypointNode> tree;
    std::vector<std::string> stored;
    std::optional<engine::Colour> colour;  // none: the container's own, white unless a scene sets one
    std::vector<std::string> expected;
};

class PathGuides : public ::testing::TestWithParam<GuideCase> {};

TEST_P(PathGuides, DrawsLinesBetweenWaypointsAndSpheresOnAllButTheFirst) {
    const GuideCase& c = GetParam();
    GameWorld game;
    auto& path = loadPath(game.world, c.tree, c.origin, c.stored);
    // Set after loading and before drawing. Rows without a colour leave the field alone and so
    // check its default.
    if (c.colour) path.rayColor = *c.colour;
    RecordingGuides guides;
    path.drawGuides(guides);
    EXPECT_EQ(guides.calls, c.expected);
}

constexpr std::nullopt_t kUnset = std::nullopt;

// A path of n waypoints gives one colour call and then a line and a sphere for each waypoint after
// the first: five calls for three waypoints, one call for a single waypoint. Positions add up
// through the parents: with the container at (10,0,-2), B is at (11,0,-2), and B1, one further
// along z from B, is at (11,0,-1).
INSTANTIATE_TEST_SUITE_P(
    Cases, PathGuides,
    ::testing::Values(
        GuideCase{"ThreeWaypointsNoClosingLine",
                  {0, 0, 0},
                  {{"A", {0, 0, 0}}, {"B", {4, 0, 0}}, {"C", {4, 0, 3}}},
                  {},
                  kUnset,
                  {"colour 1 1 1 1", "line (0,0,0) -> (4,0,0)", "sphere (4,0,0) r0.3",
                   "line (4,0,0) -> (4,0,3)", "sphere (4,0,3) r0.3"}},
        GuideCase{"OneWaypointDrawsNothing", {0, 0, 0}, {{"A", {2, 0, 2}}}, {}, kUnset, {"colour 1 1 1 1"}},
        GuideCase{"EmptyPathOnlySetsTheColour",
                  {0, 0, 0},
                  {},
                  {},
                  engine::Colour{0, 1, 0, 0.5f},
                  {"colour 0 1 0 0.5"}},
        GuideCase{"WorldPositionsOfAMovedContainer",
                  {10, 0, -2},
                  {{"A", {0, 0, 0}}, {"B", {1, 0, 0}, true, {{"B1", {0, 0, 1}}}}},
                  {},
                  engine::Colour{1, 0, 0, 1},
                  {"colour 1 0 0 1", "line (10,0,-2) -> (11,0,-2)", "sphere (11,0,-2) r0.3",
                   "line (11,0,-2) -> (11,0,-1)", "sphere (11,0,-1) r0.3"}},
        GuideCase{"TheStoredListIsTheOneDrawn",
                  {0, 0, 0},
                  {{"A", {0, 0, 0}}, {"B", {4, 0, 0}}, {"C", {4, 0, 3}}},
                  {"C", "A"},
                  kUnset,
                  {"colour 1 1 1 1", "line (4,0,3) -> (0,0,0)", "sphere (0,0,0) r0.3"}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace convoy::testing
