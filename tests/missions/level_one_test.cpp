// The level one script: boarding and barriers on the active army truck.

#include <gtest/gtest.h>

#include <string>

#include "engine/component_registry.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/level_one.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

// One frame. A step's time minus this reads the last frame before the step: 6.0 - kFrame is frame
// 359 after the mark, 6.0 is frame 360.
constexpr double kFrame = MissionRig::kFrame;

// The script moves with the truck: it sits on a rig object with a collider,
// and the active army truck is ARMYTRUCKS[CARSNO].
struct LevelOneScene {
    // The members below are built before this body runs, so the script already exists here. The
    // rods must come after wireAll(), because obj() returns the objects that wiring creates.
    explicit LevelOneScene(MissionRig::Options options) : rig(options) {
        carrier.addComponent<engine::BoxCollider>();
        // These fields start active and the other object fields start inactive, so a change in
        // either direction shows up as the script's doing.
        rig.wireAll(script, {"drivecam", "gas", "brak", "lft", "rt", "idlearmy"});
        rig.makeRod(obj("policerods"), {"POLICEROD"});
        rig.makeRod(obj("policerods2"), {"rod2"});
        rig.makeRod(obj("policerods3"), {"rod3"});
    }
    Object& obj(std::string_view field) const { return MissionRig::wired(script, field); }
    void enter(Object& marker) { rig.enter(carrier, marker); }

    // The order of these three members matters: the carrier is made by the rig, and the script is
    // added to the carrier. The level root is still inactive at this point, so the script is wired
    // before beginLevel() starts it.
    MissionRig rig;
    Object& carrier = rig.object("Carrier", &rig.levelRoot());
    levelOne& script = carrier.addComponent<levelOne>();
};

class LevelOneBoarding : public ::testing::TestWithParam<std::int32_t> {};

