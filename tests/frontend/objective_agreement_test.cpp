// Every level driven by the autopilot from start to finish with the game's own
// scenes: at every moment the HUD's arrow and the mini-map point at the one
// objective the game publishes, the objective is always a marker the mission
// needs (never a checkpoint), and nothing is pointed at once the level is won.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include <fmt/format.h>

#include "driving/play_state.hpp"
#include "engine/physics_world.hpp"
#include "engine/ui.hpp"
#include "frontend/mini_map.hpp"
#include "game/flow/hud.hpp"
#include "game/missions/objective.hpp"
#include "session/game_session.hpp"
#include "support/shipped_session.hpp"

namespace convoy::frontend {
namespace {

// What the HUD's pointer line should say for a truck at `truck` toward `to`.
std::string pointerFor(const engine::Object& truck, glm::vec3 to) {
    const glm::vec3 at = truck.transform().position();
    const float dx = to.x - at.x, dz = to.z - at.z;
    const float yaw = engine::groundYaw(truck.transform().rotation());
    const float ahead = dx * std::sin(yaw) + dz * std::cos(yaw);
    const float right = dx * std::cos(yaw) - dz * std::sin(yaw);
    return fmt::format("{} {:.0f} m", game::PlayHud::arrowFor(right, ahead), std::hypot(dx, dz));
}

class ObjectiveAgreement : public ::testing::TestWithParam<int> {};

TEST_P(ObjectiveAgreement, TheArrowAndTheMiniMapPointAtTheSameObjectiveAllTheWay) {
    const int level = GetParam();
    session::GameSession session(testing::shippedSessionOptions());
    session.runState().LEVELSELECCION_NO = level;
    ASSERT_TRUE(session.loadScene(2));
    constexpr double kStep = 1.0 / 30.0;
    session.frame(kStep);
    session.frame(kStep);
    ASSERT_EQ(session.startAutopilot(), "");
    engine::World& world = session.world();
    const driving::PlayState& play = session.playState();
    auto* pointer = world.find("/Canvas/Hud/PointerLabel")->getComponent<engine::TextLabel>();
    auto* win = world.find("/Canvas/WinPanel");
    ASSERT_TRUE(pointer && win);

    std::set<std::string> sentTo;
    int checked = 0;
    for (int frame = 0; frame < 400 * 30 && !win->activeInHierarchy(); ++frame) {
        session.frame(kStep);
        ASSERT_TRUE(play.live);
        const engine::Object* truck = play.truck.tryGet();
        if (!truck || !play.objective) continue;
        const glm::vec3 at = play.objective->at;
        ASSERT_TRUE(game::objectiveWords(play.objective->tag))
            << play.objective->tag << " is no mission marker";
        sentTo.insert(play.objective->tag);
        // In a cut scene the map is put away with the readouts, and the arrow with them.
        const auto view = miniMapView(world);
        ASSERT_EQ(view.has_value(), play.readoutsShown) << "frame " << frame;
        if (!view) continue;
        ASSERT_TRUE(view->objective.has_value()) << "the map shows no objective at frame " << frame;
        EXPECT_NEAR(view->objective->x, at.x, 1e-3f);
        EXPECT_NEAR(view->objective->y, at.z, 1e-3f);
        EXPECT_EQ(view->truck, glm::vec2(truck->transform().position().x, truck->transform().position().z));
        // The HUD writes its line in its own update, after the board's; the objective may only move on
        // between frames, so compare what both saw in this one.
        if (!play.cutScene) {
            EXPECT_EQ(pointer->getText(), pointerFor(*truck, at)) << "level " << level << ", frame " << frame;
            ++checked;
        }
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_TRUE(win->activeInHierarchy()) << "level " << level << " was not won on the autopilot";
    EXPECT_GT(checked, 100);
    EXPECT_GE(sentTo.size(), 2u) << "the objective never moved on";
    session.frame(kStep);
    EXPECT_FALSE(play.objective.has_value()) << "an objective on the win panel: " << play.objective->tag;
    EXPECT_EQ(pointer->getText(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ObjectiveAgreement, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return fmt::format("Level{}", info.param);
                         });

// Level 1's escort starts with the squad's pick-up straight ahead of the truck, not a barrier far off.
TEST(FirstObjective, TheEscortStartsAtThePickUpInFrontOfTheTruck) {
    session::GameSession session(testing::shippedSessionOptions());
    session.runState().LEVELSELECCION_NO = 1;
    ASSERT_TRUE(session.loadScene(2));
    for (int i = 0; i < 3; ++i) session.frame(1.0 / 60.0);
    const driving::PlayState& play = session.playState();
    ASSERT_TRUE(play.objective.has_value());
    EXPECT_EQ(play.objective->tag, "Player");
    EXPECT_EQ(play.objective->text, "Pick up the squad");
    const engine::Object* truck = play.truck.tryGet();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(pointerFor(*truck, play.objective->at).substr(0, 3), "\u2191");  // straight ahead
    const glm::vec3 d = play.objective->at - truck->transform().position();
    EXPECT_LT(std::hypot(d.x, d.z), 60.0f);
}

}  // namespace
}  // namespace convoy::frontend
