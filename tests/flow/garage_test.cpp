// The garage half of the menu controller: showing, browsing, buying and
// selecting trucks.

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "flow_fixture.hpp"
#include "game/flow/saved_progress.hpp"

namespace convoy::testing {
namespace {

using game::MenuManager;
using Write = RecordingPreferenceStore::Write;

// Ordered by truck index, the same number that CarIndex and the saved carselection hold.
const std::string kTruckPaths[] = {"/Garage/T1", "/Garage/T2", "/Garage/T3"};
constexpr const char* kSelect = "/Canvas/GaragePanel/Select";
constexpr const char* kBuy = "/Canvas/GaragePanel/Buy";
constexpr const char* kLocked = "/Canvas/GaragePanel/LockedText";
constexpr const char* kPrice = "/Canvas/GaragePanel/Price";

/// The menu after its first frame, with the garage open on the saved truck.
void openGarage(FlowWorld& f) {
    f.openMenu();
    f.frames(1);
    // A failed assertion here returns from this helper only, and the calling test carries on.
    // Anything the garage should read from the store must be seeded before this function is
    // called.
    ASSERT_TRUE(f.press("/Canvas/MenuPanel/Start"));
}

std::string priceText(FlowWorld& f) {
    return f.get<engine::TextLabel>(kPrice).getText();
}

// Nothing is seeded, so truck 0 has to come out owned without any help from the test. The price
// label keeps its dash because no locked truck has been shown.
TEST(Garage, FreshStoreOpensOnTheFirstTruckOwnedAndSelectable) {
    FlowWorld f;
    openGarage(f);
    EXPECT_EQ(f.menu().CarIndex, 0);
    EXPECT_TRUE(f.active(kTruckPaths[0]));
    EXPECT_FALSE(f.active(kTruckPaths[1]));
    EXPECT_FALSE(f.active(kTruckPaths[2]));
    EXPECT_TRUE(f.pressable(kSelect));
    EXPECT_FALSE(f.active(kLocked));
    EXPECT_EQ(priceText(f), "-");
}

// Key 1 means owned and 0 locked; any other value, tried here as 2, sets neither state. For 1 and
// 0 the widgets start the opposite way round, so they must be switched. For 2 both starting states
// are tried and both must survive.
TEST(Garage, ShowingATruckFollowsItsUnlockKey) {
    struct Case {
        const char* name;
        std::int32_t key;
        bool selectBefore, lockedBefore;
        bool selectAfter, lockedAfter;
        const char* price;
    };
    const Case cases[] = {
        {"owned", 1, false, true, true, false, "-"},
        {"locked", 0, true, false, false, true, "1200"},
        {"neither (2) leaves a selectable screen", 2, true, false, true, false, "-"},
        {"neither (2) leaves a locked screen", 2, false, true, false, true, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld f;
        f.store.seed("carselection", 2);
        f.store.seed("T3ISUNLOCKED_", c.key);
        f.openMenu();
        f.frames(1);
        // Set after the menu's first frame and right before the call, so that CarSelection is the
        // only thing that can change them.
        f.get<engine::Button>(kSelect).setPressable(c.selectBefore);
        f.at(kLocked).setActive(c.lockedBefore);

        // Called directly because going through the Start button would add a click, and this test
        // also checks for silence.
        ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), "CarSelection", {}));
        EXPECT_EQ(f.menu().CarIndex, 2);
        EXPECT_TRUE(f.active(kTruckPaths[2]));
        EXPECT_EQ(f.pressable(kSelect), c.selectAfter);
        EXPECT_EQ(f.active(kLocked), c.lockedAfter);
        EXPECT_EQ(priceText(f), c.price);
        EXPECT_EQ(f.clicks(), 0) << "showing the saved truck is silent";
    }
}

