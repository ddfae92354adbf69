// The boat level's opening, the gate rod and the one-barrier level script.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/animator.hpp"
#include "engine/component_registry.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/barrier_finish.hpp"
#include "game/missions/boat_level.hpp"
#include "game/missions/gate_rod.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

// Plays the mission scripts boatlvlv, doorrod and ffr against a MissionRig and reads the outcome
// from active flags, animator flags, frozen trucks and stored progress. Each scene wires its
// script's fields before any event, then sends trigger events with enter and exit or calls the
// script, and moves time on with at. Where an exact frame matters, a check one kFrame earlier must
// still find the old state.
constexpr double kFrame = MissionRig::kFrame;
constexpr std::array<std::string_view, 5> kControls = {"drivecam", "gas", "brak", "lft", "rt"};

// --- Boat level opening -----------------------------------------------------------

struct BoatMoment {
    // Seconds handed to rig.at; the rows run in ascending order, as one level is played through
    // once.
    double at;
    bool controlsHidden, stationboat, boatinwater, eni;
};

// Samples the opening on both sides of its two changes. At 15.0 - kFrame eni is still active and
// at 15.0 it is off; at 27.0 the controls return and stationboat takes the place of boatinwater. A
// step one frame early or late therefore fails a row.
TEST(BoatOpening, HidesEniAt15SecondsAndHandsBackAt27) {
    MissionRig rig({.level = 3});
    auto& script = rig.object("Boat", &rig.levelRoot()).addComponent<boatlvlv>();
    script.drivecam = &rig.drivecam();
    rig.wireAll(script, {"gas", "brak", "lft", "rt", "stationboat", "eni"});
    auto obj = [&](std::string_view f) -> Object& { return MissionRig::wired(script, f); };
    rig.beginLevel();
    const std::vector<BoatMoment> timeline = {
        {0.0, true, false, true, true},    {15.0 - kFrame, true, false, true, true},
        {15.0, true, false, true, false},  {27.0 - kFrame, true, false, true, false},
        {27.0, false, true, false, false},
    };
    for (const BoatMoment& m : timeline) {
        rig.at(m.at);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        for (std::string_view c : kControls) EXPECT_EQ(obj(c).activeSelf(), !m.controlsHidden) << c;
        EXPECT_EQ(obj("stationboat").activeSelf(), m.stationboat);
        EXPECT_EQ(obj("boatinwater").activeSelf(), m.boatinwater);
        EXPECT_EQ(obj("eni").activeSelf(), m.eni);
    }
    // The 27 second step is the last one: no sequence may be left waiting after it.
    EXPECT_EQ(script.runningSequences(), 0u);
}

// --- Gate rod ------------------------------------------------------------------------

struct GateScene {
    // Runs after the members below are built, so the gate and its script already exist. The rod is
    // made last because it is put on the object that wireAll has assigned to policerods.
    GateScene() {
        gate.addComponent<engine::BoxCollider>().trigger = true;
        rig.wireAll(script);
        rig.makeRod(MissionRig::wired(script, "policerods"), {"POLICEROD"});
    }
    Object& rod() const { return MissionRig::wired(script, "policerods"); }
    // Sets the flag directly, so a test can start from an open rod without running the timed pass.
    void openByHand() { rod().getComponent<engine::Animator>()->setBool("POLICEROD", true); }

    // Must stay the first member: gate is created from the rig and script from gate, in
    // declaration order.
    MissionRig rig;
    Object& gate = rig.object("Gate");
    doorrod& script = gate.addComponent<doorrod>();
};

struct GateExitCase {
    std::string name;
    std::string tag;
    bool closes;
};

class GateExit : public ::testing::TestWithParam<GateExitCase> {};

