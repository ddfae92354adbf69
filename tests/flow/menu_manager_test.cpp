/*
 * Drives the menu scene through a FlowWorld and compares what it leaves behind: stored
 * preferences, the on/off state of screen objects, advert calls, click sounds, opened links and
 * scene loads. Tests seed the store before openMenu, because the menu reads and completes its keys
 * during the load, and then run one frame for the start-up work that happens there. Commands
 * arrive by a button press or by calling the menu's method by name. Marks taken just before an
 * action limit the advert and write checks to what that action caused. The last tests cover the
 * level buttons, which read the unlocked count when their list is first shown.
 */
#include "game/flow/menu_manager.hpp"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "flow_fixture.hpp"
#include "game/flow/saved_progress.hpp"

namespace convoy::testing {
namespace {

using ads::AdOp;
using game::MenuManager;
using Write = RecordingPreferenceStore::Write;
using ScreenState = std::map<std::string, std::string>;

/// `state` with the object at `path` switched on or off.
ScreenState withActive(ScreenState state, const std::string& path, bool on) {
    // at() throws for a path that is not in the snapshot, so a mistyped path fails instead of
    // adding an entry.
    std::string& s = state.at(path);
    // Only the first word is replaced and the rest is kept from its space onwards: "off x" becomes
    // "on x". With no space the substring starts at the end and is empty, so "off" becomes "on".
    s = (on ? "on" : "off") + s.substr(s.find(' ') == std::string::npos ? s.size() : s.find(' '));
    return state;
}

/// Opens the menu and runs its first frame.
void enterMenu(FlowWorld& f) {
    f.openMenu();
    f.frames(1);
}

/// From the main menu through the garage (on the saved truck) to the level list.
void enterLevelList(FlowWorld& f) {
    enterMenu(f);
    // A failed ASSERT returns from this helper only; the test that called it carries on.
    ASSERT_TRUE(f.press("/Canvas/MenuPanel/Start"));
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Select"));
    f.frames(1);  // the level buttons' first frame
}

// --- Creation and first frame ------------------------------------------------------

TEST(MenuOpening, FreshStoreGetsExactlyTheDefaultKeysInOrder) {
    FlowWorld f;
    f.openMenu();  // creation runs inside the load, before any frame
    // The first truck's key is written twice: 0 as its default like the others, then 1 because
    // that truck is owned from the start. Comparing the whole list also catches extra, missing or
    // reordered writes.
    EXPECT_EQ(f.store.writes(), (std::vector<Write>{{"TRUCK_CONTROL", 0},
                                                    {"LevelsUnlockeds1", 0},
                                                    {"T1ISUNLOCKED_", 0},
                                                    {"T2ISUNLOCKED_", 0},
                                                    {"T3ISUNLOCKED_", 0},
                                                    {"LEVELIS_NEXT", 0},
                                                    {"T1ISUNLOCKED_", 1}}));
    EXPECT_EQ(f.store.entries(), (std::map<std::string, std::int32_t>{{"LEVELIS_NEXT", 0},
                                                                      {"LevelsUnlockeds1", 0},
                                                                      {"T1ISUNLOCKED_", 1},
                                                                      {"T2ISUNLOCKED_", 0},
                                                                      {"T3ISUNLOCKED_", 0},
                                                                      {"TRUCK_CONTROL", 0}}));
    // These two keys get no default, so they stay absent until something else stores them.
    EXPECT_FALSE(f.store.hasKey("score"));
    EXPECT_FALSE(f.store.hasKey("carselection"));
}

TEST(MenuOpening, KeepsStoredValuesButAlwaysOwnsTheFirstTruck) {
    FlowWorld f;
    f.store.seed("TRUCK_CONTROL", 1);
    f.store.seed("LevelsUnlockeds1", 5);
    f.store.seed("T1ISUNLOCKED_", 0);
    f.store.seed("T2ISUNLOCKED_", 1);
    f.store.seed("score", 250);
    f.openMenu();
    // A key that exists gets no default write, so only the two unseeded ones appear here. The
    // first truck was seeded with 0 and is still set to 1, which shows that the ownership write
    // does not depend on the key being absent. Seeding itself is not recorded as a write.
    EXPECT_EQ(f.store.writes(),
              (std::vector<Write>{{"T3ISUNLOCKED_", 0}, {"LEVELIS_NEXT", 0}, {"T1ISUNLOCKED_", 1}}));
    EXPECT_EQ(f.store.getInt("TRUCK_CONTROL"), 1);
    EXPECT_EQ(f.store.getInt("LevelsUnlockeds1"), 5);
    EXPECT_EQ(f.store.getInt("T2ISUNLOCKED_"), 1);
    EXPECT_EQ(f.store.getInt("score"), 250);
}

TEST(MenuOpening, FirstFrameRestoresTimeAndAudioAndShowsTheTopBanner) {
    FlowWorld f;
    f.world().time().setTimeScale(0.0);  // as a failed level leaves it
    f.world().audio().setPaused(true);
    f.openMenu();
    // Taken after the load, so the advert calls checked below are those of the first frame alone.
    const std::size_t mark = f.adMark();
    f.frames(1);
    EXPECT_DOUBLE_EQ(f.world().time().timeScale(), 1.0);
    EXPECT_FALSE(f.world().audio().paused());
    EXPECT_EQ(f.adCallsSince(mark), (std::vector{AdOp::hideAllAdsBanners, AdOp::showAdsBannerTop}));
    EXPECT_EQ(f.clicks(), 0);
}

// --- Menu commands -------------------------------------------------------------------

TEST(MenuCommands, PanelsCamerasSoundAndAdsPerCommand) {
    struct Case {
        const char* word;
        // Serves twice: inverted it sets up the screen before the command, and as written it gives
        // the expected result.
        std::vector<std::pair<std::string, bool>> switches;  // object, state afterwards
        std::vector<AdOp> ads;
    };
    const Case cases[] = {
        {"START",
         {{"/Canvas/MenuPanel", false},
          {"/Canvas/GaragePanel", true},
          {"/Garage", true},
          {"/MainCamera", false}},
         {AdOp::ShowAdsStaticInterstitial}},
        {"EXITGAME",
         {{"/Canvas/ExitPanel", true}},
         {AdOp::hideAdsBottomRightBanner, AdOp::showAdsRectangleBannerBottomRight,
          AdOp::showAdsInterstitial}},
        {"Back", {{"/Canvas/LevelPanel", false}, {"/Canvas/GaragePanel", true}}, {}},
        {"Back2",
         {{"/Canvas/MenuPanel", true},
          {"/Canvas/GaragePanel", false},
          {"/Garage/T2", false},
          {"/MainCamera", true},
          {"/Garage", false},
          {"/TruckCamera", false}},
         {}},
        {"NO", {{"/Canvas/ExitPanel", false}}, {AdOp::hideAdsBottomRightBanner}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        FlowWorld f;
        enterMenu(f);
        // The index counts from 0, so 1 stands for "/Garage/T2", the object that the "Back2" row
        // expects to be switched off.
        f.menu().CarIndex = 1;  // the truck on show, for "Back2"
        // Each object starts in the state opposite to the one expected, so every
        // switch the command leaves out shows.
        for (const auto& [path, on] : c.switches) f.at(path).setActive(!on);
        // The snapshot is taken after the inversion and then changed only at the listed paths, so
        // an object that the command switches without being listed makes the two maps differ.
        ScreenState expected = f.screenState();
        for (const auto& [path, on] : c.switches) expected = withActive(expected, path, on);
        const std::size_t mark = f.adMark();

        // Calling by method name leaves the buttons' wiring out of this test; the tests that use
        // press() cover it.
        ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), "MENUBUTTIONS_FUCTIONS", std::string(c.word)));
        EXPECT_EQ(f.screenState(), expected);
        EXPECT_EQ(f.clicks(), 1);
        EXPECT_EQ(f.adCallsSince(mark), c.ads);
        EXPECT_TRUE(f.game.app.links().empty());
        EXPECT_FALSE(f.game.app.quitRequested());
    }
}

