// The mission toolkit on its own: routing, the driving controls, freeze and
// release, rods, the barrier pass and finishing.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/animator.hpp"
#include "engine/physics_body.hpp"
#include "engine/scene_fault.hpp"
#include "game/flow/menu_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/animator_flag.hpp"
#include "game/missions/barrier_pass.hpp"
#include "game/missions/driving_controls.hpp"
#include "game/missions/level_finish.hpp"
#include "game/missions/level_one.hpp"
#include "game/missions/trigger_route.hpp"
#include "game/missions/truck_freeze.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using engine::Ref;
using testing::MissionRig;

// --- Trigger routing ---------------------------------------------------------

struct RoutingCase {
    std::string name;
    std::string tag;
    // Decides whether the marker is switched off once the table has been worked through.
    AfterRouting after;
    std::string expectedRun;  // the routes that ran, in order
    bool markerActiveAfter;
};

class TriggerRouting : public ::testing::TestWithParam<RoutingCase> {};

// What a routing table's actions write to, in place of a script.
struct RouteLog {
    // Each action appends its own letter, so the string shows which routes ran and in what order.
    std::string ran;
    // Read by the guards of two routes, one letting its action run and the other holding it back.
    bool yes = true;
    bool no = false;
    // Left empty on purpose: using it raises the scene fault that the fault test needs.
    Ref<Object> unwired;
};

// A null guard means the action runs whenever the tag matches. For "Barrier" the rows a, c and f
// run; d matches too, but its guard returns false, and b and e have tags that differ by a digit or
// by case.
constexpr TriggerRoute<RouteLog> kRoutes[] = {
    {"Barrier", nullptr, [](RouteLog& l) { l.ran += "a"; }},
    {"Barrier1", nullptr, [](RouteLog& l) { l.ran += "b"; }},
    {"Barrier", [](RouteLog& l) { return l.yes; }, [](RouteLog& l) { l.ran += "c"; }},
    {"Barrier", [](RouteLog& l) { return l.no; }, [](RouteLog& l) { l.ran += "d"; }},
    {"barrier", nullptr, [](RouteLog& l) { l.ran += "e"; }},
    {"Barrier", nullptr, [](RouteLog& l) { l.ran += "f"; }},
};

TEST_P(TriggerRouting, RunsEveryMatchingRouteInTableOrder) {
    const RoutingCase& c = GetParam();
    MissionRig rig;
    Object& marker = rig.marker(c.tag);
    RouteLog log;
    // The routing is called directly with the marker's collider, so no physics and no script take
    // part.
    routeTrigger(log, *marker.getComponent<engine::Collider>(), kRoutes, c.after);
    EXPECT_EQ(log.ran, c.expectedRun);
    EXPECT_EQ(marker.activeSelf(), c.markerActiveAfter);
}

// The tags around "Barrier" differ by case, a trailing space or a missing end, so a prefix or
// case-blind comparison would run extra letters. The last two rows show that keeping the marker
// does not depend on a match either.
INSTANTIATE_TEST_SUITE_P(
    Tags, TriggerRouting,
    ::testing::Values(
        RoutingCase{"MatchesAllRoutesOfItsTag", "Barrier", AfterRouting::DeactivateOther, "acf", false},
        RoutingCase{"WholeStringOnly", "Barrier1", AfterRouting::DeactivateOther, "b", false},
        RoutingCase{"CaseSensitiveLower", "barrier", AfterRouting::DeactivateOther, "e", false},
        RoutingCase{"CaseSensitiveUpper", "BARRIER", AfterRouting::DeactivateOther, "", false},
        RoutingCase{"NoTrailingSpace", "Barrier ", AfterRouting::DeactivateOther, "", false},
        RoutingCase{"NoPrefix", "Barr", AfterRouting::DeactivateOther, "", false},
        RoutingCase{"UnmatchedStillDeactivated", "Untagged", AfterRouting::DeactivateOther, "", false},
        RoutingCase{"KeepOtherLeavesMatched", "Barrier", AfterRouting::KeepOther, "acf", true},
        RoutingCase{"KeepOtherLeavesUnmatched", "Untagged", AfterRouting::KeepOther, "", true}),
    [](const auto& info) { return info.param.name; });

