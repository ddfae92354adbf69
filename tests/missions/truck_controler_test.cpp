// The player truck's mission script: opening, boarding, barriers, completion.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/component_registry.hpp"
#include "engine/physics_body.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/truck_controler.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

constexpr double kFrame = MissionRig::kFrame;
// The opening gives the controls back at 25.3 s, so 26.0 s leaves 0.7 s of margin. Tests that
// start here see only what their own marker does to the controls, the cameras and the truck.
constexpr double kAfterOpening = 26.0;

// The script rides on the player's truck inside the level's root.
struct PlayerTruckLevel {
    // The constructor body runs after the default member initializers below it, so the rig, the
    // truck and the script already exist here. The options reach only the rig, which is how a test
    // picks its level index.
    explicit PlayerTruckLevel(MissionRig::Options options = {}) : rig(options) {
        // The script gets the truck it rides on and the rig's own driving camera, so the frozen
        // and visibility checks look at the very objects the script changes.
        script.trucks = &truck;
        script.drivecam = &rig.drivecam();
        rig.wireAll(script, {"gas", "brak", "lft", "rt", "helicam", "idlearmy"});
        // Each rod gets the one flag its barrier raises, under a different name per rod. The same
        // pairs of rod and flag come back in the BarrierCase table.
        rig.makeRod(obj("policerods"), {"POLICEROD"});
        rig.makeRod(obj("policerods2"), {"rod2"});
        rig.makeRod(obj("policerods3"), {"rod3"});
    }
    // Looks the object up by the name of the script's field, which lets the tables below name rods
    // and cameras as plain strings.
    Object& obj(std::string_view field) const { return MissionRig::wired(script, field); }
    // True only when all five controls are active. With some on and some off, both this and
    // controlsHidden() are false, so a test that needs a clean state has to ask for the right one
    // of the two.
    bool controlsShown() const {
        return std::all_of(kControls.begin(), kControls.end(), [&](auto f) { return obj(f).activeSelf(); });
    }
    bool controlsHidden() const {
        return std::none_of(kControls.begin(), kControls.end(), [&](auto f) { return obj(f).activeSelf(); });
    }
    void enter(std::string_view tag) { rig.enter(truck, rig.marker(tag)); }

    static constexpr std::array<std::string_view, 5> kControls = {"drivecam", "gas", "brak", "lft", "rt"};
    // The declaration order matters: the truck is created through the rig and the script is added
    // to the truck, and members are initialized in the order they are declared.
    MissionRig rig;
    Object& truck = rig.truck("PlayerTruck", &rig.levelRoot());
    TRUCK_CONTROLER& script = truck.addComponent<TRUCK_CONTROLER>();
};

// The two checks one frame apart pin the end of the opening to a single frame. The helicopter
// camera has to go off in the same frame in which the controls come back.
TEST(TruckControlerOpening, HidesTheDrivingControlsFor25Point3Seconds) {
    PlayerTruckLevel level({.level = 3});
    level.rig.beginLevel();
    EXPECT_TRUE(level.obj("levelscutscene").activeSelf());
    EXPECT_TRUE(level.controlsHidden());
    level.rig.at(25.3 - kFrame);
    EXPECT_TRUE(level.controlsHidden());
    EXPECT_TRUE(level.obj("helicam").activeSelf());
    level.rig.at(25.3);
    EXPECT_TRUE(level.controlsShown());
    EXPECT_FALSE(level.obj("helicam").activeSelf());
    EXPECT_TRUE(level.obj("levelscutscene").activeSelf());  // never switched off here
}

struct FirstFrameCase {
    std::string name;
    std::int32_t level;
    bool drivecamBroughtIn;  // something activated the driving camera during the first frame
    // Sequences alive after the first frame. The opening counts as one and the barrier pass that
    // the test starts beforehand as the other, so 2 means the pass survived and 1 means it was
    // stopped and only the opening runs.
    std::size_t runningAfter;
};

class TruckControlerFirstFrame : public ::testing::TestWithParam<FirstFrameCase> {};

// Level 1 brings the driving camera in and stops every running sequence, then
// the opening hides the camera again in the same call.
TEST_P(TruckControlerFirstFrame, LevelOneBringsTheCameraInAndStopsSequencesBeforeTheOpening) {
    const FirstFrameCase& c = GetParam();
    PlayerTruckLevel level({.level = c.level});
    // The camera ends the frame inactive in every case, so its final state cannot tell whether it
    // was ever on. The probe can: its awake() runs once the camera becomes active, and the count
    // stays after the camera is hidden again.
    struct AwakeProbe : engine::Component {
        int awakes = 0;
        void awake() override { ++awakes; }
    };
    // The camera has to be off before the probe is added, or the probe could wake at once and
    // count an activation that did not come from the first frame.
    level.rig.drivecam().setActive(false);
    auto& probe = level.rig.drivecam().addComponent<AwakeProbe>();
    // A barrier pass the scene started before the script's first frame.
    ASSERT_TRUE(engine::ComponentRegistry::call(level.script, "POLICERODDELAY", {}));
    level.rig.beginLevel();
    EXPECT_FALSE(level.rig.drivecam().activeSelf());
    EXPECT_EQ(probe.awakes > 0, c.drivecamBroughtIn);
    EXPECT_EQ(level.script.runningSequences(), c.runningAfter);
}