TEST(MenuCommands, LinksOpenTheConfiguredAddresses) {
    struct Case {
        const char* button;
        // A pointer to member lets the table name the field to expect; it is applied to the
        // world's own settings below.
        std::string platform::LinkSettings::*address;
    };
    const Case cases[] = {{"/Canvas/MenuPanel/Rate", &platform::LinkSettings::rate},
                          {"/Canvas/MenuPanel/Privacy", &platform::LinkSettings::privacy},
                          {"/Canvas/MenuPanel/MoreGames", &platform::LinkSettings::moreGames}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        FlowWorld f;
        // Three different addresses, given in the order rate, moreGames, privacy, so a button
        // wired to the wrong field is noticed.
        f.links = {"https://a.test/rate", "https://b.test/more", "https://c.test/privacy"};
        enterMenu(f);
        const ScreenState screen = f.screenState();
        const std::size_t mark = f.adMark();
        ASSERT_TRUE(f.press(c.button));
        // Comparing the whole list also proves that the link was opened once and not twice.
        EXPECT_EQ(f.game.app.links(), (std::vector<std::string>{f.links.*c.address}));
        EXPECT_EQ(f.clicks(), 1);
        EXPECT_EQ(f.screenState(), screen);
        EXPECT_TRUE(f.adCallsSince(mark).empty());
    }
}

