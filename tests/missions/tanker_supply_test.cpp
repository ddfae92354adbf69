// The tanker supply script: opening with the pipe, two barriers, completion.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "game/flow/saved_progress.hpp"
#include "game/missions/tanker_supply.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

// The tests play the tanker supply script in a rig with a hand-moved clock and compare the scene
// with what the script should have done by then. TankerLevel wires the script to a truck, a pipe
// and two rods; beginLevel starts the opening, and entering a marker starts whatever its tag is
// routed to. The opening and a barrier pass are separate sequences, so some tests let them
// overlap, while others first go to 9 seconds, past the opening's end at 8. After a mark, times
// count from that mark.
constexpr double kFrame = MissionRig::kFrame;
constexpr std::array<std::string_view, 5> kControls = {"drivecam", "gas", "brak", "lft", "rt"};

struct TankerLevel {
    explicit TankerLevel(MissionRig::Options options = {.level = 2}) : rig(options) {
        carrier.addComponent<engine::BoxCollider>();
        script.drivecam = &rig.drivecam();
        // The truck comes from the rig, and the tests read the frozen state from this same object.
        script.trucks = &truck;
        rig.wireAll(script, {"gas", "brak", "lft", "rt"});
        // The pipe is driven like a rod, by an animator flag. Flag names are matched as written
        // here: lower case for the pipe, upper case for the two rods.
        rig.makeRod(obj("pipe"), {"pipe"});
        rig.makeRod(obj("policerods"), {"POLICEROD"});
        rig.makeRod(obj("policerods2"), {"POLICEROD"});
    }
    Object& obj(std::string_view field) const { return MissionRig::wired(script, field); }
    // True only when all five are on. A mixed set makes this and controlsHidden both false.
    bool controlsShown() const {
        return std::all_of(kControls.begin(), kControls.end(), [&](auto f) { return obj(f).activeSelf(); });
    }
    bool controlsHidden() const {
        return std::none_of(kControls.begin(), kControls.end(), [&](auto f) { return obj(f).activeSelf(); });
    }
    void enter(Object& marker) { rig.enter(carrier, marker); }

    // The order of these members matters: the truck and the carrier are made by the rig, and the
    // script is added to the carrier.
    MissionRig rig;
    Object& truck = rig.truck("Tanker");
    Object& carrier = rig.object("Carrier", &rig.levelRoot());
    TANKERSUPLY& script = carrier.addComponent<TANKERSUPLY>();
};

// The expected state at one moment of the opening.
struct OpeningMoment {
    double at;
    bool controlsHidden, lv1cam, pipe;
};

TEST(TankerOpening, SetsThePipeFlagAt4SecondsAndGivesControlBackAt8) {
    TankerLevel level;
    level.rig.beginLevel();
    // The rows rise in time because one level plays through them all. Each change has a row one
    // frame before it and a row on it, so a step that is a frame early or late fails.
    const std::vector<OpeningMoment> timeline = {
        {0.0, true, true, false},         {4.0 - kFrame, true, true, false}, {4.0, true, true, true},
        {8.0 - kFrame, true, true, true}, {8.0, false, false, true},
    };
    for (const OpeningMoment& m : timeline) {
        level.rig.at(m.at);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(level.controlsHidden(), m.controlsHidden);
        // Asked both ways so that a set with only some controls switched fails in each row.
        EXPECT_EQ(level.controlsShown(), !m.controlsHidden);
        EXPECT_EQ(level.obj("lv1cam").activeSelf(), m.lv1cam);
        EXPECT_EQ(MissionRig::flag(level.obj("pipe"), "pipe"), m.pipe);
        EXPECT_FALSE(MissionRig::frozen(level.truck));  // the opening freezes nothing
    }
}

TEST(TankerBarriers, Br1OpensTheFirstRodAt2SecondsAndReleasesAt4LeavingTheSecondRod) {
    TankerLevel level;
    level.rig.beginLevel();
    // The opening is over at 8, so its own camera and control changes cannot mix with those of the
    // pass.
    level.rig.at(9.0);
    level.rig.mark();
    level.enter(level.rig.marker("br1"));
    // Nothing moves the clock between entering and this check: the freeze happens as the marker is
    // entered.
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    EXPECT_TRUE(level.obj("cam").activeSelf());
    level.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(level.obj("policerods"), "POLICEROD"));
    level.rig.at(4.0);
    EXPECT_FALSE(level.obj("cam").activeSelf());
    EXPECT_FALSE(MissionRig::frozen(level.truck));
    // The second rod and camera must be untouched, which shows that br1 is wired to the first set
    // only.
    EXPECT_FALSE(MissionRig::flag(level.obj("policerods2"), "POLICEROD"));
    EXPECT_FALSE(level.obj("cam2").activeSelf());

    // A new mark restarts the count, so the second pass is checked with the same 2 and 4 seconds
    // as the first.
    level.rig.mark();
    level.enter(level.rig.marker("br2"));
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    EXPECT_TRUE(level.obj("cam2").activeSelf());
    level.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(level.obj("policerods2"), "POLICEROD"));
    level.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(level.truck));
    EXPECT_TRUE(MissionRig::flag(level.obj("policerods"), "POLICEROD"));  // never closed
}