INSTANTIATE_TEST_SUITE_P(Levels, TruckControlerFirstFrame,
                         ::testing::Values(FirstFrameCase{"Level0", 0, false, 2},
                                           FirstFrameCase{"Level1", 1, true, 1},
                                           // The gameplay controller brings it in from level 2 on.
                                           FirstFrameCase{"Level2", 2, true, 2}),
                         [](const auto& info) { return info.param.name; });

class TruckControlerBoardingMarker : public ::testing::TestWithParam<std::int32_t> {};

// In levels 1 and 3 the marker still goes inactive, but the truck stays free and the controls stay
// on screen. Only level 0 freezes the truck, hides the controls and turns on the arrow and the
// boarding camera.
TEST_P(TruckControlerBoardingMarker, BoardsOnlyInLevelZeroAndAlwaysUsesUpTheMarker) {
    const std::int32_t levelIndex = GetParam();
    PlayerTruckLevel level({.level = levelIndex});
    level.rig.beginLevel();
    // Before 25.3 s the opening itself keeps the controls hidden, so the check on them for the
    // levels that do not board would fail for the wrong reason.
    level.rig.at(kAfterOpening);
    Object& marker = level.rig.marker("levl1");
    level.rig.enter(level.truck, marker);
    const bool boards = levelIndex == 0;
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_EQ(level.obj("arow1").activeSelf(), boards);
    EXPECT_EQ(level.obj("lv1cam").activeSelf(), boards);
    EXPECT_EQ(MissionRig::frozen(level.truck), boards);
    EXPECT_EQ(level.controlsShown(), !boards);
}

INSTANTIATE_TEST_SUITE_P(Levels, TruckControlerBoardingMarker, ::testing::Values(0, 1, 3));

// The state expected at one moment of the boarding. The time is in seconds since mark(), which the
// test calls just before the truck enters the marker.
struct BoardingMoment {
    double at;
    bool frozen, controlsShown, lv1cam, idle, walking, seated, fade;
};

// The steps fall at 0, 6, 12 and 12.2 s. Each later step has one row a frame before it and one row
// on it, so a step that comes a frame early or late fails. At 12 s the truck is released, the
// controls return, the seated soldiers replace the walking ones and the fade starts; it ends 0.2 s
// later.
TEST(TruckControlerBoarding, FollowsItsStepTable) {
    PlayerTruckLevel level({.level = 0});
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    level.enter("levl1");
    const std::vector<BoardingMoment> timeline = {
        {0.0, true, false, true, true, false, false, false},
        {6.0 - kFrame, true, false, true, true, false, false, false},
        {6.0, true, false, true, false, true, false, false},
        {12.0 - kFrame, true, false, true, false, true, false, false},
        {12.0, false, true, false, false, false, true, true},
        {12.2 - kFrame, false, true, false, false, false, true, true},
        {12.2, false, true, false, false, false, true, false},
    };
    for (const BoardingMoment& m : timeline) {
        level.rig.at(m.at);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(MissionRig::frozen(level.truck), m.frozen);
        EXPECT_EQ(level.controlsShown(), m.controlsShown);
        // Checked besides controlsShown() because a half-hidden set makes both false. Together the
        // two lines demand that all five controls switch at once.
        EXPECT_EQ(level.controlsHidden(), !m.controlsShown);
        EXPECT_EQ(level.obj("lv1cam").activeSelf(), m.lv1cam);
        EXPECT_EQ(level.obj("idlearmy").activeSelf(), m.idle);
        EXPECT_EQ(level.obj("walkingarmy").activeSelf(), m.walking);
        EXPECT_EQ(level.obj("trucksettingarmy").activeSelf(), m.seated);
        EXPECT_EQ(level.obj("fadin").activeSelf(), m.fade);
    }
    // By 12.2 s the opening and the boarding have both run out, so nothing is left that could
    // change the scene later.
    EXPECT_EQ(level.script.runningSequences(), 0u);
}

