/*
 * Plays the gameplay scene through a FlowWorld, from opening a level through pausing, failing,
 * restarting, skipping and moving on to winning it. Saved values are seeded before openGameplay,
 * and one frame is run before the commands, because levels open on the first frame. Commands then
 * go in through canvas buttons or direct calls, and the results are read from object activity,
 * time scale, audio, clicks, ad calls, store writes and scene loads. Ad calls are compared from a
 * mark taken just before the step under test. The chosen level lives in runState, which outlasts a
 * scene load, so it carries a restart or a next level into the new GameManager.
 */
#include "game/flow/game_manager.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "flow_fixture.hpp"
#include "game/flow/saved_progress.hpp"

namespace convoy::testing {
namespace {

using ads::AdOp;
using driving::MobileControlMode;
using game::GameManager;
using game::MenuManager;

constexpr double kFrame = GameWorld::kFrame;

// --- Opening a level ------------------------------------------------------------

TEST(GameplayOpening, OpensOnlyTheChosenLevelAndItsInstructions) {
    // Both ends and a middle one of the eight level roots that are checked below.
    for (std::int32_t level : {0, 3, 7}) {
        SCOPED_TRACE("level " + std::to_string(level));
        FlowWorld f;
        // Any value but 0 will do here: a missing key reads as 0, so CARSNO being 2 shows that the
        // saved choice was really read.
        f.store.seed(game::kCarSelectionKey, 2);
        // A scene loaded after a failure or a pause starts with time and audio running.
        f.world().time().setTimeScale(0.0);
        f.world().audio().setPaused(true);
        f.openGameplay(level);

        GameManager& gm = f.gameManager();
        EXPECT_EQ(gm.LEVELSNO, level);
        EXPECT_EQ(gm.CARSNO, 2);
        EXPECT_TRUE(f.active("/Environment")) << "the scenery comes on at creation";
        EXPECT_EQ(f.game.runState._INSTANCE.tryGet(), &gm);
        EXPECT_FALSE(f.active("/Level" + std::to_string(level)))
            << "levels open on the first frame, not before";

        // Taken after the scene is created, so the list compared below holds only what the first
        // frame asks of the ads.
        const std::size_t mark = f.adMark();
        f.frames(1);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(f.active("/Level" + std::to_string(i)), i == level) << "level root " << i;
            EXPECT_EQ(f.active("/Instructions/Instruction" + std::to_string(i)), i == level)
                << "instruction " << i;
        }
        EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 1.0);
        EXPECT_FALSE(f.world().audio().paused());
        EXPECT_EQ(f.adCallsSince(mark),
                  (std::vector{AdOp::hideAdsBottomRightBanner, AdOp::hideAdsBottomLeftBanner}));
        EXPECT_EQ(f.clicks(), 0);
    }
}

// The camera starts in the opposite state to the expected one in each case, so a pass needs the
// first frame to switch it: off for levels 0 and 1, on for 2 and 7.
TEST(GameplayOpening, DrivingCameraIsLeftToTheMissionsOfTheFirstTwoLevels) {
    struct Case {
        std::int32_t level;
        bool startsActive;
        bool expected;
    };
    for (const Case& c :
         {Case{0, true, false}, Case{1, true, false}, Case{2, false, true}, Case{7, false, true}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        FlowWorld f({.levels = 8, .driveCamStartsActive = c.startsActive});
        f.openGameplay(c.level);
        f.frames(1);
        EXPECT_EQ(f.active("/DriveCam"), c.expected);
    }
}

// For 0, 1 and a missing key the mode starts as the other one, so the result cannot be a leftover.
// The unknown value 5 is tried from both modes to show that it changes neither.
TEST(GameplayOpening, TruckControlChoiceSetsTheMobileControlMode) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> stored;
        MobileControlMode before;
        MobileControlMode expected;
    };
    const Case cases[] = {
        {"missing reads 0: pedals", std::nullopt, MobileControlMode::SteeringWheel,
         MobileControlMode::TouchPedals},
        {"0: pedals", 0, MobileControlMode::SteeringWheel, MobileControlMode::TouchPedals},
        {"1: steering wheel", 1, MobileControlMode::TouchPedals, MobileControlMode::SteeringWheel},
        {"5 leaves the wheel", 5, MobileControlMode::SteeringWheel, MobileControlMode::SteeringWheel},
        {"5 leaves the pedals", 5, MobileControlMode::TouchPedals, MobileControlMode::TouchPedals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld f;
        // An empty optional leaves the key out of the store, which is a different case from a
        // stored 0 even though both end in pedals.
        if (c.stored) f.store.seed(game::kTruckControlKey, *c.stored);
        f.game.input.setMode(c.before);
        f.openGameplay(2);
        f.frames(1);
        EXPECT_EQ(f.game.input.mode(), c.expected);
        // Seeding is not recorded as a write, so the count stays at 0 even in the cases that seed
        // a choice.
        EXPECT_EQ(f.store.writes().size(), 0u) << "the gameplay scene only reads the choice";
    }
}

