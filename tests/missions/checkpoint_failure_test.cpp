// Checkpoints and failure zones.

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "game/flow/saved_progress.hpp"
#include "game/missions/barrier_finish.hpp"
#include "game/missions/checkpoint_collect.hpp"
#include "game/missions/failure_zone.hpp"
#include "missions/mission_rig.hpp"

namespace convoy::game {
namespace {

using engine::Object;
using testing::MissionRig;

// A chain of checkpoints in the level: the first active, each one's
// NextCheckPoint the next, the last pointing at an end object.
struct CheckpointChain {
    // Builds from the last checkpoint back to the first, because each one needs the address of its
    // successor. With length 3, Checkpoint2 points at the end, Checkpoint1 at Checkpoint2 and
    // Checkpoint0 at Checkpoint1; only Checkpoint0 starts active.
    CheckpointChain(MissionRig& rig, int length) {
        Object& end = rig.object("ChainEnd", &rig.levelRoot(), false);
        Object* next = &end;
        for (int i = length - 1; i >= 0; --i) {
            Object& cp = rig.object("Checkpoint" + std::to_string(i), &rig.levelRoot(), i == 0);
            cp.addComponent<engine::BoxCollider>().trigger = true;
            cp.addComponent<CheckPointCollect>().NextCheckPoint = next;
            // Inserting at the front undoes the backward build, so points[0] is the first
            // checkpoint to be played.
            points.insert(points.begin(), &cp);
            next = &cp;
        }
        // The local reference hides the member of the same name, hence the explicit this.
        this->end = &end;
    }
    // Plain pointers to objects the rig creates. A paid checkpoint is destroyed in the next frame,
    // so finish with its pointer before calling frames.
    std::vector<Object*> points;
    Object* end = nullptr;
};

// Each checkpoint raises the controller's score by 10 and then pays the new score into the stored
// cash. From 5 the cash goes 5 + 10 = 15, 15 + 20 = 35 and 35 + 30 = 65, while the score reads 10,
// 20 and 30.
TEST(CheckpointChain, PaysTenTwentyThirtyAndBringsUpTheNextOneEachTime) {
    MissionRig rig;
    rig.prefs.setInt(kCashKey, 5);
    CheckpointChain chain(rig, 3);
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    const std::vector<std::int32_t> cashAfter = {15, 35, 65};
    for (std::size_t i = 0; i < chain.points.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "checkpoint " << i);
        Object& cp = *chain.points[i];
        EXPECT_TRUE(cp.activeSelf());
        rig.enter(cp, truck);
        EXPECT_EQ(rig.stored(kCashKey), cashAfter[i]);
        EXPECT_EQ(rig.gm().score, static_cast<std::int32_t>(10 * (i + 1)));
        // Checked before any frame runs: the collider is already off while the object still waits
        // to be destroyed.
        EXPECT_FALSE(cp.getComponent<engine::BoxCollider>()->enabled());
        EXPECT_TRUE(cp.destroyPending());
        Object& next = i + 1 < chain.points.size() ? *chain.points[i + 1] : *chain.end;
        EXPECT_TRUE(next.activeSelf());
        EXPECT_TRUE(truck.activeSelf());  // the other object is never switched off
        // Lets the pending destruction happen before the next checkpoint is entered.
        rig.frames(1);
    }
    EXPECT_EQ(rig.world.find("/Level0/Checkpoint0"), nullptr);
}

// One payment with both totals before and after it, since the new counter is also the amount added
// to the cash.
struct CashLimitCase {
    const char* label;
    std::int32_t cash;     ///< stored before the checkpoint
    std::int32_t counter;  ///< the controller's running score before it
    std::int32_t cashAfter;
    std::int32_t counterAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CashLimitCase; it makes a failing case print its label.
void PrintTo(const CashLimitCase& c, std::ostream* os) {
    *os << c.label;
}

class CheckpointCashLimit : public ::testing::TestWithParam<CashLimitCase> {};

// Cash never wraps: a payment that would pass the 32-bit limit leaves the cash
// at the limit, and so does the running counter.
TEST_P(CheckpointCashLimit, SaturatesInsteadOfWrapping) {
    const CashLimitCase& c = GetParam();
    MissionRig rig;
    rig.prefs.setInt(kCashKey, c.cash);
    CheckpointChain chain(rig, 1);
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    // Seeded after the level has begun and right before the trigger, so the payment starts from
    // the row's value.
    rig.gm().score = c.counter;
    rig.enter(*chain.points[0], truck);
    EXPECT_EQ(rig.stored(kCashKey), c.cashAfter);
    EXPECT_EQ(rig.gm().score, c.counterAfter);
}

constexpr std::int32_t kMaxCash = std::numeric_limits<std::int32_t>::max();

// JustFits reaches the limit exactly, while CashPastTheLimit would pass it by 5 and is held there.
// In CounterPastTheLimit the counter saturates first, and paying it on top of 100 saturates the
// cash too. A negative counter lowers the cash: -50 + 10 = -40, and 100 - 40 = 60.
INSTANTIATE_TEST_SUITE_P(Limits, CheckpointCashLimit,
                         ::testing::Values(CashLimitCase{"JustFits", kMaxCash - 10, 0, kMaxCash, 10},
                                           CashLimitCase{"CashPastTheLimit", kMaxCash - 5, 0, kMaxCash, 10},
                                           CashLimitCase{"CashAtTheLimit", kMaxCash, 20, kMaxCash, 30},
                                           CashLimitCase{"CounterPastTheLimit", 100, kMaxCash - 3, kMaxCash,
                                                         kMaxCash},
                                           CashLimitCase{"NegativeCounterStillPays", 100, -50, 60, -40}),
                         [](const auto& info) { return std::string(info.param.label); });

// The first run stores 10 + 20 + 30 = 60. After the restart the first checkpoint pays 10 again,
// not 40, which gives 70 and a score of 10.
TEST(CheckpointChain, AfterARestartTheCounterStartsAgainAndTheCashStays) {
    MissionRig rig;
    {
        // The inner block ends this chain and its truck reference before the restart, so later
        // lines cannot use objects of the earlier run.
        CheckpointChain chain(rig, 3);
        Object& truck = rig.truck("Truck");
        rig.beginLevel();
        for (Object* cp : chain.points) {
            rig.enter(*cp, truck);
            rig.frames(1);
        }
    }
    EXPECT_EQ(rig.stored(kCashKey), 60);
    rig.restart();
    CheckpointChain chain(rig, 3);
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    rig.enter(*chain.points[0], truck);
    EXPECT_EQ(rig.stored(kCashKey), 70);
    EXPECT_EQ(rig.gm().score, 10);
}

// The second checkpoint pays 20 although it is the first of its own chain, because the other chain
// has already raised the score to 10. Separate counters would give 20 in total instead of 30.
TEST(CheckpointChain, CheckpointsOfDifferentChainsShareOneCounter) {
    MissionRig rig;
    CheckpointChain first(rig, 1);
    // Made by hand with its own names; a second CheckpointChain would repeat ChainEnd and
    // Checkpoint0.
    Object& other = rig.object("OtherChain", &rig.levelRoot());
    other.addComponent<engine::BoxCollider>().trigger = true;
    other.addComponent<CheckPointCollect>().NextCheckPoint = &rig.object("OtherEnd", nullptr, false);
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    rig.enter(other, truck);
    rig.enter(*first.points[0], truck);
    EXPECT_EQ(rig.stored(kCashKey), 10 + 20);
}

class CheckpointOtherTag : public ::testing::TestWithParam<std::string> {};

// A visitor with another tag must not use the checkpoint up: the collider stays on, the next one
// stays hidden, and the same checkpoint then pays the truck its first 10.
TEST_P(CheckpointOtherTag, LeavesTheCheckpointUntouchedAndItStillPaysLater) {
    MissionRig rig;
    CheckpointChain chain(rig, 2);
    Object& visitor = rig.truck("Visitor");
    visitor.setTag(GetParam());
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    Object& cp = *chain.points[0];
    rig.enter(cp, visitor);
    // Looks for the key itself, as a stored value of 0 would also be a write.
    EXPECT_FALSE(rig.prefs.hasKey(kCashKey));
    EXPECT_EQ(rig.gm().score, 0);
    EXPECT_TRUE(cp.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(cp.destroyPending());
    EXPECT_FALSE(chain.points[1]->activeSelf());
    EXPECT_TRUE(visitor.activeSelf());
    rig.enter(cp, truck);
    EXPECT_EQ(rig.stored(kCashKey), 10);
}

INSTANTIATE_TEST_SUITE_P(Tags, CheckpointOtherTag, ::testing::Values("player", "Untagged", "failedinwater"));

// The circle collider still delivers the trigger, but the script needs a BoxCollider. The error
// must come before the score, the cash or the next checkpoint is touched.
TEST(CheckpointFaults, WithoutABoxColliderNothingIsPaid) {
    MissionRig rig;
    Object& cp = rig.object("Checkpoint", &rig.levelRoot());
    cp.addComponent<engine::CircleCollider>().trigger = true;
    Object& next = rig.object("Next", nullptr, false);
    cp.addComponent<CheckPointCollect>().NextCheckPoint = &next;
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    rig.enter(cp, truck);
    const auto errors = rig.errors();
    // An ASSERT, because errors[0] is read right after it.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("CheckPointCollect"), std::string::npos);
    EXPECT_NE(errors[0].find("BoxCollider"), std::string::npos);
    EXPECT_FALSE(rig.prefs.hasKey(kCashKey));
    EXPECT_EQ(rig.gm().score, 0);
    EXPECT_FALSE(next.activeSelf());
}

// Pins the order of the steps: the collider goes off and the 10 is paid, then the missing
// NextCheckPoint raises the error, so the destruction is not reached.
TEST(CheckpointFaults, AnUnwiredNextCheckpointStopsAfterThePaymentAndKeepsTheObject) {
    MissionRig rig;
    Object& cp = rig.object("Checkpoint", &rig.levelRoot());
    cp.addComponent<engine::BoxCollider>().trigger = true;
    cp.addComponent<CheckPointCollect>();
    Object& truck = rig.truck("Truck");
    rig.beginLevel();
    rig.enter(cp, truck);
    const auto errors = rig.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NextCheckPoint"), std::string::npos);
    EXPECT_EQ(rig.stored(kCashKey), 10);
    EXPECT_FALSE(cp.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(cp.destroyPending());
}

// --- Failure zone --------------------------------------------------------------------

struct ZoneScene {
    ZoneScene() {
        zone.addComponent<engine::BoxCollider>().trigger = true;
        zone.addComponent<FAILEDS>();
    }
    // Declared before zone, which is created from it.
    MissionRig rig;
    Object& zone = rig.object("Water", &rig.levelRoot());
};

class FailureZoneTags : public ::testing::TestWithParam<std::string> {};

// The tag has to match exactly: "FailedInWater" leaves the panel hidden, as "Player" does. Neither
// the visitor nor the zone is switched off.
TEST_P(FailureZoneTags, OnlyFailedInWaterShowsTheFailPanel) {
    ZoneScene scene;
    scene.rig.beginLevel();
    Object& visitor = scene.rig.truck("Visitor");
    visitor.setTag(GetParam());
    scene.rig.enter(scene.zone, visitor);
    EXPECT_EQ(scene.rig.failedPanel().activeSelf(), GetParam() == "failedinwater");
    EXPECT_TRUE(visitor.activeSelf());
    EXPECT_TRUE(scene.zone.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Tags, FailureZoneTags,
                         ::testing::Values("failedinwater", "Player", "FailedInWater"));

// Starts a barrier pass, fails the level in the middle of it, and checks that the pass still runs
// to its end. The fail panel must not stop the clock, pause the audio, log "Failed" or make an ad
// call.
TEST(FailureZone, ShowsOnlyThePanelWhileTimeAndSequencesGoOn) {
    ZoneScene scene;
    // A barrier pass under way when the truck falls in the water.
    Object& carrier = scene.rig.object("Carrier", &scene.rig.levelRoot());
    carrier.addComponent<engine::BoxCollider>();
    auto& level = carrier.addComponent<ffr>();
    Object& truck = scene.rig.truck("Truck");
    level.trucks4 = &truck;
    scene.rig.wireAll(level);
    scene.rig.makeRod(MissionRig::wired(level, "policerods4"), {"rod3"});
    scene.rig.beginLevel();
    const std::size_t adCalls = scene.rig.adCalls.size();
    scene.rig.enter(carrier, scene.rig.marker("br3"));
    // A second truck carries the water tag, so the truck held by the barrier keeps its own tag and
    // its release can be checked separately.
    Object& sinking = scene.rig.truck("Sinking");
    sinking.setTag("failedinwater");
    scene.rig.enter(scene.zone, sinking);

    EXPECT_TRUE(scene.rig.failedPanel().activeSelf());
    EXPECT_EQ(scene.rig.world.time().timeScale(), 1.0);
    EXPECT_FALSE(scene.rig.world.audio().paused());
    EXPECT_FALSE(scene.rig.log.contains("Failed"));
    EXPECT_EQ(scene.rig.adCalls.size(), adCalls);

    scene.rig.enter(scene.zone, sinking);  // again: nothing visible changes
    EXPECT_TRUE(scene.rig.failedPanel().activeSelf());
    // Time enough for the whole pass: the rod opens at 2 seconds and the truck is released by 4.
    scene.rig.at(4.0);
    EXPECT_TRUE(MissionRig::flag(MissionRig::wired(level, "policerods4"), "rod3"));
    EXPECT_FALSE(MissionRig::frozen(truck));
}

}  // namespace
}  // namespace convoy::game
