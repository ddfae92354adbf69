// RESET in the game's own level 0: off the road at full lock, it puts the truck
// back on the route, clear of every marker, facing along the road and at rest,
// after a fade that goes dark and clears; the objective, the cash and the
// mission's markers stay as they were.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "driving/play_state.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/ui.hpp"
#include "game/flow/play_state_board.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"
#include "scenario/session_probes.hpp"
#include "session/game_session.hpp"
#include "support/shipped_session.hpp"

namespace convoy::game {
namespace {

class ResetInLevelZero : public ::testing::Test {
protected:
    ResetInLevelZero() : session(options()) {
        session.runState().LEVELSELECCION_NO = 0;
        session.prefs().setInt(kCashKey, 50);
        EXPECT_TRUE(session.loadScene(2));
        frames(2);
        session.world().find("/Canvas/Hud/SkipButton")->getComponent<engine::Button>()->press();
        frames(2);
    }
    static session::SessionOptions options() { return testing::shippedSessionOptions(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session.frame(1.0 / 60.0);
    }
    engine::Object& truck() { return session.playState().truck.get(); }
    PlayStateBoard& board() { return *session.world().find("/Canvas/Hud")->getComponent<PlayStateBoard>(); }

    session::GameSession session;
};

TEST_F(ResetInLevelZero, PutsTheTruckBackOnTheRoadFacingAlongItAtRest) {
    ASSERT_TRUE(session.playState().objective.has_value());
    const std::string objective = session.playState().objective->tag;
    session.drivingInput().setLevels({1.0f, 0.0f, 1.0f});  // full lock, into the grass
    frames(180);
    session.drivingInput().setLevels({});
    const glm::vec3 off = truck().transform().position();
    ASSERT_GT(std::abs(off.x), 5.0f) << "the truck never left the road";

    ASSERT_EQ(board().reset(), "");
    auto* fade = session.world().find("/Canvas/ResetFade")->getComponent<engine::UIRect>();
    float darkest = 0.0f;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        darkest = std::max(darkest, fade->colour.a);
    }
    EXPECT_GT(darkest, 0.9f);
    EXPECT_EQ(fade->colour.a, 0.0f);

