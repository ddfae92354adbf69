// Levels five to seven: their openings, their routing and their own fields.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "engine/physics_body.hpp"
#include "game/flow/menu_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/missions/level_five.hpp"
#include "game/missions/level_seven.hpp"
#include "game/missions/level_six.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

// The tests play the scripts of levels five, six and seven in a rig whose clock they move by hand,
// and read the results from the objects wired to the scripts' fields. StationScene builds a wired
// scene for one script, and the opening tests step through it around the moments when something
// must change. The routing tests go through runIn, which plays past the opening, sets the time
// mark and drives the carrier into one marker before a check looks at the scene. Times given to
// at() count from beginLevel or from the latest mark, so a mark must come before the marker is
// entered.
constexpr double kFrame = MissionRig::kFrame;
constexpr std::array<std::string_view, 5> kControls = {"drivecam", "gas", "brak", "lft", "rt"};

// A station level's script on a carrier inside the level root, every field
// wired, its rods given the flag "rod3" and the helicopter the flag "heli".
template <class Level>
struct StationScene {
    explicit StationScene(MissionRig::Options options = {.level = 5}) : rig(options) {
        carrier.addComponent<engine::BoxCollider>();
        script.drivecam = &rig.drivecam();
        // One list serves the three levels, so it may name fields that a given level does not
        // declare.
        rig.wireAll(script, {"gas", "brak", "lft", "rt", "p1", "p2", "army1", "heli", "trucks5", "trucks52",
                             "trucks6", "trucks62"});
        // The gear is handed out by field name, so both policerods5 and policerods52 get a rod
        // without being listed here.
        for (const auto& field : script.typeInfo()->fields) {
            // With a start position of 0, rfind can only match at the beginning of the name, which
            // makes this a prefix test.
            if (field.name.rfind("policerods", 0) == 0) rig.makeRod(obj(field.name), {"rod3"});
            // Freezing a truck sets the kinematic flag of its physics body, and a truck without a
            // body raises a scene fault.
            if (field.name.rfind("trucks", 0) == 0)
                obj(field.name).template addComponent<engine::PhysicsBody>();
        }
        // The field is looked up first because not every level has a helicopter.
        if (script.typeInfo()->field("heli")) rig.makeRod(obj("heli"), {"heli"});
    }
    Object& obj(std::string_view field) const { return MissionRig::wired(script, field); }
    // This is not the opposite of controlsHidden: with the gas on and the other four off, both
    // return false, so a half-switched set fails either check.
    bool controlsShown() const {
        return std::all_of(kControls.begin(), kControls.end(), [&](auto f) { return obj(f).activeSelf(); });
    }
    bool controlsHidden() const {
        return std::none_of(kControls.begin(), kControls.end(), [&](auto f) { return obj(f).activeSelf(); });
    }

    // Members are initialised in this order, and each initialiser uses the one before: the carrier
    // needs the rig, and the script needs the carrier. The constructor body runs after all three
    // exist.
    MissionRig rig;
    Object& carrier = rig.object("Carrier", &rig.levelRoot());
    Level& script = carrier.template addComponent<Level>();
};

TEST(LevelFiveOpening, FadesAt12SecondsAndHandsBackAt15) {
    StationScene<l5> scene;
    scene.rig.beginLevel();
    EXPECT_TRUE(scene.controlsHidden());
    EXPECT_TRUE(scene.obj("stationbcm").activeSelf());
    // Checking one frame before the moment and then the moment itself pins the step to a single
    // frame; the second check alone would also pass if the step came too early.
    scene.rig.at(12.0 - kFrame);
    EXPECT_TRUE(scene.obj("p1").activeSelf());
    EXPECT_FALSE(scene.obj("fadin").activeSelf());
    scene.rig.at(12.0);
    EXPECT_TRUE(scene.obj("fadin").activeSelf());
    EXPECT_FALSE(scene.obj("p1").activeSelf());
    EXPECT_FALSE(scene.obj("p2").activeSelf());
    // The fade does not end the opening: the controls stay off for three more seconds, from 12 to
    // 15.
    EXPECT_TRUE(scene.controlsHidden());
    scene.rig.at(15.0 - kFrame);
    EXPECT_TRUE(scene.controlsHidden());
    scene.rig.at(15.0);
    EXPECT_FALSE(scene.obj("fadin").activeSelf());
    EXPECT_FALSE(scene.obj("stationbcm").activeSelf());
    EXPECT_TRUE(scene.obj("boxintruck").activeSelf());
    EXPECT_TRUE(scene.controlsShown());
    // Handing control back must not bring the first picture object back after the fade removed it.
    EXPECT_FALSE(scene.obj("p1").activeSelf());
}