// Two markers that start the same barrier pass one second apart run two
// independent copies. Each write is a plain set, so the test undoes the first
// copy's effect by hand between them to see the second copy make it again.
TEST(TruckControlerBarriers, BarrierThenBarrier1RunTwoCopiesOnTheSameRodAndCamera) {
    PlayerTruckLevel level({.level = 2});
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    // Fetches the body anew on each call, so the test can overwrite the kinematic state between
    // the script's own writes.
    auto body = [&] { return level.truck.getComponent<engine::PhysicsBody>(); };
    Object& rod = level.obj("policerods");
    Object& cam = level.obj("cam");

    level.enter("Barrier");
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    EXPECT_TRUE(cam.activeSelf());
    level.rig.at(0.5);
    // Frees the truck halfway between the two markers. Without this the truck would still be
    // frozen by the first copy at 1 s, and the check there would prove nothing about the second.
    body()->setKinematic(false);
    level.rig.at(1.0);
    level.enter("Barrier1");
    EXPECT_TRUE(MissionRig::frozen(level.truck)) << "second copy freezes at 1 s";
    // The second marker neither replaces the running pass nor is ignored while it runs.
    EXPECT_EQ(level.script.runningSequences(), 2u);

    level.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(rod, "POLICEROD")) << "first copy opens at 2 s";
    // Leaving "Barrier" lowers the flag that the first copy has just raised. From here on only the
    // second copy, started at 1 s and opening 2 s later, can raise it again at 3 s.
    level.rig.exit(level.truck, level.rig.marker("Barrier"));  // closes it again
    EXPECT_FALSE(MissionRig::flag(rod, "POLICEROD"));
    level.rig.at(3.0 - kFrame);
    EXPECT_FALSE(MissionRig::flag(rod, "POLICEROD"));
    level.rig.at(3.0);
    EXPECT_TRUE(MissionRig::flag(rod, "POLICEROD")) << "second copy opens at 3 s";

    level.rig.at(4.0 - kFrame);
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    level.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(level.truck)) << "first copy releases at 4 s";
    EXPECT_FALSE(cam.activeSelf());
    // Freezes the truck and turns the camera on by hand after the first copy has let both go. The
    // second copy, due at 1 + 4 = 5 s, then has something visible to undo.
    body()->setKinematic(true);
    cam.setActive(true);
    level.rig.at(5.0 - kFrame);
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    level.rig.at(5.0);
    EXPECT_FALSE(MissionRig::frozen(level.truck)) << "second copy releases again at 5 s";
    EXPECT_FALSE(cam.activeSelf());
}

// One barrier marker and what it acts on. The tag is the exact text the script matches, such as
// "barri2", while the name only labels the test case.
struct BarrierCase {
    std::string name;
    std::string tag;
    std::string rod;
    std::string flag;
    std::string camera;
};

class TruckControlerBarrier : public ::testing::TestWithParam<BarrierCase> {};

// "Barrier" and "Barrier1" share a rod and a camera and differ only on exit: leaving "Barrier"
// lowers the flag, leaving "Barrier1" keeps it up. The other two markers have a rod and a camera
// of their own, and their flags stay up as well.
TEST_P(TruckControlerBarrier, OpensItsRodAndOnlyTheFirstClosesOnExit) {
    const BarrierCase& c = GetParam();
    PlayerTruckLevel level({.level = 2});
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    Object& marker = level.rig.marker(c.tag);
    level.rig.enter(level.truck, marker);
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_TRUE(level.obj(c.camera).activeSelf());
    level.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(level.obj(c.rod), c.flag));
    // Reads all three flag names on both rods that should stay shut, six checks per case, so a
    // flag raised on the wrong rod is caught whichever name it was raised under.
    for (std::string_view other : {"policerods", "policerods2", "policerods3"}) {
        if (other == c.rod) continue;
        for (std::string_view f : {"POLICEROD", "rod2", "rod3"})
            EXPECT_FALSE(MissionRig::flag(level.obj(other), f));
    }
    // Exit routing needs an active marker to hear from; it never deactivates it.
    Object& leaving = level.rig.marker(c.tag);
    level.rig.exit(level.truck, leaving);
    EXPECT_TRUE(leaving.activeSelf());
    EXPECT_EQ(MissionRig::flag(level.obj(c.rod), c.flag), c.tag != "Barrier");
}

INSTANTIATE_TEST_SUITE_P(
    Markers, TruckControlerBarrier,
    ::testing::Values(BarrierCase{"Barrier", "Barrier", "policerods", "POLICEROD", "cam"},
                      BarrierCase{"Barrier1", "Barrier1", "policerods", "POLICEROD", "cam"},
                      BarrierCase{"Barri2", "barri2", "policerods2", "rod2", "cam2"},
                      BarrierCase{"Barri3", "barri3", "policerods3", "rod3", "cam3"}),
    [](const auto& info) { return info.param.name; });

