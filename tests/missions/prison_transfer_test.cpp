// The prison transfer script: opening, pick-up, barriers and completion.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "game/flow/saved_progress.hpp"
#include "game/missions/prison_transfer.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

constexpr double kFrame = MissionRig::kFrame;
// The script's field names for its four buttons, spelt as the script registers them; two differ
// from those in level one.
constexpr std::array<std::string_view, 4> kButtons = {"gass", "brkk", "lft", "rt"};

// `truck` (pick-up, completion) and `trucks` (barriers) are the same truck in
// the game; here they are two, to show which one each part acts on.
struct PrisonLevel {
    // Both trucks are assigned before wireAll(), which skips wired fields. Otherwise these fields
    // would get plain objects without a physics body, and frozen() would throw.
    explicit PrisonLevel(MissionRig::Options options = {.level = 1}) : rig(options) {
        carrier.addComponent<engine::BoxCollider>();
        script.truck = &pickupTruck;
        script.trucks = &barrierTruck;
        rig.wireAll(script, {"drivecm", "gass", "brkk", "lft", "rt"});
        // Both rods define the same flag, so a test tells them apart by the object, not by the
        // flag's name.
        rig.makeRod(obj("polrod1"), {"rod3"});
        rig.makeRod(obj("polrod2"), {"rod3"});
    }
    Object& obj(std::string_view field) const { return MissionRig::wired(script, field); }
    // True when all four are active, so false means that at least one is hidden.
    bool buttonsShown() const {
        return std::all_of(kButtons.begin(), kButtons.end(), [&](auto f) { return obj(f).activeSelf(); });
    }
    void enter(std::string_view tag) { rig.enter(carrier, rig.marker(tag)); }
    // Runs past the end of the opening at 18.2 s and sets a new mark, so later times count from
    // there: at(5.0) is then 24 s after the level's first frame.
    void afterOpening() {
        rig.beginLevel();
        rig.at(19.0);
        rig.mark();
    }

    // Built in this order: the trucks and the carrier need the rig, and the script needs the
    // carrier. The constructor's body then finds all of them ready.
    MissionRig rig;
    Object& pickupTruck = rig.truck("PickupTruck");
    Object& barrierTruck = rig.truck("BarrierTruck");
    Object& carrier = rig.object("Carrier", &rig.levelRoot());
    leveltwopresionor& script = carrier.addComponent<leveltwopresionor>();
};

// The opening starts by itself in the level's first frame, without a marker. 18.2 s is frame 1092,
// so the check before it reads frame 1091.
TEST(PrisonOpening, ShowsTheCutSceneCameraWithTheControlsHiddenFor18Point2Seconds) {
    PrisonLevel level;
    level.rig.beginLevel();
    EXPECT_TRUE(level.obj("cutscneCamera").activeSelf());
    EXPECT_FALSE(level.obj("drivecm").activeSelf());
    EXPECT_FALSE(level.buttonsShown());
    level.rig.at(18.2 - kFrame);
    EXPECT_TRUE(level.obj("cutscneCamera").activeSelf());
    EXPECT_FALSE(level.obj("drivecm").activeSelf());
    level.rig.at(18.2);
    EXPECT_FALSE(level.obj("cutscneCamera").activeSelf());
    EXPECT_TRUE(level.obj("drivecm").activeSelf());
    EXPECT_TRUE(level.buttonsShown());
}

// The expected state at one moment, in seconds after the pick-up marker is entered.
struct PickupMoment {
    double at;
    bool frozen, drivecm, prisnorcam, prisonr, fadin;
};

TEST(PrisonPickup, FollowsItsStepTableWithTheButtonsLeftVisible) {
    PrisonLevel level;
    level.afterOpening();
    level.enter("Prisonrcube");
    EXPECT_TRUE(level.obj("arow").activeSelf());
    // Changes fall at 5, 11 and 14 s, each read one frame before and on the frame itself. The
    // driving camera returns at 11 s, but the truck stays frozen for 3 s more.
    const std::vector<PickupMoment> timeline = {
        {0.0, true, false, true, false, false},   {5.0 - kFrame, true, false, true, false, false},
        {5.0, true, false, false, true, false},   {11.0 - kFrame, true, false, false, true, false},
        {11.0, true, true, false, false, true},   {14.0 - kFrame, true, true, false, false, true},
        {14.0, false, true, false, false, false},
    };
    for (const PickupMoment& m : timeline) {
        level.rig.at(m.at);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(MissionRig::frozen(level.pickupTruck), m.frozen);
        EXPECT_EQ(level.obj("drivecm").activeSelf(), m.drivecm);
        EXPECT_EQ(level.obj("prisnorcam").activeSelf(), m.prisnorcam);
        EXPECT_EQ(level.obj("prisonr").activeSelf(), m.prisonr);
        EXPECT_EQ(level.obj("fadin").activeSelf(), m.fadin);
        // Checked in each row, because this script leaves the buttons visible while the truck is
        // held, unlike the boarding in level one.
        EXPECT_TRUE(level.buttonsShown());
        EXPECT_FALSE(MissionRig::frozen(level.barrierTruck));
    }
}