    // Level 0's road runs north along x = 0 from the start to the camp at z = 45.
    const glm::vec3 at = truck().transform().position();
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_GE(at.z, 0.0f);
    EXPECT_LT(at.z, 40.0f);  // short of the camp's marker, which would start the boarding
    EXPECT_NEAR(engine::groundYaw(truck().transform().rotation()), 0.0f, 1e-3f);
    const auto* body = truck().getComponent<engine::PhysicsBody>();
    EXPECT_LT(glm::length(body->linearVelocity()), 0.1f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(session.playState().objective->tag, objective);
    EXPECT_EQ(session.prefs().getInt(kCashKey), 50);
    EXPECT_TRUE(session.world().find("/Level0/Boarding/Pickup")->activeSelf());
}

TEST_F(ResetInLevelZero, WaitsForTheMissionAndForTheCutScene) {
    session.drivingInput().setLevels({0.6f, 0.0f, 0.0f});
    for (int i = 0; i < 60 * 20 && !session.world().find("/Level0/Boarding/BoardingCam")->activeInHierarchy();
         ++i)
        frames(1);
    session.drivingInput().setLevels({});
    ASSERT_TRUE(session.playState().objective.has_value());
    EXPECT_TRUE(session.playState().objective->waiting);
    EXPECT_EQ(session.playState().objective->text, "Wait while the troops board");
    const glm::vec3 before = truck().transform().position();
    EXPECT_EQ(board().reset(), "the mission holds the truck");
    frames(30);
    EXPECT_EQ(truck().transform().position(), before);
}

// Level 0 driven as a player who misses the camp would: round its pick-up on the grass and back onto the
// road beyond it, steering for points as a driver looks ahead.
class OvershootInLevelZero : public ResetInLevelZero {
protected:
    // Drives toward `to` until the truck is within `reach` of it; false if it never gets there.
    bool driveTo(glm::vec2 to, float throttle, float reach = 3.0f) {
        for (int i = 0; i < 60 * 30; ++i) {
            const glm::vec3 at = truck().transform().position();
            const float dx = to.x - at.x, dz = to.y - at.z;
            if (std::hypot(dx, dz) < reach) return true;
            const float yaw = engine::groundYaw(truck().transform().rotation());
            const float ahead = dx * std::sin(yaw) + dz * std::cos(yaw);
            const float right = dx * std::cos(yaw) - dz * std::sin(yaw);
            const float steer = std::clamp(2.0f * std::atan2(right, ahead), -1.0f, 1.0f);
            session.drivingInput().setLevels({throttle, 0.0f, steer});
            frames(1);
            if (!session.world().find("/Level0/Boarding/Pickup")->activeSelf()) return false;
        }
        return false;
    }
    void stop() {
        session.drivingInput().setLevels({0.0f, 1.0f, 0.0f});
        const auto* body = truck().getComponent<engine::PhysicsBody>();
        for (int i = 0; i < 60 * 5 && glm::length(body->linearVelocity()) > 0.2f; ++i) frames(1);
        session.drivingInput().setLevels({});
    }
    // Round the camp's marker (12 m across the road at z = 45) to its east, clear of the tents.
    void overshoot() {
        for (const glm::vec2 to : {glm::vec2(9, 30), glm::vec2(9, 56), glm::vec2(0, 72)})
            ASSERT_TRUE(driveTo(to, 0.5f)) << "the truck never came to " << to.x << "," << to.y;
    }
    const glm::vec3 pickup{0.0f, 0.0f, 45.0f};
};

TEST_F(OvershootInLevelZero, APickUpDrivenPastStaysTheObjectiveAndTheWayThereLeadsBack) {
    overshoot();
    ASSERT_TRUE(driveTo({0, 98}, 0.5f));
    stop();
    ASSERT_TRUE(session.world().find("/Level0/Boarding/Pickup")->activeSelf()) << "the truck went through it";
    const driving::PlayState& play = session.playState();
    ASSERT_TRUE(play.objective.has_value());
    EXPECT_EQ(play.objective->tag, "levl1");
    EXPECT_EQ(play.objective->text, "Pick up the troops");
    EXPECT_FALSE(play.objective->waiting);
    // The way to it runs back down the road from the truck to the camp.
    ASSERT_GE(play.routeAhead.size(), 2u);
    const glm::vec3 at = truck().transform().position();
    EXPECT_EQ(play.routeAhead.front(), glm::vec2(at.x, at.z));
    EXPECT_EQ(play.routeAhead.back(), glm::vec2(pickup.x, pickup.z));
    for (std::size_t i = 1; i < play.routeAhead.size(); ++i)
        EXPECT_LE(play.routeAhead[i].y, play.routeAhead[i - 1].y + 1e-3f) << "the way turns away at " << i;
    // Driving on from the camp for more than three seconds.
    EXPECT_TRUE(play.wrongWay);
    EXPECT_EQ(session.world().find("/Canvas/Hud/WrongWayLabel")->getComponent<engine::TextLabel>()->getText(),
              "WRONG WAY");
}

TEST_F(OvershootInLevelZero, ResetShortOfAPickUpDrivenPast) {
    overshoot();
    session.drivingInput().setLevels({1.0f, 0.0f, -1.0f});  // full lock, off the road beyond the camp
    frames(120);
    session.drivingInput().setLevels({});
    ASSERT_EQ(board().reset(), "");
    frames(40);
    const glm::vec3 at = truck().transform().position();
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_LT(at.z, 40.0f) << "put back beyond the pick-up the mission still needs";
    EXPECT_EQ(session.playState().objective->tag, "levl1");
    EXPECT_TRUE(session.world().find("/Level0/Boarding/Pickup")->activeSelf());
}

// Past the camp and the first barrier as the mission means, RESET puts the truck back at that barrier,
// not at the start of the level.
TEST_F(ResetInLevelZero, PutsTheTruckBackAtTheLastMarkerTheMissionIsDoneWith) {
    ASSERT_EQ(scenario::touch(session, "levl1"), "");
    frames(60 * 13);
    ASSERT_EQ(scenario::touch(session, "Barrier"), "");
    frames(60 * 8);
    ASSERT_FALSE(session.world().find("/Level0/Barriers/BarrierMarker1")->activeSelf());
    ASSERT_EQ(session.playState().objective->tag, "barri2");
    session.drivingInput().setLevels({1.0f, 0.0f, 1.0f});
    frames(120);
    session.drivingInput().setLevels({});
    ASSERT_EQ(board().reset(), "");
    frames(40);
    const glm::vec3 at = truck().transform().position();
    EXPECT_NEAR(at.x, 0.0f, 0.5f);
    EXPECT_GE(at.z, 108.0f);  // the first barrier's marker stands at z = 110
    EXPECT_LT(at.z, 140.0f);
    EXPECT_EQ(session.playState().objective->tag, "barri2");
}

// Arrowheads on the road where a road branches off the route, pointing the route's way on: level 1's
// village street leaves its road southward at x = 34 while the route goes on east; no other level's
// route passes a junction.
TEST(JunctionArrows, StandOnTheRoadBeforeTheJunctionPointingTheRouteOn) {
    for (int level = 0; level < 8; ++level) {
        session::GameSession session(testing::shippedSessionOptions());
        session.runState().LEVELSELECCION_NO = level;
        ASSERT_TRUE(session.loadScene(2));
        for (int i = 0; i < 2; ++i) session.frame(1.0 / 60.0);
        const engine::Object* group = session.world().find(fmt::format("/Level{}/RouteChevrons", level));
        std::vector<glm::vec2> tips;
        if (!group) {
            EXPECT_NE(level, 1) << "level 1 has no arrows at all";
            continue;
        }
        for (const auto& arm : group->children()) {
            if (!arm->name().starts_with("JunctionChevron")) continue;
            const glm::vec3 c = arm->transform().position();
            const float yaw = engine::groundYaw(arm->transform().rotation());
            // The arm's far end from its tip lies back along the arm's own direction.
            tips.push_back(glm::vec2(c.x, c.z) - glm::vec2(std::sin(yaw), std::cos(yaw)) * 2.25f);
        }
        if (level != 1) {
            EXPECT_TRUE(tips.empty()) << "level " << level << " has junction arrows but no junction";
            continue;
        }
        // Two arrowheads, each of two arms meeting at one tip on the route's line, 5 and 11 m short
        // of the street, the arms trailing back west.
        ASSERT_EQ(tips.size(), 4u);
        std::vector<float> xs;
        for (const glm::vec2 t : tips) {
            EXPECT_NEAR(t.y, 0.0f, 0.05f);
            xs.push_back(t.x);
        }
        std::sort(xs.begin(), xs.end());
        EXPECT_NEAR(xs[0], 23.0f, 0.1f);
        EXPECT_NEAR(xs[1], 23.0f, 0.1f);
        EXPECT_NEAR(xs[2], 29.0f, 0.1f);
        EXPECT_NEAR(xs[3], 29.0f, 0.1f);
        for (const auto& arm : group->children()) {
            if (!arm->name().starts_with("JunctionChevron")) continue;
            EXPECT_LT(arm->transform().position().x, 29.0f) << arm->name() << " points back";
        }
    }
}

// The tester's wheel is the one on screen: none with the pedals, and in wheel mode it steers as LEFT
// and RIGHT do, full lock to either side being their full steer.
TEST_F(ResetInLevelZero, TheTestersWheelTurnsOnlyTheWheelOnScreen) {
    EXPECT_EQ(scenario::turnWheel(session, 0.5f),
              "the steering wheel is off screen (the driving controls are the pedals)");
    session.drivingInput().setMode(driving::MobileControlMode::SteeringWheel);
    frames(1);
    for (const float lock : {-1.0f, 0.5f, 1.0f}) {
        ASSERT_EQ(scenario::turnWheel(session, lock), "");
        frames(1);
        EXPECT_NEAR(scenario::steerLevel(session), lock, 1e-4f);
    }
    ASSERT_EQ(scenario::turnWheel(session, std::nullopt), "");
    frames(31);  // half a second
    EXPECT_EQ(scenario::steerLevel(session), 0.0f);
}

}  // namespace
}  // namespace convoy::game
