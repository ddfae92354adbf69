// Delayed calls: a registered operation run by name after scaled seconds,
// cancelled by name, and kept apart from other names and other components.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Schedules operations by name on Caller components, ticks the world a known number of frames and
// checks what ran and when. The DelayedCalls constructor first binds the names to Caller's
// methods, since invoke finds an operation through the registry. A method that runs appends its
// name and the current frame count to calls, so "LoadAd@120" shows both the call and its timing.
// At the fixture's 60 frames a second, a delay of 1.0 set before the first tick is due at frame
// 60.
class Caller : public Component {
public:
    static constexpr std::string_view kTypeName = "Caller";

    std::vector<std::string> calls;
    Ref<Object> unwired;
    Caller* partner = nullptr;

    void LoadAd() { record("LoadAd"); }
    void ShowBanner() { record("ShowBanner"); }
    // Dereferencing the unwired field throws, so the record below it is not reached. "after fault"
    // in calls would mean that the fault had been swallowed.
    void Faulty() {
        unwired->setActive(true);
        record("after fault");
    }
    /// Cancels the partner's pending LoadAd and asks for a fresh one two seconds on.
    void Rearm() {
        record("Rearm");
        partner->cancelInvoke("LoadAd");
        partner->invoke("LoadAd", 2.0);
    }
    void Repeat() {
        record("Repeat");
        // Sets the next call while the current one is still running, so the scheduler has to
        // accept a new entry under the name it is executing.
        invoke("Repeat", 1.0);
    }

private:
    void record(const std::string& what) {
        calls.push_back(what + "@" + std::to_string(world().time().frameCount()));
    }
};

class DelayedCalls : public EngineTest {
protected:
    DelayedCalls() {
        world.registry()
            .add<Caller>("Caller")
            .field("unwired", &Caller::unwired)
            .op("LoadAd", &Caller::LoadAd)
            .op("ShowBanner", &Caller::ShowBanner)
            .op("Faulty", &Caller::Faulty)
            .op("Rearm", &Caller::Rearm)
            .op("Repeat", &Caller::Repeat);
    }
    Caller& caller(std::string name) { return world.createObject(std::move(name)).addComponent<Caller>(); }
};

TEST_F(DelayedCalls, RunTheNamedOperationAfterItsDelayInScaledTime) {
    Caller& c = caller("Ads");
    c.invoke("LoadAd", 2.0);
    EXPECT_TRUE(c.isInvoking("LoadAd"));
    frames(119);
    EXPECT_THAT(c.calls, IsEmpty());
    frames(1);
    EXPECT_THAT(c.calls, ElementsAre("LoadAd@120"));
    EXPECT_FALSE(c.isInvoking("LoadAd"));

    // At half speed the same delay takes twice the frames.
    c.calls.clear();
    world.time().setTimeScale(0.5);
    c.invoke("LoadAd", 2.0);
    frames(239);
    EXPECT_THAT(c.calls, IsEmpty());
    frames(1);
    EXPECT_THAT(c.calls, ElementsAre("LoadAd@360"));
}

TEST_F(DelayedCalls, CancelByNameLeavesOtherNamesAndOtherComponentsPending) {
    Caller& c = caller("Ads");
    Caller& other = caller("Other");
    c.invoke("LoadAd", 1.0);
    // Two calls are now pending under one name, due at frames 60 and 90. One cancel has to drop
    // both, which is why the test runs on to frame 120.
    c.invoke("LoadAd", 1.5);
    c.invoke("ShowBanner", 1.0);
    other.invoke("LoadAd", 1.0);
    c.cancelInvoke("LoadAd");
    EXPECT_FALSE(c.isInvoking("LoadAd"));
    EXPECT_TRUE(c.isInvoking("ShowBanner"));
    EXPECT_TRUE(other.isInvoking("LoadAd"));
    c.cancelInvoke("NothingOfThatName");
    frames(120);
    EXPECT_THAT(c.calls, ElementsAre("ShowBanner@60"));
    EXPECT_THAT(other.calls, ElementsAre("LoadAd@60"));
    EXPECT_THAT(errorLines(), IsEmpty());
}

TEST_F(DelayedCalls, TwoPendingNamesRunInDueOrder) {
    Caller& c = caller("Ads");
    c.invoke("ShowBanner", 1.0);
    c.invoke("LoadAd", 0.5);
    frames(60);
    EXPECT_THAT(c.calls, ElementsAre("LoadAd@30", "ShowBanner@60"));
}

// The partner's LoadAd is due in the same frame as Rearm, after it: Rearm
// cancels it and sets a new one, which may reuse its slot.
TEST_F(DelayedCalls, ACallCancelledAndSetAgainInTheFrameItWasDueWaitsItsNewDelay) {
    Caller& rearm = caller("Rearm");
    Caller& ads = caller("Ads");
    rearm.partner = &ads;
    // Both calls are due at frame 60 and Rearm is scheduled first, so it runs first. The new delay
    // counts from there: 60 + 120 = 180.
    rearm.invoke("Rearm", 1.0);
    ads.invoke("LoadAd", 1.0);
    frames(60);
    EXPECT_THAT(rearm.calls, ElementsAre("Rearm@60"));
    EXPECT_THAT(ads.calls, IsEmpty());
    frames(120);
    EXPECT_THAT(ads.calls, ElementsAre("LoadAd@180"));
}

TEST_F(DelayedCalls, ACallThatSetsItselfAgainRunsOncePerDelay) {
    Caller& c = caller("Clock");
    c.invoke("Repeat", 1.0);
    frames(180);
    EXPECT_THAT(c.calls, ElementsAre("Repeat@60", "Repeat@120", "Repeat@180"));
    EXPECT_TRUE(c.isInvoking("Repeat"));
}

TEST_F(DelayedCalls, AFaultingCallLogsOneLineAndLaterCallsStillRun) {
    Caller& c = caller("Ads");
    c.invoke("Faulty", 1.0);
    c.invoke("LoadAd", 1.0);
    frames(60);
    EXPECT_THAT(c.calls, ElementsAre("LoadAd@60"));
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Caller on /Ads"));
    EXPECT_THAT(errors[0], HasSubstr("'unwired'"));
}

TEST_F(DelayedCalls, AnUnknownNameIsAnErrorNamingItAndSchedulesNothing) {
    Caller& c = caller("Ads");
    // The misspelt name is rejected inside invoke itself: the error is expected although no frame
    // has run.
    c.invoke("LoadAdd", 1.0);
    EXPECT_FALSE(c.isInvoking("LoadAdd"));
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("'LoadAdd'"));
    EXPECT_THAT(errors[0], HasSubstr("/Ads"));
}

TEST_F(DelayedCalls, PendingCallsOfADestroyedComponentNeverRun) {
    Caller& c = caller("Ads");
    c.invoke("LoadAd", 1.0);
    c.object().destroy();
    // Destruction waits for the end of the frame, so one tick is needed before the pending count
    // drops to 0. From then on c refers to a component that is gone, and the checks read only the
    // world and the log.
    frames(1);
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
    frames(120);
    EXPECT_THAT(errorLines(), IsEmpty());
}

}  // namespace
}  // namespace convoy::engine::testing