// The second action uses an empty reference, which faults. What the first action did stays done,
// and both the third action and the switching off of the marker are skipped.
TEST(TriggerRoutingFaults, AFaultInAnActionEndsTheRoutingBeforeLaterRoutesAndTheDeactivation) {
    MissionRig rig;
    Object& marker = rig.marker("Barrier");
    static constexpr TriggerRoute<RouteLog> routes[] = {
        {"Barrier", nullptr, [](RouteLog& l) { l.ran += "a"; }},
        {"Barrier", nullptr, [](RouteLog& l) { l.unwired->setActive(true); }},
        {"Barrier", nullptr, [](RouteLog& l) { l.ran += "c"; }},
    };
    RouteLog log;
    // guarded catches the fault, logs it and returns false, so the test can go on and look at what
    // was left behind.
    const bool clean = rig.world.guarded([&] {
        routeTrigger(log, *marker.getComponent<engine::Collider>(), routes, AfterRouting::DeactivateOther);
    });
    EXPECT_FALSE(clean);
    EXPECT_EQ(log.ran, "a");
    EXPECT_TRUE(marker.activeSelf());
    EXPECT_EQ(rig.errors().size(), 1u);
}

// A component whose routing starts a sequence and then looks at what its first step did.
class FirstStepProbe : public engine::Component {
public:
    // Both routes have the same tag, so one entry runs them in order: the first starts the
    // sequence and the second looks at its effect straight away.
    void onTriggerEnter(engine::Collider& other) override {
        static constexpr TriggerRoute<FirstStepProbe> routes[] = {
            {"go", nullptr, [](FirstStepProbe& p) { p.startSequence("show", p.show()); }},
            {"go", nullptr, [](FirstStepProbe& p) { p.seenActive = p.shown->activeSelf(); }},
        };
        routeTrigger(*this, other, routes, AfterRouting::DeactivateOther);
    }
    // A member coroutine that uses the component again after its wait, so the component has to
    // outlive the sequence.
    engine::Sequence show() {
        shown->setActive(true);
        co_await engine::wait(1);
        shown->setActive(false);
    }
    Ref<Object> shown;
    // Stays false unless the second route finds the object already active.
    bool seenActive = false;
};

TEST(TriggerRoutingSequences, AStartedSequencesFirstStepIsDoneBeforeTheNextAction) {
    MissionRig rig;
    Object& host = rig.object("Host");
    host.addComponent<engine::BoxCollider>();
    auto& probe = host.addComponent<FirstStepProbe>();
    // Starts inactive, so seenActive can only become true through the sequence's first step.
    probe.shown = &rig.object("Shown", nullptr, false);
    Object& marker = rig.marker("go");
    rig.enter(host, marker);
    EXPECT_TRUE(probe.seenActive);
    EXPECT_FALSE(marker.activeSelf());
    // The sequence belongs to the script, not the marker: it goes on.
    EXPECT_EQ(probe.runningSequences(), 1u);
}

// --- Driving controls ---------------------------------------------------------

class DrivingControlsFault : public ::testing::TestWithParam<int> {};