// The parameter is the level. With carsNo 1 the active truck is entry 1, and entry 0 is the
// control that must stay unfrozen throughout.
TEST_P(LevelOneBoarding, StartsOnThePlayerMarkerInAnyLevelAndFreezesTheActiveArmyTruck) {
    LevelOneScene scene({.level = GetParam(), .carsNo = 1});
    scene.rig.beginLevel();
    Object& marker = scene.rig.marker("Player");
    scene.enter(marker);
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_TRUE(MissionRig::frozen(scene.rig.armyTruck(1)));
    EXPECT_FALSE(MissionRig::frozen(scene.rig.armyTruck(0)));
    // The soldiers wait 6 s, walk for 6 s, and only once they are seated does
    // the player get the controls back; the fade lasts 0.2 s.
    struct Moment {
        // Seconds since the marker was entered. No frame runs between the mark set by beginLevel()
        // and the entry, so the two moments coincide.
        double at;
        bool frozen, controlsShown, lv1cam, idle, walking, seated, fade;
    };
    // After the first row, the rows pair the last frame before a change with the frame of the
    // change, which pins each step to a single frame. For the fade's end, 12.2 s is frame 732 and
    // the row before it reads frame 731.
    const Moment timeline[] = {
        {0.0, true, false, true, true, false, false, false},
        {6.0 - kFrame, true, false, true, true, false, false, false},
        {6.0, true, false, true, false, true, false, false},
        {12.0 - kFrame, true, false, true, false, true, false, false},
        {12.0, false, true, false, false, false, true, true},
        {12.2 - kFrame, false, true, false, false, false, true, true},
        {12.2, false, true, false, false, false, true, false},
    };
    // The rows must stay in ascending time, since at() throws for a moment that has passed. The
    // row at 0.0 runs no frame and reads the state left by the entry itself.
    for (const Moment& m : timeline) {
        scene.rig.at(m.at);
        SCOPED_TRACE(::testing::Message() << "at " << m.at << " s");
        EXPECT_EQ(MissionRig::frozen(scene.rig.armyTruck(1)), m.frozen);
        EXPECT_FALSE(MissionRig::frozen(scene.rig.armyTruck(0)));
        for (std::string_view control : {"drivecam", "gas", "brak", "lft", "rt"})
            EXPECT_EQ(scene.obj(control).activeSelf(), m.controlsShown) << control;
        EXPECT_EQ(scene.obj("lv1cam").activeSelf(), m.lv1cam);
        EXPECT_EQ(scene.obj("idlearmy").activeSelf(), m.idle);
        EXPECT_EQ(scene.obj("walkingarmy").activeSelf(), m.walking);
        EXPECT_EQ(scene.obj("trucksettingarmy").activeSelf(), m.seated);
        EXPECT_EQ(scene.obj("fadin").activeSelf(), m.fade);
    }
    EXPECT_EQ(scene.script.runningSequences(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelOneBoarding, ::testing::Values(0, 1, 5));

// Two trucks give the valid indices 0 and 1, so a stored selection of 4 points past the end of
// ARMYTRUCKS.
TEST(LevelOneFaults, WithNoTruckAtCarsNoTheBoardingStopsAtItsFirstActionAndDoesNothing) {
    LevelOneScene scene({.level = 0, .carsNo = 4, .armyTrucks = 2});
    scene.rig.beginLevel();
    Object& marker = scene.rig.marker("Player");
    scene.enter(marker);
    const auto errors = scene.rig.errors();
    // A fatal check, because the lines below index errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("levelOne"), std::string::npos);
    EXPECT_NE(errors[0].find("ARMYTRUCKS"), std::string::npos);
    EXPECT_NE(errors[0].find("l1delay"), std::string::npos);
    // The camera still off and the driving camera still on are the states set by the wiring, so no
    // later action of the sequence has run.
    EXPECT_FALSE(scene.obj("lv1cam").activeSelf());
    EXPECT_TRUE(scene.obj("drivecam").activeSelf());
    EXPECT_EQ(scene.script.runningSequences(), 0u);
    // The fault stayed inside the sequence: the routing went on to its end.
    EXPECT_FALSE(marker.activeSelf());
    // A full boarding ends at 12.2 s, so by 13 s a surviving sequence would have hidden the idle
    // soldiers, which it does at 6 s.
    scene.rig.at(13.0);
    EXPECT_TRUE(scene.obj("idlearmy").activeSelf());
    EXPECT_EQ(scene.rig.errors().size(), 1u);
}

// The copies start at 0 s and 1 s and each has its own clock. At 4 s the first has run its full
// time while the second is only 3 s old, yet the truck is already free.
TEST(LevelOneBarriers, BarrierThenBarrier1RunTwoCopiesAndTheFirstReleasesTheTruck) {
    LevelOneScene scene({.level = 0, .carsNo = 0});
    scene.rig.beginLevel();
    Object& truck = scene.rig.armyTruck(0);
    scene.enter(scene.rig.marker("Barrier"));
    scene.rig.at(1.0);
    scene.enter(scene.rig.marker("Barrier1"));
    EXPECT_EQ(scene.script.runningSequences(), 2u);
    scene.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(scene.obj("policerods"), "POLICEROD"));
    scene.rig.at(4.0 - kFrame);
    EXPECT_TRUE(MissionRig::frozen(truck));
    scene.rig.at(4.0);
    EXPECT_FALSE(MissionRig::frozen(truck));
    EXPECT_FALSE(scene.obj("cam").activeSelf());
}

// The marker's tag, the script field that holds the rod, and the animator flag expected on that
// rod.
struct RodCase {
    std::string tag, rod, flag;
};

class LevelOneRods : public ::testing::TestWithParam<RodCase> {};

TEST_P(LevelOneRods, EachBarrierOpensItsRodWithItsFlag) {
    const RodCase& c = GetParam();
    LevelOneScene scene({.level = 0, .carsNo = 1});
    scene.rig.beginLevel();
    scene.enter(scene.rig.marker(c.tag));
    EXPECT_TRUE(MissionRig::frozen(scene.rig.armyTruck(1)));
    scene.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(scene.obj(c.rod), c.flag));
    // A new marker with the same tag stands in for the one entered. That one was switched off by
    // the entry, and the rig delivers nothing to or from an inactive object.
    Object& leaving = scene.rig.marker(c.tag);
    scene.rig.exit(scene.carrier, leaving);
    // Leaving clears the flag for "Barrier" alone; for the other three tags the rod keeps it.
    EXPECT_EQ(MissionRig::flag(scene.obj(c.rod), c.flag), c.tag != "Barrier");
    EXPECT_TRUE(leaving.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Markers, LevelOneRods,
                         ::testing::Values(RodCase{"Barrier", "policerods", "POLICEROD"},
                                           RodCase{"Barrier1", "policerods", "POLICEROD"},
                                           RodCase{"barri2", "policerods2", "rod2"},
                                           RodCase{"barri3", "policerods3", "rod3"}));

TEST(LevelOneCompletion, NoMarkerFinishesTheLevel) {
    LevelOneScene scene({.level = 2});
    // The stored value equals the level being played, so a win would raise it to 3, as the next
    // test shows.
    scene.rig.prefs.setInt(kLevelsUnlockedKey, 2);
    scene.rig.beginLevel();
    // None of these tags is in this script's table. Their markers are still switched off, but no
    // sequence starts.
    for (std::string_view tag : {"Complete", "complete", "compl", "compt", "cmplte"}) {
        Object& marker = scene.rig.marker(tag);
        scene.enter(marker);
        EXPECT_FALSE(marker.activeSelf()) << tag;
    }
    // Longer than the 7.2 s a completion takes, so a late win would be seen.
    scene.rig.at(10.0);
    EXPECT_EQ(scene.rig.stored(kLevelsUnlockedKey), 2);
    EXPECT_FALSE(scene.rig.winPanel().activeSelf());
    EXPECT_FALSE(scene.obj("campletecamera").activeSelf());
    EXPECT_EQ(scene.script.runningSequences(), 0u);
}

TEST(LevelOneCompletion, TheSceneCalledCompletionLeavesTheRuleToWin) {
    LevelOneScene scene({.level = 2});
    scene.rig.prefs.setInt(kLevelsUnlockedKey, 2);
    scene.rig.beginLevel();
    // No marker leads to this method, so it is called by its registered name with no arguments.
    ASSERT_TRUE(engine::ComponentRegistry::call(scene.script, "COMPLETEDELAY", {}));
    EXPECT_TRUE(scene.obj("campletecamera").activeSelf());
    // 7.2 s is frame 432. The unlock and the win panel are both still missing at frame 431 and
    // both present one frame later.
    scene.rig.at(7.2 - kFrame);
    EXPECT_EQ(scene.rig.stored(kLevelsUnlockedKey), 2);
    EXPECT_FALSE(scene.rig.winPanel().activeSelf());
    scene.rig.at(7.2);
    EXPECT_EQ(scene.rig.stored(kLevelsUnlockedKey), 3);
    EXPECT_TRUE(scene.rig.winPanel().activeSelf());
    EXPECT_EQ(scene.rig.log.count("Win"), 1u);
}

}  // namespace
}  // namespace convoy::game
