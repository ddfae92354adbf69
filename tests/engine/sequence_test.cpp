// Timed sequences: copies, waits on scaled time, stop-all, faults, and the
// scheduler's bookkeeping when copies end while others of the same frame wait.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A script that stages things and writes down when, in scaled seconds.
class Stager : public Component {
public:
    static constexpr std::string_view kTypeName = "Stager";

    // One line of the record: what was staged and the scaled world time at that moment.
    struct Entry {
        std::string action;
        double at;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> timeline;
    Ref<Object> camera;
    Ref<Object> unwired;
    // One flag shared by every copy of barrierPass on this component, not one per copy, so the
    // first copy to reach its release clears it even while a later copy is still waiting.
    bool frozen = false;
    // Called by hook() after its wait and before "hook second", so a test can run code in the
    // middle of a scheduled step.
    std::function<void(Stager&)> onStep;
    Journal* journal = nullptr;  // outlives the stager, unlike its timeline

    // The journal line is built before the action is moved into the timeline, since the move may
    // leave the string empty. Stager "A" acting "tie" journals "A tie".
    void act(std::string action) {
        if (journal) journal->add(object().name() + " " + action);
        timeline.push_back({std::move(action), world().time().time()});
    }

    Sequence barrierPass() {
        frozen = true;
        act("freeze");
        co_await wait(2);
        act("open");
        co_await wait(2);
        frozen = false;
        act("release");
        // Records nothing, but keeps the copy counted as running until 2 + 2 + 10 = 14 s after its
        // start.
        co_await wait(10);
    }

    Sequence showCamera() {
        camera->setActive(true);
        co_await wait(1);
        act("camera step 2");
    }

    Sequence faultAfterWait() {
        act("before fault");
        co_await wait(1);
        // The tests leave this reference unset, so using it raises the fault and neither "after
        // fault" nor "never" may reach the timeline.
        unwired->setActive(true);
        act("after fault");
        co_await wait(1);
        act("never");
    }

    Sequence faultAtOnce() {
        // With no wait ahead of it, this fault happens while startSequence is still running.
        unwired->setActive(true);
        act("after fault");
        co_await wait(1);
    }

    Sequence everySecond() {
        for (;;) {
            // Waiting first puts the beats at 1, 2, 3 s and so on, with none at the start. The
            // loop has no exit, so a copy ends only when it is stopped or its component goes.
            co_await wait(1);
            act("beat");
        }
    }

    Sequence stopsAllFromInside() {
        act("before stop");
        co_await wait(1);
        act("step before stop");
        // Stopping does not cut the running step short: it goes on to the next co_await, so "step
        // after stop" is recorded and "next step" is not.
        stopAllSequences();
        act("step after stop");
        co_await wait(1);
        act("next step");
    }

    // The label is taken by value so that the coroutine owns it across the wait; a reference to a
    // caller's temporary would dangle by the time the step resumes.
    Sequence oneWait(double seconds, std::string label = "waited") {
        co_await wait(seconds);
        act(std::move(label));
    }

    Sequence hook() {
        act("hook first");
        co_await wait(1);
        if (onStep) onStep(*this);
        act("hook second");
    }