/// A device that opens no links.
class RefusingApplicationServices final : public platform::ApplicationServices {
public:
    bool openLink(std::string_view) override {
        // Counting the calls tells a refused link apart from one that was never requested.
        ++attempts;
        return false;
    }
    void quit() override {}
    bool quitRequested() const override { return false; }
    int systemMemoryMB() const override { return 4096; }
    int attempts = 0;
};

TEST(MenuCommands, ALinkThatCannotBeOpenedShowsNothing) {
    FlowWorld f;
    RefusingApplicationServices refusing;
    // Put in place before the menu opens, so the menu finds this service whether it looks it up on
    // creation or on the press.
    f.world().services().provide<platform::ApplicationServices>(refusing);
    enterMenu(f);
    const ScreenState screen = f.screenState();
    ASSERT_TRUE(f.press("/Canvas/MenuPanel/Rate"));
    EXPECT_EQ(refusing.attempts, 1);
    EXPECT_EQ(f.clicks(), 1);
    EXPECT_EQ(f.screenState(), screen);
    // A refusal by the device is not logged as an error, unlike absent link settings in the next
    // test.
    EXPECT_EQ(f.game.log.errorCount(), 0u);
}

TEST(MenuCommands, WithoutLinkSettingsTheLinkButtonsOnlyLogWhy) {
    FlowWorld f({.linkSettings = false});
    enterMenu(f);
    ASSERT_TRUE(f.press("/Canvas/MenuPanel/Privacy"));
    EXPECT_TRUE(f.game.app.links().empty());
    // The click sounds even though no link can be opened, so the command counts as recognised.
    EXPECT_EQ(f.clicks(), 1);
    ASSERT_EQ(f.game.log.errorCount(), 1u);
    EXPECT_NE(f.game.log.lines().back().text.find("no link settings"), std::string::npos);
}

TEST(MenuCommands, NoAfterExitHidesTheRectangleBannerGroupAgain) {
    FlowWorld f;
    enterMenu(f);
    // Taken before Exit, so the list below spans both presses: three calls from opening the panel
    // and one from closing it. The hide call therefore appears at both ends, first to clear the
    // group before showing it and last to remove it.
    const std::size_t mark = f.adMark();
    ASSERT_TRUE(f.press("/Canvas/MenuPanel/Exit"));
    EXPECT_TRUE(f.active("/Canvas/ExitPanel"));
    ASSERT_TRUE(f.press("/Canvas/ExitPanel/No"));
    EXPECT_FALSE(f.active("/Canvas/ExitPanel"));
    EXPECT_EQ(f.adCallsSince(mark),
              (std::vector{AdOp::hideAdsBottomRightBanner, AdOp::showAdsRectangleBannerBottomRight,
                           AdOp::showAdsInterstitial, AdOp::hideAdsBottomRightBanner}));
    EXPECT_EQ(f.clicks(), 2);
    EXPECT_FALSE(f.game.app.quitRequested());
}

TEST(MenuCommands, YesQuitsWithEverythingStoredStillThere) {
    FlowWorld f;
    f.store.seed("score", 700);
    f.store.seed("carselection", 1);
    enterMenu(f);
    // Three outcomes stay distinct: empty if no checkpoint happened, true if quitting came first,
    // and false for the required order.
    std::optional<bool> quitAtCheckpoint;
    // Samples the quit flag at the moment of the checkpoint; looking at both afterwards could not
    // tell which came first.
    f.store.onCheckpoint = [&] { quitAtCheckpoint = f.game.app.quitRequested(); };
    const auto stored = f.store.entries();
    const std::size_t writes = f.store.writes().size();

    ASSERT_TRUE(f.press("/Canvas/MenuPanel/Exit"));
    ASSERT_TRUE(f.press("/Canvas/ExitPanel/Yes"));
    EXPECT_TRUE(f.game.app.quitRequested());
    EXPECT_EQ(f.store.checkpoints(), 1);
    EXPECT_EQ(quitAtCheckpoint, std::optional<bool>(false)) << "the store is checkpointed before quitting";
    // Equal contents alone would miss a key rewritten with the same value, so the number of writes
    // is compared as well.
    EXPECT_EQ(f.store.entries(), stored);
    EXPECT_EQ(f.store.writes().size(), writes);
    EXPECT_EQ(f.clicks(), 2);
}