// Covers both directions from all three trucks. Left from 0 wraps to 2 and right from 2 wraps to
// 0; the other four cases move by one.
TEST(Garage, BrowsingWrapsAroundTheThreeTrucks) {
    struct Case {
        std::int32_t from;
        const char* button;
        std::int32_t to;
    };
    const Case cases[] = {{0, "/Canvas/GaragePanel/Left", 2},  {2, "/Canvas/GaragePanel/Right", 0},
                          {1, "/Canvas/GaragePanel/Left", 0},  {1, "/Canvas/GaragePanel/Right", 2},
                          {0, "/Canvas/GaragePanel/Right", 1}, {2, "/Canvas/GaragePanel/Left", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.button);
        FlowWorld f;
        f.store.seed("carselection", c.from);
        openGarage(f);
        ASSERT_TRUE(f.active(kTruckPaths[c.from]));
        // Read after the garage is open, so clicks made on the way in are left out of the
        // comparison.
        const int clicks = f.clicks();

        ASSERT_TRUE(f.press(c.button));
        EXPECT_EQ(f.menu().CarIndex, c.to);
        // Checks all three, since showing the new truck without hiding the old one would leave two
        // on the stand.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.active(kTruckPaths[i]), i == c.to) << "truck " << i;
        EXPECT_EQ(f.clicks(), clicks + 1);
    }
}

// Truck 1 has no unlock key in a fresh store, which counts as locked, and its price is 400. Going
// back to truck 0 restores the button and the note but does not rewrite the price.
TEST(Garage, BrowsingOntoALockedTruckShowsItsPriceAndLocksSelect) {
    FlowWorld f;
    openGarage(f);
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));
    EXPECT_TRUE(f.active(kLocked));
    EXPECT_EQ(priceText(f), "400");
    EXPECT_FALSE(f.pressable(kSelect));
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Left"));
    EXPECT_FALSE(f.active(kLocked));
    EXPECT_TRUE(f.pressable(kSelect));
    EXPECT_EQ(priceText(f), "400") << "an owned truck leaves the last price text";
}

// A purchase needs a key of exactly 0 and cash of at least the price. 400 against 400 buys and
// leaves 0, while 399 is refused. Keys 1 and 2 are refused even with 5000 in hand.
TEST(Garage, Purchase) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> cash;
        std::int32_t truck;
        std::int32_t keyBefore;
        bool bought;
        std::int32_t cashAfter;
    };
    const Case cases[] = {
        {"cash 500, price 400", 500, 1, 0, true, 100},
        {"cash equal to the price", 400, 1, 0, true, 0},
        {"cash 399, price 400", 399, 1, 0, false, 399},
        {"no cash entry compares with 0", std::nullopt, 1, 0, false, 0},
        {"the dearest truck", 5000, 2, 0, true, 3800},
        {"cash equal to the dearest truck's price", 1200, 2, 0, true, 0},
        {"cash one short of the dearest truck's price", 1199, 2, 0, false, 1199},
        {"an owned truck", 5000, 1, 1, false, 5000},
        {"a truck whose key holds 2", 5000, 1, 2, false, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowWorld f;
        if (c.cash) f.store.seed("score", *c.cash);
        // Key and saved truck are seeded before opening, so the garage opens straight on the truck
        // under test and no browsing is needed.
        f.store.seed(game::truckUnlockKey(kFixtureTrucks[c.truck].name), c.keyBefore);
        f.store.seed("carselection", c.truck);
        openGarage(f);
        const bool selectBefore = f.pressable(kSelect);
        const bool lockedBefore = f.active(kLocked);
        const std::string priceBefore = priceText(f);
        // The baselines are taken after opening, so writes and clicks from the menu itself do not
        // mix with those of the purchase.
        const std::size_t writes = f.store.writes().size();
        const int clicks = f.clicks();

        ASSERT_TRUE(f.press(kBuy));
        EXPECT_EQ(f.clicks(), clicks + 1) << "the buy button always clicks";
        const std::string key = game::truckUnlockKey(kFixtureTrucks[c.truck].name);
        if (c.bought) {
            // The order is part of the check: the reduced cash is written first, then the unlock
            // key. 500 - 400 leaves 100, and 5000 - 1200 leaves 3800.
            EXPECT_EQ(f.store.writesSince(writes), (std::vector<Write>{{"score", c.cashAfter}, {key, 1}}));
            EXPECT_TRUE(f.pressable(kSelect));
            EXPECT_FALSE(f.active(kBuy));
        } else {
            EXPECT_TRUE(f.store.writesSince(writes).empty());
            // A missing score also reads as 0, so only hasKey can show that a refused purchase did
            // not create the entry.
            EXPECT_EQ(f.store.hasKey("score"), c.cash.has_value());
            EXPECT_EQ(f.pressable(kSelect), selectBefore);
            EXPECT_TRUE(f.active(kBuy));
        }
        EXPECT_EQ(f.store.getInt("score"), c.cashAfter);
        // A purchase neither selects the truck nor touches the locked note or the price.
        EXPECT_EQ(f.active(kLocked), lockedBefore);
        EXPECT_EQ(priceText(f), priceBefore);
        // Buying leaves the saved choice as it was seeded; it takes the select button to write it.
        EXPECT_EQ(f.store.getInt("carselection"), c.truck);
        EXPECT_TRUE(f.active("/Canvas/GaragePanel"));
    }
}