    Sequence destroysItsObject() {
        co_await wait(1);
        object().destroy();
        // Still uses the component after destroy(), which relies on the object lasting until the
        // running step returns.
        act("after destroy");
        co_await wait(1);
        act("never");
    }
};

std::vector<std::string> actions(const Stager& s) {
    std::vector<std::string> out;
    for (const auto& e : s.timeline) out.push_back(e.action);
    return out;
}

class Sequences : public EngineTest {
protected:
    Sequences() {
        world.registry()
            .add<Stager>("Stager")
            .field("camera", &Stager::camera)
            .field("unwired", &Stager::unwired)
            .sequence("barrierPass", &Stager::barrierPass);
    }
    Stager& stager(std::string name) { return world.createObject(std::move(name)).addComponent<Stager>(); }
};

TEST_F(Sequences, TwoCopiesOfOneRoutineStartedASecondApartKeepTheirOwnTiming) {
    Stager& s = stager("Truck");
    s.startSequence("barrierPass", s.barrierPass());
    EXPECT_TRUE(s.frozen) << "the first step runs inside the start";
    frames(60);
    s.startSequence("barrierPass", s.barrierPass());
    EXPECT_EQ(s.runningSequences(), 2u);
    // 60 + 779 frames make 839; the next one is frame 840, or 14 s at 60 frames a second. The
    // second copy started 60 frames later and so ends at frame 900.
    frames(60 * 13 - 1);  // one frame short of 14 s, when the first copy ends
    EXPECT_EQ(s.runningSequences(), 2u);
    frames(1);
    EXPECT_EQ(s.runningSequences(), 1u);
    frames(60);
    EXPECT_EQ(s.runningSequences(), 0u);

    const std::vector<std::pair<std::string, double>> expected = {
        {"freeze", 0.0}, {"freeze", 1.0}, {"open", 2.0}, {"open", 3.0}, {"release", 4.0}, {"release", 5.0}};
    ASSERT_EQ(s.timeline.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s.timeline[i].action, expected[i].first) << i;
        // The times come from summed steps of 1/60, which has no exact binary form, hence a
        // tolerance instead of equality.
        EXPECT_NEAR(s.timeline[i].at, expected[i].second, 1e-9) << s.timeline[i].action << " #" << i;
    }
    EXPECT_FALSE(s.frozen);
}

