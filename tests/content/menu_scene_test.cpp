// The shipped start-up and menu scenes, played as a player would: boot, the
// main menu, the garage, the level list and the level chosen, pressing buttons
// by their command words. What is checked is the scenes' content: that each
// word is on a button where the player needs it, and that each button and
// panel is wired to the objects it must switch.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "ads/ads_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "support/shipped_game.hpp"

namespace convoy::testing {
namespace {

using game::MenuManager;

// Every comparison made through panelsShown depends on this list. The result keeps this order, so
// an expected list must name its panels in the same order, and a panel whose path is not here can
// be on screen without a test noticing.
const std::vector<std::string> kMenuPanels = {"/Canvas/MenuPanel",    "/Canvas/GaragePanel",
                                              "/Canvas/LevelPanel",   "/Canvas/ExitPanel",
                                              "/Canvas/LoadingPanel", "/Canvas/AdPanel"};

// Which of the menu's panels are on screen.
std::vector<std::string> panelsShown(const ShippedGame& game) {
    std::vector<std::string> out;
    for (const auto& p : kMenuPanels) {
        if (game.shown(p)) out.push_back(p);
    }
    return out;
}

// Works like panelsShown, for the garage's trucks: comparing the result with a list of one proves
// both that this truck is shown and that the other two are hidden.
std::vector<std::string> trucksShown(const ShippedGame& game) {
    std::vector<std::string> out;
    for (const char* t : {"/Garage/T1", "/Garage/T2", "/Garage/T3"}) {
        if (game.shown(t)) out.push_back(t);
    }
    return out;
}

TEST(MenuScene, BootHandsOffToTheMainMenu) {
    ShippedGame game;
    game.boot();
    // Scene 1 is the menu and scene 2 the gameplay scene; the tests below tell by these indices
    // where the player is.
    EXPECT_EQ(game.world.scenes().activeIndex(), 1);
    // The ad manager came along from the start-up scene.
    ASSERT_TRUE(game.runState.instance.live());
    // The scene that created the manager has been replaced by now, so its object lives on only if
    // it is marked to be kept across loads.
    EXPECT_TRUE(game.runState.instance->object().keptAcrossLoads());
    // Comparing the whole list also checks that the other five panels start hidden.
    EXPECT_EQ(panelsShown(game), std::vector<std::string>{"/Canvas/MenuPanel"});
    EXPECT_FALSE(game.shown("/Garage"));
    EXPECT_EQ(game.view(), "/MainCamera");
    // A count of exactly one catches a word wired to two buttons as well as a word that is on
    // none.
    for (const char* word : {"START", "RATING", "MOREGAMES", "PRIVACY", "EXITGAME"}) {
        EXPECT_EQ(game.buttons(word).size(), 1u) << word;
    }
    EXPECT_EQ(game.errors(), std::vector<std::string>{});
}

TEST(MenuScene, StartupSceneRunsWithoutAdsOnALowEndDevice) {
    // The shipped start-up scene cuts ads off on a device under 1024 MB: it
    // hands off at once and never starts the ad network.
    for (const int memory : {512, 4096}) {
        SCOPED_TRACE(memory);
        ShippedGame game;
        game.app.setSystemMemoryMB(memory);
        game.boot();
        // Five more seconds of play, so that the flag checked below has had time to be set in the
        // 4096 MB round.
        game.run(5.0);
        EXPECT_EQ(game.world.scenes().activeIndex(), 1);
        // The flag is optional, and an unset one counts as not initialised. The 512 MB round must
        // therefore end with it unset or false, and the 4096 MB round with it true.
        EXPECT_EQ(game.runState._isInitialized.value_or(false), memory >= 1024);
    }
}

TEST(MenuScene, APlayerWalksFromTheMainMenuToTheFirstLevel) {
    ShippedGame game;
    game.boot();

    ASSERT_TRUE(game.press("START"));
    EXPECT_EQ(panelsShown(game), std::vector<std::string>{"/Canvas/GaragePanel"});
    EXPECT_EQ(trucksShown(game), std::vector<std::string>{"/Garage/T1"});
    EXPECT_EQ(game.view(), "/Garage/GarageCamera");
    // The first truck can be chosen with nothing bought, so a player with an empty store is never
    // stuck in the garage.
    EXPECT_TRUE(game.component<engine::Button>("/Canvas/GaragePanel/SelectButton").pressable());

    ASSERT_TRUE(game.press("SELECTIONBUTTON"));
    EXPECT_EQ(panelsShown(game), std::vector<std::string>{"/Canvas/LevelPanel"});
    // A fresh store opens only the first level.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(game.component<engine::Button>("/Canvas/LevelPanel/" + std::to_string(i)).pressable(),
                  i == 0)
            << i;
    }

