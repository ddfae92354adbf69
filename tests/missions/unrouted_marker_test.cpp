// Every script against a marker it does not route: the scripts that route
// several markers use it up, the gate, checkpoints and failure zones leave it,
// and nothing else in the scene changes.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/animator.hpp"
#include "engine/physics_body.hpp"
#include "engine/world.hpp"
#include "game/missions/barrier_finish.hpp"
#include "game/missions/boat_level.hpp"
#include "game/missions/checkpoint_collect.hpp"
#include "game/missions/failure_zone.hpp"
#include "game/missions/gate_rod.hpp"
#include "game/missions/level_five.hpp"
#include "game/missions/level_one.hpp"
#include "game/missions/level_seven.hpp"
#include "game/missions/level_six.hpp"
#include "game/missions/prison_transfer.hpp"
#include "game/missions/tanker_supply.hpp"
#include "game/missions/truck_controler.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

// One script, how to put it on a host, and whether it switches off a marker whose tag it does not
// know.
struct UnroutedCase {
    std::string name;
    std::function<engine::Component&(Object& host)> attach;
    bool deactivatesOther;
};

// Turns a script type into a function value, so that one table can hold scripts of different
// types. The result is the base Component, which is all the test needs for wiring.
template <class Script>
std::function<engine::Component&(Object&)> attach() {
    return [](Object& host) -> engine::Component& { return host.addComponent<Script>(); };
}

// Everything a script could change, but the marker.
struct SceneState {
    std::map<std::string, bool> active;
    std::map<std::string, bool> kinematic;
    std::map<std::string, std::vector<bool>> flags;
    std::map<std::string, std::int32_t> stored;
    std::size_t sequences = 0;
    std::int32_t score = 0;
    // Compares every field, so a field added here takes part in the test as soon as capture()
    // fills it.
    bool operator==(const SceneState&) const = default;
};

// Takes a snapshot of all objects but the one given, keyed by path so that two snapshots line up
// whatever the order of the visit. The marker is left out because its own state is meant to differ
// and is checked separately.
SceneState capture(MissionRig& rig, const Object& except) {
    SceneState s;
    rig.world.forEachObject([&](Object& o) {
        if (&o == &except) return;
        s.active[o.path()] = o.activeSelf();
        if (auto* body = o.getComponent<engine::PhysicsBody>()) s.kinematic[o.path()] = body->isKinematic();
        if (auto* animator = o.getComponent<engine::Animator>()) {
            // The values follow the animator's own parameter order, so equal positions in two
            // snapshots mean the same flag.
            for (const auto& p : animator->parameters) s.flags[o.path()].push_back(animator->getBool(p));
        }
    });
    s.stored = rig.prefs.entries();
    // Counts the sequences of the whole scene, which catches a script that starts a delayed step
    // without any visible effect yet.
    s.sequences = rig.world.scheduler().runningTotal();
    s.score = rig.gm().score;
    return s;
}

class UnroutedMarker : public ::testing::TestWithParam<UnroutedCase> {};

TEST_P(UnroutedMarker, IsUsedUpOnlyByScriptsThatRouteSeveralMarkersAndChangesNothingElse) {
    const UnroutedCase& c = GetParam();
    MissionRig rig({.level = 3});
    Object& host = rig.object("Host", &rig.levelRoot());
    host.addComponent<engine::BoxCollider>().trigger = true;
    engine::Component& script = c.attach(host);
    rig.wireAll(script);
    // Gives the wired props all five flags and a physics body, so that a wrongly raised flag or a
    // freeze leaves a trace in the snapshot. Objects without a parent are skipped before the
    // parent's name is read.
    rig.world.forEachObject([&](Object& o) {
        if (o.parent() && o.parent()->name().ends_with("Props")) {
            rig.makeRod(o, {"POLICEROD", "rod2", "rod3", "pipe", "heli"});
            o.addComponent<engine::PhysicsBody>();
        }
    });
    rig.beginLevel();
    rig.at(30.0);  // past every opening
    // Starting from an empty error list makes the same check at the end speak for the marker
    // alone.
    ASSERT_EQ(rig.errors().size(), 0u);

    Object& marker = rig.marker("Unrouted");
    // Taken after the marker exists and before it is entered, so the two snapshots differ only by
    // what the entry caused.
    const SceneState before = capture(rig, marker);
    rig.enter(host, marker);
    // One more frame lets changes that take effect on the next update show up before the second
    // snapshot.
    rig.frames(1);
    EXPECT_EQ(marker.activeSelf(), !c.deactivatesOther);
    EXPECT_TRUE(capture(rig, marker) == before);
    EXPECT_EQ(rig.errors().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, UnroutedMarker,
    ::testing::Values(UnroutedCase{"TRUCK_CONTROLER", attach<TRUCK_CONTROLER>(), true},
                      UnroutedCase{"levelOne", attach<levelOne>(), true},
                      UnroutedCase{"leveltwopresionor", attach<leveltwopresionor>(), true},
                      UnroutedCase{"TANKERSUPLY", attach<TANKERSUPLY>(), true},
                      UnroutedCase{"l5", attach<l5>(), true}, UnroutedCase{"L6", attach<L6>(), true},
                      UnroutedCase{"l7", attach<l7>(), true}, UnroutedCase{"ffr", attach<ffr>(), true},
                      UnroutedCase{"doorrod", attach<doorrod>(), false},
                      UnroutedCase{"CheckPointCollect", attach<CheckPointCollect>(), false},
                      UnroutedCase{"FAILEDS", attach<FAILEDS>(), false},
                      UnroutedCase{"boatlvlv", attach<boatlvlv>(), false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace convoy::game