// How many frames after its start a wait ends, at a given time scale and frame step.
struct WaitCase {
    const char* name;
    double timeScale;
    // Length of the wait in scaled seconds; frameStep below is the step before scaling.
    double seconds;
    double frameStep;
    // Expected count, seconds / (timeScale * frameStep): HalfSpeed gives 2.0 / (0.5 / 60) = 240.
    int frames;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of raw bytes.
void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class WaitOnScaledTime : public Sequences, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitOnScaledTime, EndsInTheFirstFrameThatReachesItsDueTime) {
    const WaitCase& c = GetParam();
    frames(100);  // a clock that is not at zero, as in a real run
    world.time().setTimeScale(c.timeScale);
    Stager& s = stager("S");
    s.startSequence("wait", s.oneWait(c.seconds));
    // Stops one frame short, so that the two checks together pin the exact frame: rounding in the
    // summed clock may make the wait end neither early nor late.
    frames(c.frames - 1, c.frameStep);
    EXPECT_THAT(actions(s), IsEmpty()) << "a frame early";
    frames(1, c.frameStep);
    EXPECT_THAT(actions(s), ElementsAre("waited")) << "not on frame " << c.frames;
    EXPECT_EQ(s.runningSequences(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitOnScaledTime,
    ::testing::Values(WaitCase{"OneSecondAt60", 1.0, 1.0, 1.0 / 60, 60},
                      WaitCase{"ThreeTenthsAt60", 1.0, 0.3, 1.0 / 60, 18},
                      WaitCase{"FourteenPointTwoAt60", 1.0, 14.2, 1.0 / 60, 852},
                      WaitCase{"FourteenPointTwoAt30", 1.0, 14.2, 1.0 / 30, 426},
                      WaitCase{"HalfSpeed", 0.5, 2.0, 1.0 / 60, 240},
                      WaitCase{"PauseStretchesByFiveHundred", 0.002, 0.1, 1.0 / 60, 3000},
                      WaitCase{"PausedSecondAtLongFrames", 0.002, 1.0, 0.1, 5000}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST_F(Sequences, ScaleZeroHoldsAWaitWhereItIs) {
    Stager& s = stager("S");
    s.startSequence("wait", s.oneWait(1.0));
    frames(30);
    world.time().setTimeScale(0.0);
    // At scale zero these frames add no scaled time, so the 30 frames already waited still count
    // and 30 remain.
    frames(10000);
    EXPECT_THAT(actions(s), IsEmpty());
    world.time().setTimeScale(1.0);
    frames(29);
    EXPECT_THAT(actions(s), IsEmpty()) << "half of the wait is still to go";
    frames(1);
    EXPECT_THAT(actions(s), ElementsAre("waited"));
}

TEST_F(Sequences, TheFirstStepIsVisibleToTheCallersNextAction) {
    Stager& s = stager("S");
    Object& cam = world.createObject("Cam");
    cam.setActive(false);
    s.camera = cam;
    s.startSequence("showCamera", s.showCamera());
    // Checked before any frame has run, so only the step inside startSequence can have switched
    // the camera on.
    EXPECT_TRUE(cam.activeSelf());
    frames(60);
    EXPECT_THAT(actions(s), ElementsAre("camera step 2"));
}

TEST_F(Sequences, StopAllEndsEveryCopyOfThisComponentAndNoOther) {
    Stager& a = stager("A");
    Stager& b = stager("B");
    a.stopAllSequences();  // nothing running: nothing happens
    EXPECT_EQ(a.runningSequences(), 0u);
    EXPECT_THAT(errorLines(), IsEmpty());

    a.startSequence("beat", a.everySecond());
    a.startSequence("beat", a.everySecond());
    b.startSequence("beat", b.everySecond());
    frames(60);
    a.stopAllSequences();
    EXPECT_EQ(a.runningSequences(), 0u);
    // B beats at 2 and 3 s in these frames, while both copies on A stay silent after their single
    // beat each at 1 s.
    frames(120);
    EXPECT_THAT(actions(a), ElementsAre("beat", "beat")) << "what ran before the stop stays done";
    EXPECT_THAT(actions(b), ElementsAre("beat", "beat", "beat"));
    EXPECT_EQ(world.scheduler().runningTotal(), 1u);
}

TEST_F(Sequences, StopAllFromInsideAStepFinishesThatStepAndNothingAfter) {
    Stager& s = stager("S");
    s.startSequence("stopper", s.stopsAllFromInside());
    // Due in the same frame as the stopper but queued after it, so it is stopped before its turn
    // and leaves no "beat".
    s.startSequence("beat", s.everySecond());
    frames(60);
    EXPECT_EQ(s.runningSequences(), 0u);
    frames(180);
    EXPECT_THAT(actions(s), ElementsAre("before stop", "step before stop", "step after stop"));

    // The component can start again afterwards, on fresh timing.
    s.timeline.clear();
    s.startSequence("wait", s.oneWait(0.5));
    frames(30);
    EXPECT_THAT(actions(s), ElementsAre("waited"));
}

TEST_F(Sequences, AStepThatDestroysItsOwnObjectFinishesButTheCopyEndsWithTheComponent) {
    Stager& s = stager("S");
    Stager& other = stager("Other");
    // The timeline goes away with the destroyed component, so what S did is read from the journal.
    s.journal = &journal;
    other.journal = &journal;
    s.startSequence("destroyer", s.destroysItsObject());
    other.startSequence("beat", other.everySecond());
    Ref<Component> sRef = s;
    frames(60);
    EXPECT_FALSE(sRef.live());
    EXPECT_EQ(world.scheduler().runningTotal(), 1u);
    frames(120);
    EXPECT_THAT(journal.entries, ElementsAre("S after destroy", "Other beat", "Other beat", "Other beat"));
}

TEST_F(Sequences, AFaultInAStepEndsThatCopyOnlyWithOneErrorLine) {
    Stager& s = stager("Truck");
    Stager& other = stager("Other");
    s.startSequence("faulty", s.faultAfterWait());
    s.startSequence("beat", s.everySecond());
    other.startSequence("beat", other.everySecond());
    frames(60);
    // The faulty copy ended at 1 s; the beat copy on the same component is the one left.
    EXPECT_EQ(s.runningSequences(), 1u);
    frames(120);
    EXPECT_THAT(actions(s), ElementsAre("before fault", "beat", "beat", "beat"));
    EXPECT_THAT(actions(other), ElementsAre("beat", "beat", "beat"));
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Stager on /Truck"));
    EXPECT_THAT(errors[0], HasSubstr("'unwired'"));
    EXPECT_THAT(errors[0], HasSubstr("faulty"));
}

TEST_F(Sequences, AFaultInTheFirstStepEndsTheCopyInsideTheStartAndTheCallerGoesOn) {
    Stager& s = stager("S");
    s.startSequence("faulty", s.faultAtOnce());
    EXPECT_EQ(s.runningSequences(), 0u);
    EXPECT_EQ(errorLines().size(), 1u);
    s.startSequence("wait", s.oneWait(1.0));
    frames(60);
    EXPECT_THAT(actions(s), ElementsAre("waited"));
}

// Touches nothing of its component after the unload: the component is gone.
Sequence stopAllThenUnload(Component& self, World& world) {
    // Has to come before the unload, after which self refers to a component that no longer exists.
    self.stopAllSequences();
    world.unloadScene();
    co_await wait(1);
}

TEST_F(Sequences, AStepWhoseComponentGoesWhileItRunsEndsWhenTheStepReturns) {
    Stager& s = stager("S");
    Stager& other = stager("Other");
    // Lets this object survive the unload, so its beat shows that the scheduler still serves the
    // remaining copies.
    other.object().keepAcrossLoads();
    other.startSequence("beat", other.everySecond());
    s.startSequence("unloader", stopAllThenUnload(s, world));
    // Already one right after the start: the unloader's copy is gone although its step had reached
    // a wait.
    EXPECT_EQ(world.scheduler().runningTotal(), 1u);
    frames(60);
    EXPECT_THAT(actions(other), ElementsAre("beat"));
}

// A copy stopped during a frame leaves a free slot that a new copy may take in
// that same frame; the old copy's turn in the frame must not wake the new one.
TEST_F(Sequences, ACopyStartedInAStoppedCopysSlotKeepsItsOwnWait) {
    Stager& a = stager("A");
    Stager& b = stager("B");
    b.onStep = [&a](Stager&) {
        a.stopAllSequences();
        // Started at 1 s, so due at 6 s, which is frame 360: the 60 frames below, then 299, then
        // one more.
        a.startSequence("fresh", a.oneWait(5.0));
    };
    b.startSequence("hook", b.hook());         // due at 1 s, first
    a.startSequence("stale", a.oneWait(1.0));  // due at 1 s, after it
    frames(60);
    EXPECT_THAT(actions(b), ElementsAre("hook first", "hook second"));
    EXPECT_THAT(actions(a), IsEmpty());
    frames(299);
    EXPECT_THAT(actions(a), IsEmpty());
    frames(1);
    ASSERT_THAT(actions(a), ElementsAre("waited"));
    EXPECT_NEAR(a.timeline[0].at, 6.0, 1e-9);
}

TEST_F(Sequences, StepsDueInOneFrameRunInDueTimeOrderThenInTheOrderTheirWaitsBegan) {
    Stager& b = stager("B");
    Stager& a = stager("A");
    b.startSequence("late", b.oneWait(0.01, "B late"));
    a.startSequence("first", a.oneWait(0.005, "A first"));
    a.startSequence("tie", a.oneWait(0.01, "A tie"));
    b.journal = a.journal = &journal;
    // One frame of 1/60 s, about 0.0167, passes all three due times. "A first" leads with 0.005;
    // the two at 0.01 follow in start order, B before A.
    frames(1);
    EXPECT_THAT(journal.entries, ElementsAre("A A first", "B B late", "A A tie"));
    EXPECT_EQ(world.scheduler().runningTotal(), 0u);
}

}  // namespace
}  // namespace convoy::engine::testing