// Spends 1600 in two steps: 1600 - 400 leaves 1200, which exactly meets the next price and leaves
// 0. The second purchase must work from the reduced cash, not from an amount read when the garage
// opened.
TEST(Garage, CashLeftExactlyAtTheNextPriceBuysThatTruckToo) {
    FlowWorld f;
    f.store.seed("score", 1600);  // the 400 truck, then exactly the 1200 one
    openGarage(f);
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));
    ASSERT_TRUE(f.press(kBuy));
    EXPECT_EQ(f.store.getInt("score"), 1200);
    EXPECT_EQ(f.store.getInt("T2ISUNLOCKED_"), 1);

    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));
    ASSERT_EQ(f.menu().CarIndex, 2);
    // The first purchase made the button pressable, so browsing on to a locked truck has to turn
    // it off again.
    EXPECT_FALSE(f.pressable(kSelect));
    // The first purchase hid the buy button for the rest of this visit, so the
    // handler is called as the button would call it.
    ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), "Selection1", std::string("BUYCARS")));
    EXPECT_EQ(f.store.getInt("score"), 0);
    EXPECT_EQ(f.store.getInt("T3ISUNLOCKED_"), 1);
    EXPECT_TRUE(f.pressable(kSelect));
}

TEST(Garage, SelectingAnOwnedTruckSavesItAndOpensTheLevelList) {
    FlowWorld f;
    f.store.seed("T3ISUNLOCKED_", 1);
    openGarage(f);
    // Left from truck 0 wraps round to truck 2, the one seeded as owned.
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Left"));
    const int clicks = f.clicks();
    // Marked after browsing, so the list below holds only what the selection itself writes.
    const std::size_t writes = f.store.writes().size();

    ASSERT_TRUE(f.press(kSelect));
    EXPECT_EQ(f.store.writesSince(writes), (std::vector<Write>{{"carselection", 2}}));
    EXPECT_FALSE(f.active("/Canvas/GaragePanel"));
    EXPECT_TRUE(f.active("/Canvas/LevelPanel"));
    EXPECT_TRUE(f.active(kTruckPaths[2])) << "the truck stays on show behind the level list";
    EXPECT_EQ(f.clicks(), clicks + 1);
}

// A refused selection is silent, unlike a refused purchase, which still clicks. The handler checks
// the lock itself and does not rely on the button being disabled.
TEST(Garage, SelectingALockedTruckDoesNothingAtAll) {
    FlowWorld f;
    openGarage(f);
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));
    const auto screen = f.screenState();
    const int clicks = f.clicks();
    const std::size_t writes = f.store.writes().size();

    // Called directly: the locked select button could not be pressed at all.
    ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), "Selection1", std::string("SELECTIONBUTTON")));
    EXPECT_EQ(f.screenState(), screen);
    EXPECT_EQ(f.clicks(), clicks);
    EXPECT_TRUE(f.store.writesSince(writes).empty());
}