// A control that is not wired stops the rest, so the order shows: the ones
// before it change, the ones after it do not.
TEST_P(DrivingControlsFault, HidesInTheOrderCameraGasBrakeLeftRight) {
    // The parameter is the position of the control left empty, from 0 for the camera to 4 for
    // right.
    const int unwired = GetParam();
    MissionRig rig;
    std::array<Ref<Object>, 5> parts;
    for (int i = 0; i < 5; ++i) {
        if (i != unwired) parts[static_cast<std::size_t>(i)] = &rig.object("Control" + std::to_string(i));
    }
    const DrivingControls controls(parts[0], parts[1], parts[2], parts[3], parts[4]);
    EXPECT_THROW(controls.hide(), engine::SceneFault);
    for (int i = 0; i < 5; ++i) {
        if (i == unwired) continue;
        // With control 2 unwired, hide switches 0 and 1 off and then throws, so 3 and 4 are still
        // on. With control 0 unwired nothing changes.
        EXPECT_EQ(parts[static_cast<std::size_t>(i)]->activeSelf(), i > unwired) << "control " << i;
    }
    // All are switched off by hand so that show starts from a known state, whatever hide managed
    // to do.
    for (int i = 0; i < 5; ++i) {
        if (i != unwired) parts[static_cast<std::size_t>(i)]->setActive(false);
    }
    EXPECT_THROW(controls.show(), engine::SceneFault);
    for (int i = 0; i < 5; ++i) {
        if (i == unwired) continue;
        // The mirror of the check above: with control 2 unwired, show has switched 0 and 1 on and
        // never reached 3 and 4.
        EXPECT_EQ(parts[static_cast<std::size_t>(i)]->activeSelf(), i < unwired) << "control " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(UnwiredControl, DrivingControlsFault, ::testing::Range(0, 5));

TEST(DrivingControls, HideAndShowSwitchAllFiveAndReadTheFieldsAtEachUse) {
    MissionRig rig;
    std::array<Ref<Object>, 5> parts;
    for (int i = 0; i < 5; ++i)
        parts[static_cast<std::size_t>(i)] = &rig.object("Control" + std::to_string(i));
    // The object works on the fields themselves and not on what they pointed to at this moment,
    // which the swap of the gas below depends on.
    const DrivingControls controls(parts[0], parts[1], parts[2], parts[3], parts[4]);
    controls.hide();
    for (const auto& p : parts) EXPECT_FALSE(p->activeSelf());
    Object& replacement = rig.object("NewGas", nullptr, false);
    // The old gas is remembered as an object, because the reference in the array is about to point
    // elsewhere.
    Object& old = *parts[1];
    parts[1] = &replacement;
    controls.show();
    for (const auto& p : parts) EXPECT_TRUE(p->activeSelf());
    // show followed the field to the new gas, so the old one keeps the hidden state it got from
    // hide.
    EXPECT_FALSE(old.activeSelf());
}

// --- Freeze and release -------------------------------------------------------

TEST(TruckFreeze, FreezeAndReleaseSetAndClearTheKinematicFlagOfAWiredTruck) {
    MissionRig rig;
    Ref<Object> truck = &rig.truck("Truck");
    freeze(truck);
    EXPECT_TRUE(MissionRig::frozen(*truck));
    // Freezing twice and releasing once leaves the truck free: it is a flag and not a count.
    freeze(truck);
    EXPECT_TRUE(MissionRig::frozen(*truck));
    release(truck);
    EXPECT_FALSE(MissionRig::frozen(*truck));
}

// A plain object from the rig has no physics body, so there is nothing to make kinematic.
TEST(TruckFreeze, ATruckWithoutAPhysicsBodyIsASceneFault) {
    MissionRig rig;
    Ref<Object> truck = &rig.object("NotATruck");
    EXPECT_THROW(freeze(truck), engine::SceneFault);
}

struct ArmyTruckCase {
    std::string name;
    std::int32_t carsNo;
    int frozenIndex;  // -1: a scene fault
};

class ActiveArmyTruck : public ::testing::TestWithParam<ArmyTruckCase> {};

TEST_P(ActiveArmyTruck, IsTheEntryAtCarsNo) {
    const ArmyTruckCase& c = GetParam();
    MissionRig rig({.carsNo = c.carsNo, .armyTrucks = 3});
    auto& script = rig.object("Rig").addComponent<levelOne>();
    // Making the slot looks nothing up yet; a bad index shows only when freeze uses the slot.
    const ObjectSlot truck = ObjectSlot::activeArmyTruck(script);
    if (c.frozenIndex < 0) {
        // Caught by hand instead of with EXPECT_THROW, because the fault's component, object and
        // field are checked as well.
        try {
            freeze(truck);
            ADD_FAILURE() << "no fault";
        } catch (const engine::SceneFault& fault) {
            EXPECT_EQ(fault.component(), "levelOne");
            EXPECT_EQ(fault.object(), "/Rig");
            EXPECT_NE(fault.field().find("ARMYTRUCKS[CARSNO]"), std::string::npos);
        }
    } else {
        freeze(truck);
    }
    // For the fault cases the index is -1, which no i equals, so the loop then demands that none
    // of the three trucks is frozen.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MissionRig::frozen(rig.armyTruck(i)), i == c.frozenIndex) << i;
}

// With three trucks the valid indices are 0 to 2. Both 3 and -1 must end in a fault and not in a
// read outside the list.
INSTANTIATE_TEST_SUITE_P(Index, ActiveArmyTruck,
                         ::testing::Values(ArmyTruckCase{"First", 0, 0}, ArmyTruckCase{"Last", 2, 2},
                                           ArmyTruckCase{"PastTheEnd", 3, -1},
                                           ArmyTruckCase{"Negative", -1, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(ActiveArmyTruckLookup, IsReadWhenUsedAndFaultsWithoutAGameplayController) {
    MissionRig rig;
    auto& script = rig.object("Rig").addComponent<levelOne>();
    const ObjectSlot truck = ObjectSlot::activeArmyTruck(script);
    // Set after the slot was made, so truck 1 being frozen proves that the index is read at use.
    rig.gm().CARSNO = 1;
    freeze(truck);
    EXPECT_TRUE(MissionRig::frozen(rig.armyTruck(1)));
    EXPECT_FALSE(MissionRig::frozen(rig.armyTruck(0)));

    // Without the controller there is no index to read, and the fault names the missing instance
    // instead of the truck list.
    rig.runState._INSTANCE.reset();
    try {
        release(truck);
        ADD_FAILURE() << "no fault";
    } catch (const engine::SceneFault& fault) {
        EXPECT_EQ(fault.field(), "GameManager._INSTANCE");
        EXPECT_EQ(fault.component(), "levelOne");
    }
    // The lookup failed before anything was released, so the truck keeps the state it had.
    EXPECT_TRUE(MissionRig::frozen(rig.armyTruck(1)));
}

// --- Rods and animator flags ---------------------------------------------------

TEST(RodFlags, OpenAndCloseSetTheFlagOnTheRodObjectItself) {
    MissionRig rig;
    Object& rodObject = rig.object("Rod");
    rig.makeRod(rodObject, {"rod2"});
    // The child has an animator with the same flag, so a lookup that went down into children could
    // not pass unnoticed.
    Object& child = rig.object("Arm", &rodObject);
    rig.makeRod(child, {"rod2"});
    Ref<Object> rod = &rodObject;
    openRod(rod, kRod2Flag);
    EXPECT_TRUE(MissionRig::flag(rodObject, "rod2"));
    EXPECT_FALSE(MissionRig::flag(child, "rod2"));
    closeRod(rod, kRod2Flag);
    EXPECT_FALSE(MissionRig::flag(rodObject, "rod2"));
}

// A plain object has no animator to hold the flag, and that is reported as a fault and not
// ignored.
TEST(RodFlags, ARodWithoutAnAnimatorIsASceneFault) {
    MissionRig rig;
    Ref<Object> rod = &rig.object("Rod");
    EXPECT_THROW(openRod(rod, kPoliceRodFlag), engine::SceneFault);
}

// --- Barrier pass ----------------------------------------------------------------

class BarrierHost : public engine::Component {
public:
    // The pass works on the component's own fields, so a field rewired while it runs is seen by
    // its later steps.
    engine::Sequence pass() { return barrierPass(truck, camera, rod, kRod2Flag); }
    Ref<Object> truck, camera, rod;
};

// A rig with one host and everything a pass needs. The rig comes first because the initialisers of
// the other members call it.
struct BarrierFixture {
    MissionRig rig;
    BarrierHost& host = rig.object("Host").addComponent<BarrierHost>();
    Object& truck = rig.truck("Truck");
    // Starts inactive, so that the pass is what switches it on.
    Object& camera = rig.object("BarrierCam", nullptr, false);
    Object& rod = rig.object("Rod");
    BarrierFixture() {
        rig.makeRod(rod, {"rod2"});
        host.truck = &truck;
        host.camera = &camera;
        host.rod = &rod;
    }
    // The mark is set right before the start, so the times in the tests are the pass's own.
    // startSequence already runs the first step, which is why the row at 0.0 expects a frozen
    // truck.
    void start() {
        rig.mark();
        host.startSequence("pass", host.pass());
    }
};

// What must hold at one moment of the pass; running counts the host's unfinished sequences.
struct BarrierMoment {
    double at;
    bool frozen;
    bool cameraOn;
    bool rodOpen;
    std::size_t running;
};

TEST(BarrierPass, FollowsItsStepTableAndNeverClosesTheRod) {
    BarrierFixture f;
    f.start();
    constexpr double kFrame = MissionRig::kFrame;
    // The truck is free and the camera off at 4, yet the sequence lives on until 14, ten seconds
    // with no visible change. The last row, at 20, shows that nothing closes the rod afterwards.
    const std::vector<BarrierMoment> timeline = {
        {0.0, true, true, false, 1},   {2.0 - kFrame, true, true, false, 1},
        {2.0, true, true, true, 1},    {4.0 - kFrame, true, true, true, 1},
        {4.0, false, false, true, 1},  {14.0 - kFrame, false, false, true, 1},
        {14.0, false, false, true, 0}, {20.0, false, false, true, 0},
    };
    for (const BarrierMoment& m : timeline) {
        f.rig.at(m.at);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(MissionRig::frozen(f.truck), m.frozen);
        EXPECT_EQ(f.camera.activeSelf(), m.cameraOn);
        EXPECT_EQ(MissionRig::flag(f.rod, "rod2"), m.rodOpen);
        EXPECT_EQ(f.host.runningSequences(), m.running);
    }
}

TEST(BarrierPass, EachStepReadsTheFieldsAsTheyAreWhenItRuns) {
    BarrierFixture f;
    f.start();
    // Between the first step at 0 and the rod step at 2, so the first step used the old objects
    // and the later ones meet the new.
    f.rig.at(1.0);
    Object& otherCamera = f.rig.object("OtherCam");
    Object& otherTruck = f.rig.truck("OtherTruck");
    f.host.camera = &otherCamera;
    f.host.truck = &otherTruck;
    // Frozen by hand, because the pass froze the first truck only; otherwise the release at 4
    // could not be seen.
    otherTruck.getComponent<engine::PhysicsBody>()->setKinematic(true);
    f.rig.at(4.0);
    EXPECT_FALSE(otherCamera.activeSelf());
    EXPECT_FALSE(MissionRig::frozen(otherTruck));
    // The objects wired at the start are no longer the fields' targets.
    EXPECT_TRUE(f.camera.activeSelf());
    // Nobody releases the first truck: the step at 4 followed the field to the other one.
    EXPECT_TRUE(MissionRig::frozen(f.truck));
}

TEST(BarrierPass, AnUnwiredRodEndsThePassAtItsSecondStepWithOneErrorLine) {
    BarrierFixture f;
    // A second host with its own complete set, to show that the fault ends one sequence and not
    // the others.
    BarrierHost& other = f.rig.object("OtherHost").addComponent<BarrierHost>();
    Object& otherRod = f.rig.object("OtherRod");
    f.rig.makeRod(otherRod, {"rod2"});
    other.truck = &f.rig.truck("OtherTruck");
    other.camera = &f.rig.object("OtherCam", nullptr, false);
    other.rod = &otherRod;
    // Emptied before the start. The first step does not use the rod, so the fault comes only at
    // the 2-second step.
    f.host.rod.reset();
    f.start();
    other.startSequence("pass", other.pass());
    f.rig.at(4.0);
    EXPECT_EQ(f.rig.errors().size(), 1u);
    // The faulted sequence is gone at once and does not wait for its usual end at 14.
    EXPECT_EQ(f.host.runningSequences(), 0u);
    EXPECT_TRUE(MissionRig::frozen(f.truck));  // what the first step did stays done
    EXPECT_TRUE(f.camera.activeSelf());
    // Another script's pass goes on.
    EXPECT_TRUE(MissionRig::flag(otherRod, "rod2"));
    // Reached its release at 4, two seconds after the first host's pass had faulted.
    EXPECT_FALSE(MissionRig::frozen(*other.truck));
}

// --- Finishing ----------------------------------------------------------------------

struct RuleCase {
    std::string name;
    bool stored;  // whether "LevelsUnlockeds1" exists before
    std::int32_t count;
    std::int32_t chosen;
    // How many times the rule is applied in a row, to show that repeating it does no harm.
    int applications;
    std::int32_t expected;
};

class CompletionRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(CompletionRule, RaisesTheCountOnlyWhenItEqualsTheChosenLevel) {
    const RuleCase& c = GetParam();
    MissionRig rig({.level = c.chosen});
    // Left unset in the missing case, where the rule has to work from a count that was never
    // stored.
    if (c.stored) rig.prefs.setInt(kLevelsUnlockedKey, c.count);
    auto& script = rig.object("Rig").addComponent<levelOne>();
    for (int i = 0; i < c.applications; ++i) applyCompletionRule(script);
    EXPECT_EQ(rig.stored(kLevelsUnlockedKey), c.expected);
}

// Only equality raises the count: 3 with level 3 gives 4, while 5 and 2 stay. Applied twice, 3
// becomes 4, and 4 no longer equals 3, so it stops there. A missing count reads as 0, equals level
// 0 and becomes 1.
INSTANTIATE_TEST_SUITE_P(Counts, CompletionRule,
                         ::testing::Values(RuleCase{"NewestLevelRaises", true, 3, 3, 1, 4},
                                           RuleCase{"ReplayOfEarlierLevel", true, 5, 3, 1, 5},
                                           RuleCase{"CountBelowLevel", true, 2, 3, 1, 2},
                                           RuleCase{"TwiceRaisesOnce", true, 3, 3, 2, 4},
                                           RuleCase{"MissingCountReadsZero", false, 0, 0, 1, 1}),
                         [](const auto& info) { return info.param.name; });

TEST(LevelFinish, TheWinPanelAloneAppliesTheRuleAndShowsThePanelWithoutWinsOtherEffects) {
    MissionRig rig({.level = 2});
    rig.prefs.setInt(kLevelsUnlockedKey, 2);
    auto& script = rig.object("Rig").addComponent<levelOne>();
    // Taken before finishing, so that the comparison at the end shows only calls made by the
    // finish.
    const std::size_t adCalls = rig.adCalls.size();
    finishWithWinPanel(script);
    // Count and chosen level are both 2, so the rule applies and stores 3.
    EXPECT_EQ(rig.stored(kLevelsUnlockedKey), 3);
    EXPECT_TRUE(rig.winPanel().activeSelf());
    EXPECT_FALSE(rig.world.audio().paused());
    EXPECT_FALSE(rig.log.contains("Win"));
    EXPECT_EQ(rig.adCalls.size(), adCalls);
}

TEST(LevelFinish, ThroughWinHandsOverToTheGameplayController) {
    MissionRig rig({.level = 2});
    rig.prefs.setInt(kLevelsUnlockedKey, 2);
    auto& script = rig.object("Rig").addComponent<levelOne>();
    finishThroughWin(script);
    // The same rise from 2 to 3 as with the panel alone; one step and not two shows that the rule
    // counted once on this path.
    EXPECT_EQ(rig.stored(kLevelsUnlockedKey), 3);
    EXPECT_TRUE(rig.winPanel().activeSelf());
    // The paused audio and the "Win" entry are what this ending adds to the one that only shows
    // the panel.
    EXPECT_TRUE(rig.world.audio().paused());
    EXPECT_EQ(rig.log.count("Win"), 1u);
}

}  // namespace
}  // namespace convoy::game