// The check at 14.0 rejects a length rounded down to 14, and the pair around 14.2 then fixes the
// exact frame.
TEST(LevelSixOpening, LastsFourteenPointTwoSecondsNotFourteen) {
    StationScene<L6> scene({.level = 6});
    scene.rig.beginLevel();
    scene.rig.at(14.0);
    EXPECT_TRUE(scene.controlsHidden());
    EXPECT_TRUE(scene.obj("stationbcm").activeSelf());
    scene.rig.at(14.2 - kFrame);
    EXPECT_TRUE(scene.controlsHidden());
    scene.rig.at(14.2);
    EXPECT_TRUE(scene.controlsShown());
    EXPECT_FALSE(scene.obj("stationbcm").activeSelf());
}

TEST(LevelSevenOpening, TheHelicopterLiftsAt16SecondsAndControlComesBackAt21) {
    StationScene<l7> scene({.level = 7});
    scene.rig.beginLevel();
    scene.rig.at(16.0 - kFrame);
    EXPECT_TRUE(scene.obj("army1").activeSelf());
    // The flag is read from the helicopter's animator, so this tells whether the lift has been
    // triggered, not whether the object is visible.
    EXPECT_FALSE(MissionRig::flag(scene.obj("heli"), "heli"));
    scene.rig.at(16.0);
    EXPECT_FALSE(scene.obj("army1").activeSelf());
    EXPECT_TRUE(MissionRig::flag(scene.obj("heli"), "heli"));
    // The helicopter must stay active from 16 to 21, or the animation started by the flag would
    // not be seen.
    EXPECT_TRUE(scene.obj("heli").activeSelf());
    EXPECT_TRUE(scene.controlsHidden());
    scene.rig.at(21.0 - kFrame);
    EXPECT_TRUE(scene.controlsHidden());
    scene.rig.at(21.0);
    EXPECT_FALSE(scene.obj("heli").activeSelf());
    EXPECT_FALSE(scene.obj("stationbcm").activeSelf());
    EXPECT_TRUE(scene.controlsShown());
}

// The three share one routing shape; only the strings and fields differ. A
// case plays one marker in a fresh scene of its level and hands the scene to a check.
using FieldLookup = std::function<Object&(std::string_view)>;
using SceneCheck = std::function<void(MissionRig&, const FieldLookup&)>;
using MarkerRun = std::function<void(std::string_view tag, const SceneCheck&)>;

// One row of the routing table. The truck, camera and rod entries are field names that the check
// resolves in the scene, which lets one test body serve scripts of different types.
struct StationRouting {
    // It becomes the suffix of the generated test name, so it has to be unique and made of
    // letters, digits or underscores.
    std::string name;
    // Hides the level's type: each row holds a callable for a different StationScene
    // instantiation.
    MarkerRun run;
    std::string completionTag;
    std::string foreignCompletionTag;  // another station level's, which this one does not route
    std::string firstTag, firstTruck, firstCam, firstRod;
    std::string secondTag, secondTruck, secondCam, secondRod;
};

// The returned callable keeps its own copy of the level number and builds a new scene on each
// call. That scene dies when the call ends, so a check must not keep references to it.
template <class Level>
auto runIn(std::int32_t levelIndex) {
    return [levelIndex](
               std::string_view tag,
               const std::function<void(MissionRig&, std::function<Object&(std::string_view)>)>& check) {
        StationScene<Level> scene({.level = levelIndex});
        // The stored count equals the level being played, the one case in which finishing raises
        // it: 5 becomes 6 for level five.
        scene.rig.prefs.setInt(kLevelsUnlockedKey, levelIndex);
        scene.rig.beginLevel();
        scene.rig.at(25.0);  // past every opening
        // From here the check's times are relative: its at(2.0) is 27 seconds into the level.
        scene.rig.mark();
        Object& marker = scene.rig.marker(tag);
        scene.rig.enter(scene.carrier, marker);
        EXPECT_FALSE(marker.activeSelf()) << "every marker is used up";
        // The return type is spelled out because a deduced one would drop the reference and return
        // an Object by value.
        check(scene.rig, [&](std::string_view field) -> Object& { return scene.obj(field); });
    };
}

class StationLevelRouting : public ::testing::TestWithParam<StationRouting> {};

TEST_P(StationLevelRouting, TheCompletionTagShowsTheWinPanelAfterTheRule) {
    const StationRouting& c = GetParam();
    c.run(c.completionTag, [](MissionRig& rig, const FieldLookup&) {
        EXPECT_TRUE(rig.winPanel().activeSelf());
        EXPECT_EQ(rig.stored(kLevelsUnlockedKey), rig.runState.LEVELSELECCION_NO + 1);
        // No "Win" entry and unpaused audio tell this ending from finishThroughWin, which leaves
        // both traces.
        EXPECT_FALSE(rig.log.contains("Win"));
        EXPECT_FALSE(rig.world.audio().paused());
    });
}

