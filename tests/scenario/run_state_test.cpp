// The run state (the design's statics) belongs to a game session: two games in
// one process each keep their own chosen level, controller and ad manager.

#include <gtest/gtest.h>

#include "ads/ads_manager.hpp"
#include "game/run_state.hpp"
#include "session/game_session.hpp"

namespace convoy::testing {
namespace {

struct BootedGame {
    static session::SessionOptions quietInMemory() {
        session::SessionOptions options;
        options.assetsDir = session::defaultAssetsDir();
        options.echoLog = false;
        return options;
    }
    BootedGame() : session(quietInMemory()) {
        session.setMemoryMB(4096);
        session.adnet("consent", "not-required");
        session.loadScene(0);
        for (int i = 0; i < 600 && session.world().scenes().activeIndex() != 1; ++i)
            session.frame(1.0 / 60.0);
    }
    session::GameSession session;
};

TEST(RunState, TwoGamesInOneProcessShareNone) {
    BootedGame first;
    BootedGame second;
    ASSERT_EQ(first.session.world().scenes().activeIndex(), 1);
    ASSERT_EQ(second.session.world().scenes().activeIndex(), 1);

    // Each start-up scene's ad manager became its own run's instance: with a
    // shared one, the second would have found a live manager and destroyed itself.
    ads::AdsManager* firstAds = first.session.runState().instance.tryGet();
    ads::AdsManager* secondAds = second.session.runState().instance.tryGet();
    ASSERT_NE(firstAds, nullptr);
    ASSERT_NE(secondAds, nullptr);
    EXPECT_EQ(&firstAds->world(), &first.session.world());
    EXPECT_EQ(&secondAds->world(), &second.session.world());
    EXPECT_EQ(&game::runState(second.session.world()), &second.session.runState());

    first.session.runState().LEVELSELECCION_NO = 3;
    EXPECT_EQ(second.session.runState().LEVELSELECCION_NO, 0);
}

}  // namespace
}  // namespace convoy::testing