    ASSERT_TRUE(game.press("0"));
    // Read right after the press and before any further frame runs, so that the difference to
    // loadedAt is the delay of the load in frames.
    const std::uint64_t chosenAt = game.world.time().frameCount();
    std::uint64_t loadedAt = 0;
    // Only the load of the gameplay scene is timed. The callback writes to a local by reference,
    // so all the frames that may trigger it have to run inside this test.
    game.world.scenes().onLoaded([&](int index) {
        if (index == 2) loadedAt = game.world.time().frameCount();
    });
    EXPECT_EQ(panelsShown(game), (std::vector<std::string>{"/Canvas/LoadingPanel", "/Canvas/AdPanel"}));
    // The choice is kept twice, in the run state and in the store, and both must name the level
    // pressed.
    EXPECT_EQ(game.runState.LEVELSELECCION_NO, 0);
    EXPECT_EQ(game.prefs.getInt(game::kLevelNoKey), 0);

    // The two runs bracket the one-second wait: at 0.9 s the menu must still be active, and at 1.1
    // s the level must have replaced it.
    game.run(0.9);
    EXPECT_EQ(game.world.scenes().activeIndex(), 1) << "the loading screen shows for a second";
    game.run(0.2);
    ASSERT_EQ(game.world.scenes().activeIndex(), 2);
    // A second of scaled time at 60 frames a second, then the load takes effect in the next frame.
    EXPECT_GE(loadedAt - chosenAt, 59u);
    // Sixty frames of waiting and one for the load make 61; the bounds of 59 and 62 leave a little
    // room for rounding in the summed frame times.
    EXPECT_LE(loadedAt - chosenAt, 62u);
    EXPECT_TRUE(game.shown("/Level0"));
    EXPECT_TRUE(game.shown("/T1"));
    EXPECT_EQ(game.errors(), std::vector<std::string>{});
}

TEST(MenuScene, GarageShowsEachTruckWithItsPriceAndLockState) {
    struct Step {
        const char* word;
        const char* truck;
        bool locked;
        const char* price;  // shown while locked
    };
    // The steps run in one session, each from the truck the last one left, so their order matters.
    // Starting at T1, right leads to T2, then T3, then wraps round to T1; left wraps back to T3
    // and then goes to T2.
    const Step steps[] = {
        {"RIGHTBUTTON", "/Garage/T2", true, "400"}, {"RIGHTBUTTON", "/Garage/T3", true, "1200"},
        {"RIGHTBUTTON", "/Garage/T1", false, ""},   {"LIFTBUTTON", "/Garage/T3", true, "1200"},
        {"LIFTBUTTON", "/Garage/T2", true, "400"},
    };
    ShippedGame game;
    game.openMenu();
    ASSERT_TRUE(game.press("START"));
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.word) + " to " + s.truck);
        ASSERT_TRUE(game.press(s.word));
        EXPECT_EQ(trucksShown(game), std::vector<std::string>{s.truck});
        EXPECT_EQ(game.shown("/Canvas/GaragePanel/LockedText"), s.locked);
        EXPECT_EQ(game.component<engine::Button>("/Canvas/GaragePanel/SelectButton").pressable(), !s.locked);
        // An owned truck has no price on show, so the empty price in the T1 row is never compared.
        if (s.locked) {
            EXPECT_TRUE(game.shown("/Canvas/GaragePanel/LockedText/PriceLabel"));
            EXPECT_EQ(game.component<engine::TextLabel>("/Canvas/GaragePanel/LockedText/PriceLabel").text,
                      s.price);
        }
    }
}

// Tests the edge of the price check: 400 in cash against a price of 400 must buy the truck and
// leave 0. A check that asked for more cash than the price would fail here.
TEST(MenuScene, CashEqualToTheShippedPriceBuysTheTruck) {
    struct Case {
        std::int32_t cash;
        // Steps from T1, where the garage opens, to the truck being bought: one for T2, two for
        // T3.
        int rightPresses;
        const char* key;
        std::int32_t cashAfter;
    };
    // The shipped trucks cost 400 and 1200.
    for (const Case c : {Case{400, 1, "T2ISUNLOCKED_", 0}, Case{1200, 2, "T3ISUNLOCKED_", 0}}) {
        SCOPED_TRACE(c.key);
        ShippedGame game;
        // The cash is stored before the menu opens, so it is there whenever the menu reads it.
        game.prefs.setInt(game::kCashKey, c.cash);
        game.openMenu();
        ASSERT_TRUE(game.press("START"));
        for (int i = 0; i < c.rightPresses; ++i) ASSERT_TRUE(game.press("RIGHTBUTTON"));
        ASSERT_TRUE(game.press("BUYCARS"));
        EXPECT_EQ(game.prefs.getInt(game::kCashKey), c.cashAfter);
        EXPECT_EQ(game.prefs.getInt(c.key), 1);
        EXPECT_FALSE(game.shown("/Canvas/GaragePanel/BuyButton"));
    }
}

