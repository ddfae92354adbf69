// The loading screen while the game's own gameplay scene loads after a level is
// chosen: built a step at a time between frames, as the window does, its bar
// rises step by step to full before the scene takes over, and what loads, and
// when, is what a load in one go gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/scene_manager.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/flow/menu_manager.hpp"
#include "session/game_session.hpp"
#include "support/shipped_session.hpp"

namespace convoy::game {
namespace {

// The menu with level 0 chosen, run on until the gameplay scene's load is due at the next frame.
void chooseLevelZero(session::GameSession& session) {
    ASSERT_TRUE(session.loadScene(1));
    for (int i = 0; i < 3; ++i) session.frame(1.0 / 60.0);
    engine::Object* menu = session.world().find("/MenuManager");
    ASSERT_NE(menu, nullptr);
    menu->getComponent<MenuManager>()->LEVELSFUNCTION(0);
    for (int i = 0; i < 600 && !session.world().scenes().loadPending(); ++i) session.frame(1.0 / 60.0);
    ASSERT_TRUE(session.world().scenes().loadPending());
    ASSERT_EQ(session.world().scenes().activeIndex(), 1);
}

// Every object with its active flag and its components' kinds, in tree order.
std::vector<std::string> tree(const engine::World& world) {
    std::vector<std::string> lines;
    world.forEachObject([&](engine::Object& o) {
        std::string line = fmt::format("{} {}", o.path(), o.activeInHierarchy());
        for (const auto& c : o.components()) line += fmt::format(" {}", c->typeName());
        lines.push_back(std::move(line));
    });
    return lines;
}

TEST(LoadingScreen, TheBarRisesStepByStepAsTheLevelIsBuiltBetweenFrames) {
    session::GameSession session(testing::shippedSessionOptions());
    chooseLevelZero(session);
    engine::World& world = session.world();
    auto* bar = world.find("/Canvas/LoadingPanel/LoadingBar")->getComponent<engine::Meter>();
    auto* label = world.find("/Canvas/LoadingPanel/LoadingLabel")->getComponent<engine::TextLabel>();
    ASSERT_TRUE(bar && label);
    ASSERT_TRUE(world.find("/Canvas/LoadingPanel")->activeInHierarchy());
    // The menu's wait is over, the build not begun.
    EXPECT_EQ(bar->value, 0.0f);
    EXPECT_EQ(label->getText(), "LOADING 0%");
    EXPECT_EQ(world.scenes().loadProgress(), 0.0f);

    const std::uint64_t frame = world.time().frameCount();
    std::vector<float> seen;
    std::vector<std::string> labels;
    while (world.scenes().buildStep(0.0)) {
        seen.push_back(bar->value);
        labels.push_back(label->getText());
        ASSERT_LT(seen.size(), 1000u) << "the build never ends";
    }
    // No frame ran meanwhile: the menu is still the scene, the loading screen still up.
    EXPECT_EQ(world.time().frameCount(), frame);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    ASSERT_GE(seen.size(), 8u) << "the level is built in too few steps to show";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "step " << i;
    // The file read and cut into its root objects, then each parsed and built: no step is most of it.
    EXPECT_GT(seen.front(), 0.0f);
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_LT(seen[i] - (i > 0 ? seen[i - 1] : 0.0f), 0.3f) << "step " << i;
    EXPECT_EQ(seen.back(), 1.0f);
    EXPECT_EQ(labels.back(), "LOADING 100%");
    EXPECT_EQ(world.scenes().loadProgress(), 1.0f);

    session.frame(1.0 / 60.0);
    EXPECT_EQ(world.scenes().activeIndex(), 2);
    EXPECT_FALSE(world.scenes().loadProgress().has_value());
    EXPECT_FALSE(world.scenes().buildStep(0.0)) << "nothing is left to build";
}

TEST(LoadingScreen, ALevelBuiltInStepsIsTheLevelALoadInOneGoGives) {
    session::GameSession stepped(testing::shippedSessionOptions()), inOneGo(testing::shippedSessionOptions());
    chooseLevelZero(stepped);
    chooseLevelZero(inOneGo);
    while (stepped.world().scenes().buildStep(0.0)) {
    }
    for (int i = 0; i < 30; ++i) {
        stepped.frame(1.0 / 60.0);
        inOneGo.frame(1.0 / 60.0);
    }
    ASSERT_EQ(stepped.world().scenes().activeIndex(), 2);
    ASSERT_EQ(inOneGo.world().scenes().activeIndex(), 2);
    EXPECT_EQ(stepped.world().time().frameCount(), inOneGo.world().time().frameCount());
    EXPECT_EQ(tree(stepped.world()), tree(inOneGo.world()));
    ASSERT_TRUE(stepped.playState().objective && inOneGo.playState().objective);
    EXPECT_EQ(stepped.playState().objective->tag, inOneGo.playState().objective->tag);
}

}  // namespace
}  // namespace convoy::game