// The stored count of unlocked levels before and after completing a level. Completing level 3 with
// a count of 3 raises it to 4; completing it again with a count of 5 leaves 5.
struct CompleteCase {
    std::string name;
    std::int32_t count;
    std::int32_t level;
    std::int32_t countAfter;
};

class TruckControlerComplete : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(TruckControlerComplete, AppliesTheRuleAtTheMarkerAndWinFollows7Point2SecondsLater) {
    const CompleteCase& c = GetParam();
    PlayerTruckLevel level({.level = c.level});
    level.rig.prefs.setInt(kLevelsUnlockedKey, c.count);
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    level.enter("Complete");
    // Read right after the marker is entered and before any time passes, so the count is stored at
    // once and does not wait for the win panel.
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), c.countAfter);
    EXPECT_TRUE(level.obj("campletecamera").activeSelf());
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    // One frame before the end of the shot there is neither a panel nor a "Win" entry in the log.
    // Both appear at 7.2 s, and the entry exactly once.
    level.rig.at(7.2 - kFrame);
    EXPECT_FALSE(level.rig.winPanel().activeSelf());
    EXPECT_FALSE(level.rig.log.contains("Win"));
    level.rig.at(7.2);
    EXPECT_TRUE(level.rig.winPanel().activeSelf());
    EXPECT_EQ(level.rig.log.count("Win"), 1u);
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), c.countAfter) << "Win() must not raise it again";
    EXPECT_TRUE(MissionRig::frozen(level.truck));
    EXPECT_TRUE(level.obj("campletecamera").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Counts, TruckControlerComplete,
                         ::testing::Values(CompleteCase{"NewestLevel", 3, 3, 4},
                                           CompleteCase{"Replay", 5, 3, 5}),
                         [](const auto& info) { return info.param.name; });

// Completion does not stop a barrier pass that is already running. The pass from 0 s frees the
// truck at 4 s, in the middle of the shot, while the completion started at 1 s still brings the
// panel at 1 + 7.2 = 8.2 s.
TEST(TruckControlerComplete, ABarrierPassRunningOnReleasesTheTruckDuringTheCompletionShot) {
    PlayerTruckLevel level({.level = 2});
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    level.enter("Barrier");
    level.rig.at(1.0);
    level.enter("Complete");
    level.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(level.truck));
    EXPECT_TRUE(level.obj("campletecamera").activeSelf());
    EXPECT_FALSE(level.rig.winPanel().activeSelf());
    level.rig.at(8.2);
    EXPECT_TRUE(level.rig.winPanel().activeSelf());
}

TEST(TruckControlerComplete, LeavingTheSceneDuringTheShotKeepsTheUnlockAndShowsNoPanel) {
    PlayerTruckLevel level({.level = 4});
    level.rig.prefs.setInt(kLevelsUnlockedKey, 4);
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    level.enter("Complete");
    level.rig.at(3.0);
    // Restarting 3 s into the shot ends the sequence before it reaches Win(). The wait until 12 s
    // goes well past 7.2 s, so a sequence that had survived would have shown itself. The count
    // went from 4 to 5 at the marker and stays there.
    level.rig.restart();
    level.rig.at(12.0);
    EXPECT_EQ(level.rig.stored(kLevelsUnlockedKey), 5);
    EXPECT_FALSE(level.rig.log.contains("Win"));
    EXPECT_FALSE(level.rig.winPanel().activeSelf());
}

TEST(TruckControlerFaults, AnUnwiredArrowEndsTheRoutingAfterBoardingStartedAndKeepsTheMarker) {
    PlayerTruckLevel level({.level = 0});
    // Cleared after the constructor has wired all the fields, so this is the single missing
    // reference and the one error expected below can only come from it.
    level.script.arow1.reset();
    level.rig.beginLevel();
    level.rig.at(kAfterOpening);
    level.rig.mark();
    Object& marker = level.rig.marker("levl1");
    level.rig.enter(level.truck, marker);
    const auto errors = level.rig.errors();
    // An ASSERT, since the next lines read errors[0]. The message has to name both the field and
    // the script, which is what leads a reader of the log to the missing wire.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("arow1"), std::string::npos);
    EXPECT_NE(errors[0].find("TRUCK_CONTROLER"), std::string::npos);
    EXPECT_TRUE(MissionRig::frozen(level.truck));  // the boarding's first step ran
    EXPECT_TRUE(marker.activeSelf());              // the deactivation came after the fault
    level.rig.at(12.2);                            // and the boarding plays on
    EXPECT_TRUE(level.obj("trucksettingarmy").activeSelf());
    EXPECT_FALSE(MissionRig::frozen(level.truck));
}

}  // namespace
}  // namespace convoy::game