TEST(MenuScene, ATruckBoughtInTheGarageIsTheOneTheLevelIsDrivenWith) {
    ShippedGame game;
    game.prefs.setInt(game::kCashKey, 500);
    game.openMenu();
    ASSERT_TRUE(game.press("START"));
    ASSERT_TRUE(game.press("RIGHTBUTTON"));
    ASSERT_TRUE(game.press("BUYCARS"));
    // 500 less the price of 400 leaves 100.
    EXPECT_EQ(game.prefs.getInt(game::kCashKey), 100);
    EXPECT_EQ(game.prefs.getInt("T2ISUNLOCKED_"), 1);
    EXPECT_FALSE(game.shown("/Canvas/GaragePanel/BuyButton"));
    ASSERT_TRUE(game.press("SELECTIONBUTTON"));
    // The stored selection counts from zero, so T2 is 1.
    EXPECT_EQ(game.prefs.getInt(game::kCarSelectionKey), 1);
    ASSERT_TRUE(game.press("0"));
    // Just longer than the one-second loading screen, so the gameplay scene is active afterwards.
    game.run(1.1);
    ASSERT_EQ(game.world.scenes().activeIndex(), 2);
    EXPECT_FALSE(game.shown("/T1"));
    EXPECT_TRUE(game.shown("/T2"));
    EXPECT_FALSE(game.shown("/T3"));
}

TEST(MenuScene, BackButtonsLeadBackTheWayTheyCame) {
    ShippedGame game;
    game.openMenu();
    ASSERT_TRUE(game.press("START"));
    ASSERT_TRUE(game.press("SELECTIONBUTTON"));
    ASSERT_TRUE(game.press("Back"));
    EXPECT_EQ(panelsShown(game), std::vector<std::string>{"/Canvas/GaragePanel"});
    EXPECT_EQ(trucksShown(game), std::vector<std::string>{"/Garage/T1"});

    ASSERT_TRUE(game.press("Back2"));
    EXPECT_EQ(panelsShown(game), std::vector<std::string>{"/Canvas/MenuPanel"});
    EXPECT_FALSE(game.shown("/Garage"));
    EXPECT_EQ(game.view(), "/MainCamera");

    // "Back2" switched the garage camera off for good; the turntable must still be in view.
    ASSERT_TRUE(game.press("START"));
    ASSERT_FALSE(game.shown("/Garage/GarageCamera"));
    engine::Camera* view = engine::viewCamera(game.world);
    ASSERT_NE(view, nullptr);
    // The view's line of sight passes close over the turntable's middle, from the side-front,
    // looking down onto it.
    const glm::vec3 eye = view->object().transform().position();
    const glm::vec3 forward = glm::normalize(view->object().transform().forward());
    const glm::vec3 turntable = game.at("/Garage/Turntable").transform().position();
    EXPECT_LT(forward.y, 0.0f) << "the view looks down onto the turntable";
    EXPECT_GT(glm::dot(turntable - eye, forward), 0.0f) << "the turntable is in front of the view";
    EXPECT_LT(glm::length(glm::cross(turntable - eye, forward)), 2.0f) << "the view looks past the turntable";
}

TEST(MenuScene, ExitQuestionAsksBeforeQuitting) {
    ShippedGame game;
    game.openMenu();
    ASSERT_TRUE(game.press("EXITGAME"));
    EXPECT_TRUE(game.shown("/Canvas/ExitPanel"));
    ASSERT_TRUE(game.press("NO"));
    EXPECT_FALSE(game.shown("/Canvas/ExitPanel"));
    EXPECT_FALSE(game.app.quitRequested());
    // Asking a second time shows that "NO" only closed the question and left it usable.
    ASSERT_TRUE(game.press("EXITGAME"));
    ASSERT_TRUE(game.press("YES"));
    EXPECT_TRUE(game.app.quitRequested());
}

TEST(MenuScene, LinkButtonsOpenTheirOwnAddress) {
    ShippedGame game;
    game.openMenu();
    ASSERT_TRUE(game.press("RATING"));
    ASSERT_TRUE(game.press("MOREGAMES"));
    ASSERT_TRUE(game.press("PRIVACY"));
    // The links are compared in the order of the presses, so two buttons with swapped addresses
    // fail even though both open something.
    EXPECT_EQ(game.app.links(),
              (std::vector<std::string>{game.links.rate, game.links.moreGames, game.links.privacy}));
}

TEST(MenuScene, EveryLevelButtonStartsItsOwnLevel) {
    ShippedGame game;
    // The stored value works as the highest level index open, not as a count: 7 is enough to make
    // all eight buttons, 0 to 7, usable.
    game.prefs.setInt(game::kLevelsUnlockedKey, 7);
    for (int level = 0; level < 8; ++level) {
        SCOPED_TRACE(level);
        // The same game serves all eight rounds, so from the second round on this also returns
        // from the gameplay scene to the menu.
        game.openMenu();
        ASSERT_TRUE(game.press("START"));
        ASSERT_TRUE(game.press("SELECTIONBUTTON"));
        ASSERT_TRUE(game.press(std::to_string(level)));
        EXPECT_EQ(game.runState.LEVELSELECCION_NO, level);
        game.run(1.1);
        ASSERT_EQ(game.world.scenes().activeIndex(), 2);
        for (int other = 0; other < 8; ++other) {
            EXPECT_EQ(game.shown("/Level" + std::to_string(other)), other == level) << other;
        }
    }
}

}  // namespace
}  // namespace convoy::testing