// Each operation knows only its own words: BUYCARS means nothing to the browsing one, and
// RIGHTBUTTON nothing to Selection1. Wrong case, near misses and an empty word are ignored too.
TEST(Garage, UnknownWordsDoNothing) {
    struct Case {
        const char* operation;
        const char* word;
    };
    const Case cases[] = {{"LIFTANDRIGHTBUTTONS", "liftbutton"},
                          {"LIFTANDRIGHTBUTTONS", "LEFTBUTTON"},
                          {"LIFTANDRIGHTBUTTONS", ""},
                          {"LIFTANDRIGHTBUTTONS", "BUYCARS"},
                          {"Selection1", "buycars"},
                          {"Selection1", "SELECTION"},
                          {"Selection1", "RIGHTBUTTON"},
                          {"Selection1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " '" + c.word + "'");
        FlowWorld f;
        // More than truck 1's price of 400, so a word wrongly taken for a purchase would change
        // the store.
        f.store.seed("score", 5000);
        openGarage(f);
        ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));  // a locked truck, so buying would show
        const auto screen = f.screenState();
        const int clicks = f.clicks();
        const std::size_t writes = f.store.writes().size();

        ASSERT_TRUE(engine::ComponentRegistry::call(f.menu(), c.operation, std::string(c.word)));
        EXPECT_EQ(f.screenState(), screen);
        EXPECT_EQ(f.clicks(), clicks);
        EXPECT_TRUE(f.store.writesSince(writes).empty());
        EXPECT_EQ(f.menu().CarIndex, 1);
    }
}

// A hand-edited or damaged store: a selection no truck has is read as the
// first truck, so every garage button still works and the level list is reached.
TEST(Garage, AStoredSelectionOutsideTheTrucksOpensOnTheFirstTruck) {
    for (const std::int32_t stored :
         {-1, 3, 1000, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        SCOPED_TRACE("carselection " + std::to_string(stored));
        FlowWorld f;
        f.store.seed("carselection", stored);
        f.store.seed("T2ISUNLOCKED_", 1);
        openGarage(f);
        EXPECT_EQ(f.menu().CarIndex, 0);
        EXPECT_TRUE(f.active(kTruckPaths[0]));
        EXPECT_TRUE(f.pressable(kSelect));
        ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));
        EXPECT_EQ(f.menu().CarIndex, 1);
        EXPECT_TRUE(f.active(kTruckPaths[1]));
        ASSERT_TRUE(f.press(kSelect));
        EXPECT_EQ(f.store.getInt("carselection"), 1);
        EXPECT_TRUE(f.active("/Canvas/LevelPanel"));
    }
}

// Follows the choice across scenes: the garage saves index 1, and the gameplay scene's GameManager
// reads it back as CARSNO. The key is seeded so that truck 1 can be selected without buying it.
TEST(Garage, TheSelectedTruckIsTheGameplaySceneTruck) {
    FlowWorld f;
    f.store.seed("T2ISUNLOCKED_", 1);
    openGarage(f);
    ASSERT_TRUE(f.press("/Canvas/GaragePanel/Right"));
    ASSERT_TRUE(f.press(kSelect));
    f.frames(1);
    ASSERT_TRUE(f.press("/Canvas/LevelPanel/0"));
    // Choosing a level does not have to load the scene on the very next frame, so enough frames
    // are run for the load to have happened before it is checked.
    f.frames(61);
    ASSERT_EQ(f.loads.back().index, 2);
    EXPECT_EQ(f.gameManager().CARSNO, 1);
}

}  // namespace
}  // namespace convoy::testing