// --- In-game commands -------------------------------------------------------------

TEST(GameplayCommands, PauseThenResume) {
    FlowWorld f;
    f.openGameplay(3);
    f.frames(1);

    std::size_t mark = f.adMark();
    ASSERT_TRUE(f.press("/Canvas/PAUSEGAME"));
    EXPECT_TRUE(f.active("/PausePanel"));
    EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 0.002);
    EXPECT_TRUE(f.world().audio().paused());
    EXPECT_EQ(f.clicks(), 1);
    // The order counts as well as the calls: the corner banner is hidden before the rectangle is
    // shown, and the interstitial comes last.
    EXPECT_EQ(f.adCallsSince(mark),
              (std::vector{AdOp::hideAdsBottomRightBanner, AdOp::showAdsRectangleBannerBottomRight,
                           AdOp::showAdsInterstitial}));

    // The world keeps moving at a five-hundredth of its speed while paused.
    f.frames(1);
    EXPECT_NEAR(f.world().time().deltaTime(), kFrame * 0.002, 1e-12);

    mark = f.adMark();
    ASSERT_TRUE(f.press("/Canvas/RESUMEGAME"));
    EXPECT_FALSE(f.active("/PausePanel"));
    EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 1.0);
    EXPECT_FALSE(f.world().audio().paused());
    // Clicks add up over the life of the world: one for the pause and one for the resume.
    EXPECT_EQ(f.clicks(), 2);
    EXPECT_EQ(f.adCallsSince(mark), (std::vector{AdOp::hideAdsBottomRightBanner}));
}

// Failing stops time completely, unlike a pause, and the restart has to undo that through a scene
// load. The level survives because runState keeps it while the GameManager is replaced.
TEST(GameplayCommands, FailThenRestartReplaysTheSameLevel) {
    FlowWorld f;
    f.openGameplay(3);
    f.frames(1);

    const std::size_t mark = f.adMark();
    // Called directly, since no button leads to failure. It plays no click, which is why the count
    // is still 1 after the restart button.
    f.gameManager().FAILED();
    EXPECT_TRUE(f.active("/FailedPanel"));
    EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 0.0);
    EXPECT_TRUE(f.world().audio().paused());
    EXPECT_EQ(f.game.log.count("Failed"), 1u);
    EXPECT_EQ(f.adCallsSince(mark),
              (std::vector{AdOp::hideAdsBottomRightBanner, AdOp::showAdsRectangleBannerBottomRight,
                           AdOp::showAdsInterstitial}));

    // Kept only to compare addresses after the load; the object behind it belongs to the old scene
    // and must not be used then.
    GameManager* before = &f.gameManager();
    ASSERT_TRUE(f.press("/Canvas/RESTARTGAME"));
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_TRUE(f.world().scenes().loadPending()) << "a load takes effect at the next frame";
    // Read before the frame runs, so the recorded load can be tied to exactly the next frame.
    const std::uint64_t pressedIn = f.world().time().frameCount();

    f.frames(1);
    // The first load is the one openGameplay made, so the second is the restart. Index 2 is the
    // gameplay scene and index 1 the menu.
    ASSERT_EQ(f.loads.size(), 2u);
    EXPECT_EQ(f.loads.back().index, 2);
    EXPECT_EQ(f.loads.back().frame, pressedIn + 1);
    GameManager& after = f.gameManager();
    EXPECT_NE(&after, before);
    EXPECT_EQ(f.game.runState._INSTANCE.tryGet(), &after) << "the new scene's controller takes the instance";
    EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 3);
    EXPECT_EQ(after.LEVELSNO, 3);
    EXPECT_TRUE(f.active("/Level3"));
    EXPECT_FALSE(f.active("/FailedPanel"));
    // Failure left the scale at 0 and the audio paused, so both values show that the new scene's
    // first frame restored them.
    EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 1.0);
    EXPECT_FALSE(f.world().audio().paused());
}