// The rod starts open, so a close shows as the flag turning false. For "Player" closes is true and
// the flag must be false; for "player" it must stay true, as the tag match is case-sensitive.
TEST_P(GateExit, OnlyThePlayerLeavingClosesTheRodAndNothingIsDeactivated) {
    const GateExitCase& c = GetParam();
    GateScene scene;
    scene.openByHand();
    Object& leaving = scene.rig.truck("Leaver");
    leaving.setTag(c.tag);
    scene.rig.exit(scene.gate, leaving);
    EXPECT_EQ(MissionRig::flag(scene.rod(), "POLICEROD"), !c.closes);
    EXPECT_TRUE(leaving.activeSelf());
    EXPECT_TRUE(scene.gate.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Tags, GateExit,
                         ::testing::Values(GateExitCase{"Player", "Player", true},
                                           GateExitCase{"LowerCase", "player", false},
                                           GateExitCase{"Barrier", "Barrier", false},
                                           GateExitCase{"Untagged", "Untagged", false}),
                         [](const auto& info) { return info.param.name; });

// Repeats the pass three times to show that the gate is not used up by the first exit. The entry
// is checked in between, so the close can only come from the exit.
TEST(GateRod, ClosesOnEveryPlayerExitAndEntryChangesNothing) {
    GateScene scene;
    Object& truck = scene.rig.truck("Truck");
    for (int pass = 0; pass < 3; ++pass) {
        scene.openByHand();
        scene.rig.enter(scene.gate, truck);
        EXPECT_TRUE(MissionRig::flag(scene.rod(), "POLICEROD")) << "pass " << pass;
        EXPECT_TRUE(truck.activeSelf());
        scene.rig.exit(scene.gate, truck);
        EXPECT_FALSE(MissionRig::flag(scene.rod(), "POLICEROD")) << "pass " << pass;
    }
    // Leaving while closed sets the flag again, with no other effect.
    scene.rig.exit(scene.gate, truck);
    EXPECT_FALSE(MissionRig::flag(scene.rod(), "POLICEROD"));
    EXPECT_EQ(scene.rig.errors().size(), 0u);
}

// With CARSNO at 1 the pass must freeze army truck 1 and leave truck 0 alone. The freeze and the
// camera come at once, the rod opens by 2 seconds and the truck is released by 4.
TEST(GateRod, ItsBarrierPassWorksOnTheActiveArmyTruck) {
    GateScene scene;
    scene.rig.gm().CARSNO = 1;
    ASSERT_TRUE(engine::ComponentRegistry::call(scene.script, "POLICERODDELAY", {}));
    scene.rig.mark();
    EXPECT_TRUE(MissionRig::frozen(scene.rig.armyTruck(1)));
    EXPECT_FALSE(MissionRig::frozen(scene.rig.armyTruck(0)));
    EXPECT_TRUE(MissionRig::wired(scene.script, "cam").activeSelf());
    scene.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(scene.rod(), "POLICEROD"));
    scene.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(scene.rig.armyTruck(1)));
}

// --- ffr ---------------------------------------------------------------------------------

struct FfrScene {
    // trucks4 is set before wireAll, and the barrier test relies on it still being this truck
    // afterwards. Stored progress is put at 7, the level being played, so that a finish shows as
    // 8.
    FfrScene() : rig({.level = 7}) {
        carrier.addComponent<engine::BoxCollider>();
        script.trucks4 = &truck;
        rig.wireAll(script);
        rig.makeRod(MissionRig::wired(script, "policerods4"), {"rod3"});
        rig.prefs.setInt(kLevelsUnlockedKey, 7);
        rig.beginLevel();
    }
    // Built first, since truck, carrier and script are all created through it.
    MissionRig rig;
    Object& truck = rig.truck("Truck");
    Object& carrier = rig.object("Carrier", &rig.levelRoot());
    ffr& script = carrier.addComponent<ffr>();
};

struct FfrMarkerCase {
    std::string name;
    std::string tag;
    bool finishes;
};

class FfrMarkers : public ::testing::TestWithParam<FfrMarkerCase> {};

// A "compt" marker shows the win panel and raises the stored level from 7 to 8; "compl" and
// "Complete" leave both as they were. The marker is switched off in every case, so its
// disappearance alone does not mean a finish.
TEST_P(FfrMarkers, FinishesOnComptOnlyAndUsesUpEveryMarker) {
    const FfrMarkerCase& c = GetParam();
    FfrScene scene;
    // Counted once the scene is set up, so calls made while the level starts do not affect the
    // comparison.
    const std::size_t adCalls = scene.rig.adCalls.size();
    Object& marker = scene.rig.marker(c.tag);
    scene.rig.enter(scene.carrier, marker);
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_EQ(scene.rig.winPanel().activeSelf(), c.finishes);
    EXPECT_EQ(scene.rig.stored(kLevelsUnlockedKey), c.finishes ? 8 : 7);
    EXPECT_FALSE(scene.rig.log.contains("Win"));
    EXPECT_EQ(scene.rig.adCalls.size(), adCalls);
    EXPECT_EQ(scene.script.runningSequences(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tags, FfrMarkers,
                         ::testing::Values(FfrMarkerCase{"Compt", "compt", true},
                                           FfrMarkerCase{"ComplIsNotItsTag", "compl", false},
                                           FfrMarkerCase{"CompleteIsNotItsTag", "Complete", false}),
                         [](const auto& info) { return info.param.name; });

// The br3 marker freezes the truck and turns on cam4 immediately, opens rod3 at exactly 2 seconds,
// and has undone the freeze and the camera by 4. The win panel must stay hidden, as passing the
// barrier does not finish the level.
TEST(FfrBarrier, Br3PassesTheTruckWithRod3) {
    FfrScene scene;
    scene.rig.mark();
    scene.rig.enter(scene.carrier, scene.rig.marker("br3"));
    EXPECT_TRUE(MissionRig::frozen(scene.truck));
    EXPECT_TRUE(MissionRig::wired(scene.script, "cam4").activeSelf());
    scene.rig.at(2.0 - kFrame);
    EXPECT_FALSE(MissionRig::flag(MissionRig::wired(scene.script, "policerods4"), "rod3"));
    scene.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(MissionRig::wired(scene.script, "policerods4"), "rod3"));
    scene.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(scene.truck));
    EXPECT_FALSE(MissionRig::wired(scene.script, "cam4").activeSelf());
    EXPECT_FALSE(scene.rig.winPanel().activeSelf());
}

}  // namespace
}  // namespace convoy::game