TEST(PrisonCompletion, CompletesWithoutThePickUp) {
    PrisonLevel level({.level = 1});
    // Equal to the level being played, so completing it raises the value to 2.
    level.rig.prefs.setInt(kLevelsUnlockedKey, 1);
    level.afterOpening();
    level.enter("complete");
    // The unlock is stored on entry, 6 s before the win panel appears. The last check of the test
    // shows that the win does not raise it a second time.
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), 2);
    EXPECT_TRUE(level.obj("priserforcompte").activeSelf());
    EXPECT_TRUE(MissionRig::frozen(level.pickupTruck));
    level.rig.at(6.0 - kFrame);
    EXPECT_FALSE(level.rig.winPanel().activeSelf());
    level.rig.at(6.0);
    EXPECT_TRUE(level.rig.winPanel().activeSelf());
    EXPECT_EQ(level.rig.log.count("Win"), 1u);
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), 2);
}

// The pick-up starts at 0 s and the completion at 10 s. The pick-up's own release at 14 s still
// takes effect, 4 s into the completion, and the win follows at 10 + 6 = 16 s.
TEST(PrisonCompletion, APickUpRunningOnReleasesTheTruckDuringTheCompletion) {
    PrisonLevel level;
    level.afterOpening();
    level.enter("Prisonrcube");
    level.rig.at(10.0);
    level.enter("complete");
    level.rig.at(14.0);
    EXPECT_FALSE(MissionRig::frozen(level.pickupTruck));
    EXPECT_TRUE(level.obj("priserforcompte").activeSelf());
    EXPECT_FALSE(level.rig.winPanel().activeSelf());
    level.rig.at(16.0);
    EXPECT_TRUE(level.rig.winPanel().activeSelf());
}

TEST(PrisonCompletion, LeavingTheSceneDuringTheCompletionKeepsTheUnlock) {
    PrisonLevel level({.level = 1});
    level.rig.prefs.setInt(kLevelsUnlockedKey, 1);
    level.afterOpening();
    level.enter("complete");
    level.rig.at(3.0);
    // From here on the test uses the rig alone, since the script and the objects it was wired to
    // went with the old scene.
    level.rig.restart();
    // Counted from the mark set before the restart, so this is 4 s past the moment the win was
    // due.
    level.rig.at(10.0);
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), 2);
    EXPECT_FALSE(level.rig.log.contains("Win"));
}

// The pick-up starts at 10 s, so at 18.2 s it is 8.2 s old: past its camera change at 5 s, but
// short of its release at 14 s. The truck is therefore still frozen when the opening ends.
TEST(PrisonOpening, AMarkerDuringTheOpeningIsHandledAndTheOpeningStillShowsTheControls) {
    PrisonLevel level;
    level.rig.beginLevel();
    level.rig.at(10.0);
    level.enter("Prisonrcube");
    EXPECT_TRUE(level.obj("prisnorcam").activeSelf());
    level.rig.at(18.2);
    // The pick-up hid the driving camera at 10 s and gives it back at 21 s; the
    // opening's end shows it anyway.
    EXPECT_TRUE(level.obj("drivecm").activeSelf());
    EXPECT_TRUE(level.buttonsShown());
    EXPECT_FALSE(level.obj("cutscneCamera").activeSelf());
    EXPECT_TRUE(MissionRig::frozen(level.pickupTruck));
}

// The last field names the other barrier's rod, which must keep its flag unset.
struct PrisonRodCase {
    std::string tag, camera, rod, untouchedRod;
};

class PrisonRods : public ::testing::TestWithParam<PrisonRodCase> {};

// The rod gets its flag 2 s after the entry, and the truck and camera are given back at 4 s. The
// pick-up truck is checked as well, because the barriers must act on the other one.
TEST_P(PrisonRods, EachBarrierPassesTheBarrierTruckWithRod3) {
    const PrisonRodCase& c = GetParam();
    PrisonLevel level;
    level.afterOpening();
    level.enter(c.tag);
    EXPECT_TRUE(MissionRig::frozen(level.barrierTruck));
    EXPECT_FALSE(MissionRig::frozen(level.pickupTruck));
    EXPECT_TRUE(level.obj(c.camera).activeSelf());
    level.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(level.obj(c.rod), "rod3"));
    EXPECT_FALSE(MissionRig::flag(level.obj(c.untouchedRod), "rod3"));
    level.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(level.barrierTruck));
    EXPECT_FALSE(level.obj(c.camera).activeSelf());
}

// The two rows swap the rods, so each rod is tested both as the one that opens and as the one left
// alone.
INSTANTIATE_TEST_SUITE_P(Markers, PrisonRods,
                         ::testing::Values(PrisonRodCase{"polr1", "cams1", "polrod1", "polrod2"},
                                           PrisonRodCase{"polr2", "cams2", "polrod2", "polrod1"}));

}  // namespace
}  // namespace convoy::game