// The press itself moves runState from 4 to 5 and writes the flag; the reloaded scene then takes
// its LEVELSNO from runState. A level raised only after the load would open level 4 again.
TEST(GameplayCommands, NextLevelReloadsTheGameplaySceneOneLevelOn) {
    FlowWorld f;
    f.openGameplay(4);
    f.frames(1);

    ASSERT_TRUE(f.press("/Canvas/NEXTLEVEL"));
    EXPECT_EQ(f.store.writes(), (std::vector<RecordingPreferenceStore::Write>{{"LEVEL_IS_NEXT", 1}}));
    EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 5);
    EXPECT_EQ(f.clicks(), 1);

    f.frames(1);
    ASSERT_EQ(f.loads.size(), 2u);
    EXPECT_EQ(f.loads.back().index, 2);
    EXPECT_EQ(f.gameManager().LEVELSNO, 5);
    EXPECT_TRUE(f.active("/Level5"));
    EXPECT_FALSE(f.active("/Level4"));
}

TEST(GameplayCommands, NextLevelAfterTheLastLevelLeadsToTheMenu) {
    // Five levels are numbered 0 to 4, so level 4 is the last and 4 + 1 has no root to open.
    FlowWorld f({.levels = 5});
    f.openGameplay(4);
    f.frames(1);

    ASSERT_TRUE(f.press("/Canvas/NEXTLEVEL"));
    EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 4) << "there is no level 5 to point at";
    EXPECT_EQ(f.clicks(), 1);
    // The flag is written only when there is a next level, so here the key must not exist at all,
    // not merely hold 0.
    EXPECT_FALSE(f.store.hasKey(game::kLevelIsNextKey));

    f.frames(1);
    ASSERT_EQ(f.loads.size(), 2u);
    EXPECT_EQ(f.loads.back().index, 1);
    EXPECT_NE(f.world().find("/MenuManager"), nullptr);
}

TEST(GameplayCommands, MainMenuLoadsTheMenuAndKeepsTheChosenLevel) {
    FlowWorld f;
    f.openGameplay(6);
    f.frames(1);

    ASSERT_TRUE(f.press("/Canvas/MAINMENU"));
    EXPECT_EQ(f.clicks(), 1);
    f.frames(1);
    ASSERT_EQ(f.loads.size(), 2u);
    EXPECT_EQ(f.loads.back().index, 1);
    EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 6);
}

// The SKIP command brings in the driving camera and hides the single skip button, leaving the
// per-level row alone. The SkipLevel operation hides only the row entry of the current level, here
// Skip1 of eight.
TEST(GameplayCommands, SkipCommandAndSkipOperationHideDifferentControls) {
    FlowWorld f;
    f.openGameplay(1);  // a level whose mission brings the driving camera in
    f.frames(1);
    ASSERT_FALSE(f.active("/DriveCam"));

    ASSERT_TRUE(f.press("/Canvas/SKIP"));
    EXPECT_TRUE(f.active("/DriveCam"));
    EXPECT_FALSE(f.active("/SkipBtn"));
    EXPECT_EQ(f.clicks(), 1);
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(f.active("/SkipButtons/Skip" + std::to_string(i)));

    ASSERT_TRUE(f.press("/Canvas/SkipLevel"));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.active("/SkipButtons/Skip" + std::to_string(i)), i != 1);
    EXPECT_EQ(f.clicks(), 1) << "the operation plays no sound";
}