struct TankerCompleteCase {
    std::string name;
    // The stored count before finishing; the level played is 4 in each case.
    std::int32_t count;
    std::int32_t countAfter;
};

class TankerCompletion : public ::testing::TestWithParam<TankerCompleteCase> {};

TEST_P(TankerCompletion, ShowsTheWinPanelWithoutWin) {
    const TankerCompleteCase& c = GetParam();
    TankerLevel level({.level = 4});
    level.rig.prefs.setInt(kLevelsUnlockedKey, c.count);
    level.rig.beginLevel();
    // Counted after the level has begun, so that only calls caused by finishing would make a
    // difference.
    const std::size_t adCalls = level.rig.adCalls.size();
    Object& marker = level.rig.marker("compl");
    // The marker is entered at once, while the opening still has its 8 seconds to run.
    level.enter(marker);
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), c.countAfter);
    EXPECT_TRUE(level.rig.winPanel().activeSelf());
    EXPECT_FALSE(level.rig.world.audio().paused());
    EXPECT_FALSE(level.rig.log.contains("Win"));
    EXPECT_EQ(level.rig.adCalls.size(), adCalls);
    // Finishing stops nothing: the opening plays to its end.
    level.rig.at(8.0);
    EXPECT_TRUE(level.controlsShown());
}

// With level 4 chosen, a count of 4 is equal and rises to 5, while a count of 6 differs and stays.
INSTANTIATE_TEST_SUITE_P(Counts, TankerCompletion,
                         ::testing::Values(TankerCompleteCase{"NewestLevel", 4, 5},
                                           TankerCompleteCase{"Replay", 6, 6}),
                         [](const auto& info) { return info.param.name; });

TEST(TankerRouting, AnUnroutedBr3MarkerIsUsedUpAndNothingElseHappens) {
    TankerLevel level;
    level.rig.beginLevel();
    level.rig.at(9.0);
    Object& marker = level.rig.marker("br3");
    level.enter(marker);
    // Using up the marker does not depend on a route having matched.
    EXPECT_FALSE(marker.activeSelf());
    // Holds only because the opening has ended by 9 seconds; earlier it would be counted here.
    EXPECT_EQ(level.script.runningSequences(), 0u);
    EXPECT_FALSE(MissionRig::frozen(level.truck));
    EXPECT_FALSE(level.obj("cam").activeSelf());
    EXPECT_FALSE(level.obj("cam2").activeSelf());
}

// An unwired pipe faults the opening's second step: the opening ends there
// with one error line, and a barrier pass started meanwhile goes on.
TEST(TankerFaults, AnUnwiredPipeStopsTheOpeningButNotTheBarrierPass) {
    TankerLevel level;
    // Unwired only now, because the fixture's constructor needs the pipe to give it an animator.
    level.script.pipe.reset();
    level.rig.beginLevel();
    // One second before the pipe step at 4. The pass started here opens its rod at 5 and releases
    // the truck at 7, so both steps fall after the fault.
    level.rig.at(3.0);
    level.enter(level.rig.marker("br1"));
    level.rig.at(4.0);
    const auto errors = level.rig.errors();
    // An ASSERT, because the lines below read errors[0] and must not run on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'pipe'"), std::string::npos);
    EXPECT_NE(errors[0].find("TANKERSUPLY"), std::string::npos);
    EXPECT_NE(errors[0].find("TANKERDELAY"), std::string::npos);
    level.rig.at(5.0);
    EXPECT_TRUE(MissionRig::flag(level.obj("policerods"), "POLICEROD"));
    level.rig.at(7.0);
    EXPECT_FALSE(MissionRig::frozen(level.truck));
    // Well past 8 seconds, when an unbroken opening would have given the controls back and
    // switched its camera off.
    level.rig.at(10.0);
    EXPECT_TRUE(level.controlsHidden());  // the opening's last step never ran
    EXPECT_TRUE(level.obj("lv1cam").activeSelf());
    // Still one: the ended opening is not tried again, and the pass adds no error of its own.
    EXPECT_EQ(level.rig.errors().size(), 1u);
}

}  // namespace
}  // namespace convoy::game