TEST_P(StationLevelRouting, AnotherLevelsCompletionTagFinishesNothing) {
    const StationRouting& c = GetParam();
    c.run(c.foreignCompletionTag, [](MissionRig& rig, const FieldLookup&) {
        EXPECT_FALSE(rig.winPanel().activeSelf());
        // runIn stored a count equal to the level, so a rule applied by mistake would show up here
        // as one more.
        EXPECT_EQ(rig.stored(kLevelsUnlockedKey), rig.runState.LEVELSELECCION_NO);
    });
}

TEST_P(StationLevelRouting, EachBarrierTagPassesItsOwnTruckCameraAndRod) {
    const StationRouting& c = GetParam();
    for (bool first : {true, false}) {
        const std::string& tag = first ? c.firstTag : c.secondTag;
        const std::string& truck = first ? c.firstTruck : c.secondTruck;
        const std::string& cam = first ? c.firstCam : c.secondCam;
        const std::string& rod = first ? c.firstRod : c.secondRod;
        // The other barrier's truck and rod are checked too, so a route that passes the wrong
        // field, or both, cannot go unnoticed.
        const std::string& otherRod = first ? c.secondRod : c.firstRod;
        const std::string& otherTruck = first ? c.secondTruck : c.firstTruck;
        SCOPED_TRACE(tag);
        c.run(tag, [&](MissionRig& rig, const FieldLookup& obj) {
            // No time has passed since the marker was entered, so the freeze and the camera belong
            // to the pass's first step.
            EXPECT_TRUE(MissionRig::frozen(obj(truck)));
            EXPECT_FALSE(MissionRig::frozen(obj(otherTruck)));
            EXPECT_TRUE(obj(cam).activeSelf());
            rig.at(2.0);
            EXPECT_TRUE(MissionRig::flag(obj(rod), "rod3"));
            EXPECT_FALSE(MissionRig::flag(obj(otherRod), "rod3"));
            rig.at(4.0);
            EXPECT_FALSE(MissionRig::frozen(obj(truck)));
            EXPECT_FALSE(obj(cam).activeSelf());
            EXPECT_FALSE(rig.winPanel().activeSelf());
        });
    }
}

// Each row's foreign tag is a completion tag that another row uses, so "cmplte" must finish l5 and
// do nothing in the other two. The L6 and l7 rows have equal strings and differ only in the script
// type and level number.
INSTANTIATE_TEST_SUITE_P(
    Levels, StationLevelRouting,
    ::testing::Values(StationRouting{"l5", runIn<l5>(5), "cmplte", "compl", "br4", "trucks5", "cam5",
                                     "policerods5", "br5", "trucks52", "cam52", "policerods52"},
                      StationRouting{"L6", runIn<L6>(6), "compl", "cmplte", "br6", "trucks6", "cam6",
                                     "policerods6", "br7", "trucks62", "cam62", "policerods62"},
                      StationRouting{"l7", runIn<l7>(7), "compl", "cmplte", "br6", "trucks6", "cam6",
                                     "policerods6", "br7", "trucks62", "cam62", "policerods62"}),
    [](const auto& info) { return info.param.name; });

TEST(LevelSixAndSeven, ShareTagsButEachActsOnlyOnItsOwnFields) {
    StationScene<L6> six({.level = 6});
    // A second carrier with its own script stands under the same level root, so both scripts are
    // live in one world with equal tags and field names.
    Object& sevenCarrier = six.rig.object("SevenCarrier", &six.rig.levelRoot());
    sevenCarrier.addComponent<engine::BoxCollider>();
    auto& seven = sevenCarrier.addComponent<l7>();
    // The second script gets objects of its own; with shared ones, the checks below could not tell
    // which script had acted.
    six.rig.wireAll(seven, {"drivecam", "gas", "brak", "lft", "rt", "army1", "heli", "trucks6", "trucks62"});
    for (std::string_view f : {"policerods6", "policerods62"})
        six.rig.makeRod(MissionRig::wired(seven, f), {"rod3"});
    for (std::string_view f : {"trucks6", "trucks62"}) {
        MissionRig::wired(seven, f).addComponent<engine::PhysicsBody>();
    }
    six.rig.makeRod(MissionRig::wired(seven, "heli"), {"heli"});
    six.rig.beginLevel();
    six.rig.at(25.0);
    six.rig.mark();
    // Only the first carrier enters the marker, so the second script has nothing to react to,
    // although it routes the same tag.
    six.rig.enter(six.carrier, six.rig.marker("br6"));
    six.rig.at(2.0);
    EXPECT_TRUE(MissionRig::flag(six.obj("policerods6"), "rod3"));
    EXPECT_FALSE(MissionRig::flag(MissionRig::wired(seven, "policerods6"), "rod3"));
    EXPECT_FALSE(MissionRig::wired(seven, "cam6").activeSelf());
    // Zero can be expected because 27 seconds is past the second script's 21-second opening; a
    // running sequence would have to be a barrier pass.
    EXPECT_EQ(seven.runningSequences(), 0u);
}

}  // namespace
}  // namespace convoy::game