TEST(MenuCommands, UnknownOrMiscasedWordsDoNothing) {
    // Words match exactly, including case and trailing spaces. The list mixes near misses of real
    // commands with the empty word and words this menu does not handle.
    for (const char* word :
         {"back2", "BACK2", "start", "Start", "YES ", "", "PAUSEGAME", "LIFTBUTTON", "BUYCARS"}) {
        SCOPED_TRACE(std::string("word '") + word + "'");
        FlowWorld f;
        enterMenu(f);
        const ScreenState screen = f.screenState();
        const std::size_t adMark = f.adMark();
        const std::size_t writeMark = f.store.writes().size();

        // The call succeeds even for an unknown word: true means the method was reached, not that
        // the word meant something to it.
        ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), "MENUBUTTIONS_FUCTIONS", std::string(word)));
        // Not even a click is heard, so the sound belongs to recognised commands and not to the
        // call as such.
        EXPECT_EQ(f.clicks(), 0);
        EXPECT_EQ(f.screenState(), screen);
        EXPECT_TRUE(f.adCallsSince(adMark).empty());
        EXPECT_TRUE(f.store.writesSince(writeMark).empty());
        EXPECT_TRUE(f.game.app.links().empty());
        EXPECT_FALSE(f.game.app.quitRequested());
        EXPECT_EQ(f.store.checkpoints(), 0);
    }
}

// --- Choosing a level --------------------------------------------------------------

TEST(LevelChoice, ShowsTheLoadingScreenAtOnceAndLoadsTheLevelOneSecondLater) {
    FlowWorld f;
    // A count of 3 opens buttons 0 to 3, which makes button 2 pressable. It has to be stored
    // before the level list has its first frame.
    f.store.seed("LevelsUnlockeds1", 3);
    enterLevelList(f);
    const int clicksBefore = f.clicks();
    const std::size_t mark = f.adMark();

    ASSERT_TRUE(f.press("/Canvas/LevelPanel/2"));
    // The choice is in the run state and in the store as soon as the press returns, well before
    // the scene changes.
    EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 2);
    EXPECT_EQ(f.store.getInt("LEVEL_NO"), 2);
    EXPECT_FALSE(f.active("/Canvas/LevelPanel"));
    EXPECT_TRUE(f.active("/Canvas/AdPanel"));
    EXPECT_TRUE(f.active("/Canvas/LoadingPanel"));
    EXPECT_EQ(f.clicks(), clicksBefore + 1);
    EXPECT_EQ(f.adCallsSince(mark),
              (std::vector{AdOp::hideAdsBottomLeftBanner, AdOp::showAdsRectangleBannerBottomLeft,
                           AdOp::ShowAdsStaticInterstitial}));

    // One second of 1/60 s frames: the delayed call runs in the 60th, and the
    // load it asks for takes effect at the start of the 61st.
    const std::uint64_t pressedAfter = f.world().time().frameCount();
    f.frames(59);
    EXPECT_FALSE(f.world().scenes().loadPending());
    f.frames(1);
    EXPECT_TRUE(f.world().scenes().loadPending());
    // The one load so far is the menu's own, so the chosen level has been requested but not
    // loaded.
    EXPECT_EQ(f.loads.size(), 1u);
    f.frames(1);
    ASSERT_EQ(f.loads.size(), 2u);
    EXPECT_EQ(f.loads.back().index, 2);
    // Sixty frames of delay plus the frame that carries out the load.
    EXPECT_EQ(f.loads.back().frame, pressedAfter + 61);
    EXPECT_EQ(f.gameManager().LEVELSNO, 2);
    EXPECT_TRUE(f.active("/Level2"));
}

