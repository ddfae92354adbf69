// Which markers a player is sent to, and the route geometry that orders them.

#include <gtest/gtest.h>

#include <cmath>

#include "game/missions/marker_tags.hpp"
#include "game/missions/objective.hpp"

namespace convoy::game {
namespace {

TEST(ObjectiveWords, EveryMarkerAMissionNeedsHasWordsAndNoCheckpointOrHazardDoes) {
    namespace t = marker_tags;
    struct Case {
        std::string_view tag;
        std::optional<MarkerRole> role;
    };
    const Case cases[] = {
        {t::truck_controler::kPickup, MarkerRole::Pickup},
        {t::level_one::kBoarding, MarkerRole::Pickup},
        {t::prison_transfer::kPrisonGate, MarkerRole::Pickup},
        {t::truck_controler::kFirstBarrierOtherSide, MarkerRole::Barrier},
        {t::barrier_finish::kBarrier, MarkerRole::Barrier},
        {t::level_five::kSecondBarrier, MarkerRole::Barrier},
        {t::truck_controler::kCompletion, MarkerRole::Finish},
        {t::prison_transfer::kCompletion, MarkerRole::Finish},  // "complete", not "Complete"
        {t::barrier_finish::kCompletion, MarkerRole::Finish},
        {"Checkpoint", std::nullopt},
        {t::failure_zone::kInWater, std::nullopt},
        {"complete ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto words = objectiveWords(c.tag);
        ASSERT_EQ(words.has_value(), c.role.has_value()) << "'" << c.tag << "'";
        if (!words) continue;
        EXPECT_EQ(words->role, *c.role) << c.tag;
        EXPECT_FALSE(words->go.empty()) << c.tag;
        // Held at the finish the level is over: nothing to wait for there.
        EXPECT_EQ(words->wait.empty(), words->role == MarkerRole::Finish) << c.tag;
    }
}

// An L: 100 east, then 50 north, with a repeated corner point as scene routes sometimes have.
RouteLine ell() {
    return RouteLine({{0, 0}, {100, 0}, {100, 0}, {100, 50}});
}

TEST(RouteLine, PointsAreMeasuredAlongTheRouteAndHeldToItsEnds) {
    const RouteLine r = ell();
    EXPECT_FLOAT_EQ(r.length(), 150.0f);
    struct Case {
        glm::vec2 p;
        float along, off;
    };
    const Case cases[] = {{{50, 0}, 50, 0},
                          {{50, 7}, 50, 7},
                          {{-10, 0}, 0, 10},
                          {{100, 20}, 120, 0},
                          {{110, 60}, 150, std::hypot(10.0f, 10.0f)},
                          {{92, 10}, 110, 8}};  // nearer the northward leg than the eastward one
    for (const Case& c : cases) {
        const auto place = r.nearest(c.p);
        EXPECT_NEAR(place.along, c.along, 1e-3f) << c.p.x << "," << c.p.y;
        EXPECT_NEAR(place.off, c.off, 1e-3f) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(r.pointAt(-5), glm::vec2(0, 0));
    EXPECT_EQ(r.pointAt(125), glm::vec2(100, 25));
    EXPECT_EQ(r.pointAt(500), glm::vec2(100, 50));
}

TEST(RouteLine, TheWayOnSkipsARepeatedPointAndTheStretchBetweenKeepsTheCorners) {
    const RouteLine r = ell();
    EXPECT_EQ(r.directionAt(10), glm::vec2(1, 0));
    EXPECT_EQ(r.directionAt(100), glm::vec2(0, 1));  // at the corner, the way on is north
    EXPECT_EQ(r.directionAt(149), glm::vec2(0, 1));
    const auto stretch = r.between(120, 80);  // in either order
    ASSERT_GE(stretch.size(), 3u);
    EXPECT_EQ(stretch.front(), glm::vec2(80, 0));
    EXPECT_EQ(stretch[1], glm::vec2(100, 0));
    EXPECT_EQ(stretch.back(), glm::vec2(100, 20));
    EXPECT_TRUE(RouteLine({{3, 4}}).empty());
    EXPECT_EQ(RouteLine({{3, 4}}).pointAt(10), glm::vec2(3, 4));
}

}  // namespace
}  // namespace convoy::game