// Words are matched exactly: a change of case or a trailing space makes a different word. State is
// captured after the first frame, so the changes made by opening the level do not count.
TEST(GameplayCommands, UnknownOrMiscasedWordsDoNothing) {
    for (const char* word :
         {"pausegame", "PauseGame", "PAUSEGAME ", "", "Back2", "START", "nextlevel", "skip"}) {
        SCOPED_TRACE(std::string("word '") + word + "'");
        FlowWorld f;
        f.openGameplay(3);
        f.frames(1);
        const auto screen = f.screenState();
        const std::size_t adMark = f.adMark();
        const std::size_t writeMark = f.store.writes().size();

        // True means that the operation was found and called, not that the word was known; the
        // checks below show that nothing came of it.
        ASSERT_TRUE(engine::ComponentRegistry::call(f.gameManager(), "GamePlayFunc", std::string(word)));
        EXPECT_EQ(f.clicks(), 0);
        EXPECT_EQ(f.screenState(), screen);
        EXPECT_TRUE(f.adCallsSince(adMark).empty());
        EXPECT_TRUE(f.store.writesSince(writeMark).empty());
        EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 1.0);
        EXPECT_FALSE(f.world().audio().paused());
        EXPECT_FALSE(f.world().scenes().loadPending());
        EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 3);
    }
}

// --- Winning --------------------------------------------------------------------

TEST(GameplayWin, RaisesTheUnlockedCountOnlyForTheNewestLevel) {
    // The count rises only when the level played equals it. With 3 unlocked, winning level 3 gives
    // 4; a second win compares 3 with 4 and leaves it. Levels 3 against 5 and 3 against 2 both
    // differ, so neither changes anything.
    struct Case {
        const char* name;
        std::int32_t unlocked;
        std::int32_t level;
        int wins;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"newest level opens the next", 3, 3, 1, 4},
        {"an earlier level changes nothing", 5, 3, 1, 5},
        {"a level past the count changes nothing", 2, 3, 1, 2},
        {"winning twice raises once", 3, 3, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld f;
        f.store.seed(game::kLevelsUnlockedKey, c.unlocked);
        f.openGameplay(c.level);
        f.frames(1);
        for (int i = 0; i < c.wins; ++i) f.gameManager().Win();
        EXPECT_EQ(f.store.getInt(game::kLevelsUnlockedKey), c.expected);
        // Checks that an unchanged count is not written again, and that two wins in a row still
        // make a single write.
        EXPECT_EQ(f.store.writes().size(), c.expected == c.unlocked ? 0u : 1u);
    }
}

TEST(GameplayWin, ShowsTheWinPanelWithTheWinAdsAndKeepsTheTimeScale) {
    FlowWorld f;
    f.openGameplay(2);
    f.frames(1);
    // Pausing first gives a time scale of 0.002, which differs from both the running 1.0 and the
    // failure's 0.0, so a win that set either would show.
    ASSERT_TRUE(f.press("/Canvas/PAUSEGAME"));

    const std::size_t mark = f.adMark();
    f.gameManager().Win();
    EXPECT_TRUE(f.active("/WinPanel"));
    EXPECT_TRUE(f.world().audio().paused());
    EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 0.002) << "still the pause's time scale";
    EXPECT_EQ(f.game.log.count("Win"), 1u);
    // A win ends with the static interstitial, where pausing and failing ask for the ordinary one.
    EXPECT_EQ(f.adCallsSince(mark),
              (std::vector{AdOp::hideAdsBottomRightBanner, AdOp::showAdsRectangleBannerBottomRight,
                           AdOp::ShowAdsStaticInterstitial}));
}

}  // namespace
}  // namespace convoy::testing