TEST(LevelChoice, TheMenuSceneReloadedLeavesTheChosenLevelAlone) {
    FlowWorld f;
    enterMenu(f);
    // Called directly because a fresh store unlocks level 0 only, so the button for level 5 would
    // not be pressable. The menu is then reopened while the delayed load is still waiting.
    ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), "LEVELSFUNCTION", std::int32_t{5}));
    f.openMenu();
    f.frames(1);
    EXPECT_EQ(f.game.runState.LEVELSELECCION_NO, 5);
    // At 60 frames a second this is two seconds, twice the delay, so a surviving call would have
    // loaded level 5 by now.
    f.frames(120);
    EXPECT_EQ(f.loads.back().index, 1) << "the old menu's pending call went with it";
}

// --- Level buttons -------------------------------------------------------------------

TEST(LevelButtons, OnlyUnlockedLevelsArePressable) {
    struct Case {
        const char* name;
        // Empty means the store is left alone and the menu writes its own default of 0.
        std::optional<std::int32_t> unlocked;
        // Inclusive: a count of n opens buttons 0 to n, so even a count of 0 leaves the first
        // level playable.
        int highestOpen;
    };
    const Case cases[] = {{"fresh store", std::nullopt, 0}, {"three completed", 3, 3}, {"all open", 7, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld f;
        if (c.unlocked) f.store.seed("LevelsUnlockeds1", *c.unlocked);
        enterMenu(f);
        // Saved in the scene opposite to what the count says.
        for (int i = 0; i < kLevelButtons; ++i) {
            // This can still be set after the menu's first frame because the list is hidden and
            // its buttons have not been evaluated. The inversion makes the component both unlock
            // and lock: with a count of 3, buttons 0 to 3 start locked and the later ones start
            // pressable.
            f.get<engine::Button>("/Canvas/LevelPanel/" + std::to_string(i)).setPressable(i > c.highestOpen);
        }
        ASSERT_TRUE(f.press("/Canvas/MenuPanel/Start"));
        ASSERT_TRUE(f.press("/Canvas/GaragePanel/Select"));
        f.frames(1);
        for (int i = 0; i < kLevelButtons; ++i) {
            EXPECT_EQ(f.pressable("/Canvas/LevelPanel/" + std::to_string(i)), i <= c.highestOpen)
                << "button " << i;
        }
    }
}

TEST(LevelButtons, AreEvaluatedWhenTheListIsFirstShown) {
    FlowWorld f;
    enterMenu(f);
    f.frames(5);
    // The count cannot change inside the menu; seeding it here only shows when
    // the buttons read it.
    f.store.seed("LevelsUnlockeds1", 2);
    // Had the buttons been evaluated during the hidden frames, they would have read the default 0
    // and only button 0 would be open. Buttons 0 to 2 being open proves that they read the count
    // now.
    f.at("/Canvas/LevelPanel").setActive(true);
    f.frames(1);
    for (int i = 0; i < kLevelButtons; ++i) {
        EXPECT_EQ(f.pressable("/Canvas/LevelPanel/" + std::to_string(i)), i <= 2) << "button " << i;
    }
}

TEST(LevelButtons, ANameThatIsNotAWholeNumberIsAWiringErrorAndKeepsTheSavedState) {
    // Each name breaks whole-number parsing in its own way: trailing text, nothing at all, a
    // decimal point, leading text, a sign without digits, and a value beyond the 32-bit range.
    for (const char* name : {"3a", "", "3.0", "Level3", "-", "99999999999"}) {
        // Both starting states are needed, since with one alone a component that forces a fixed
        // state could pass.
        for (bool saved : {true, false}) {
            SCOPED_TRACE(std::string("name '") + name + "', saved " + (saved ? "pressable" : "locked"));
            GameWorld g;
            // With 7 unlocked, a lenient parser that read "3a" as 3 would make the button
            // pressable, which shows when the saved state is locked.
            g.prefs.setInt("LevelsUnlockeds1", 7);
            engine::Object& list = g.world.createObject("List");
            engine::Object& b = list.createChild(name);
            b.addComponent<engine::Button>().setPressable(saved);
            b.addComponent<game::LevelUnlock1>();
            g.frames(1);
            EXPECT_EQ(b.getComponent<engine::Button>()->pressable(), saved);
            ASSERT_EQ(g.log.errorCount(), 1u);
            const std::string& line = g.log.lines().back().text;
            EXPECT_NE(line.find("/List/" + std::string(name)), std::string::npos) << line;
            EXPECT_NE(line.find("not a level index"), std::string::npos) << line;
        }
    }
}

}  // namespace
}  // namespace convoy::testing
