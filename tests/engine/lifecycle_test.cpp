// Creation, first frame, every frame, destroy, scene unload and application
// pause: which component hears what, and in which order.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::UnorderedElementsAre;

// Builds small object trees, changes them between or during frames, and compares the journal
// written by the Probes with the expected order of moments. Objects made with detached stay silent
// until the world adopts them, while those from createObject are live at once, so a Probe added to
// an active one is created inside the call. A tick runs pending start steps, then updates, then
// sequence steps, and finally carries out queued destroys. Many tests clear the journal just
// before a tick so that it holds that frame alone.
class Lifecycle : public EngineTest {};

// Has no exit of its own and holds p by reference, so it depends on the scheduler dropping it when
// its owner is destroyed. Resuming it later would use a dead Probe.
Sequence tickForever(Probe& p) {
    for (;;) {
        co_await wait(0.5);
        p.note("tick");
    }
}

// The Ref is taken by value so that the suspended sequence keeps its own copy and does not depend
// on the caller's variable.
Sequence noteLivenessAfterWait(Probe& p, Ref<Object> target) {
    co_await wait(0);
    p.note(target.live() ? "sees it live in a step" : "sees it dead in a step");
}

// Root(A1, A2) { Child(C1), Hidden*(H1) }, Second(S1), Late*(L1), Never*(N1);
// * starts inactive. S1's first-frame step activates Hidden; A1's update
// activates Late.
TEST_F(Lifecycle, MomentsRunInSceneOrderAcrossFramesAndMidFrameActivation) {
    // Nothing is awoken while the trees are detached. That lets the test switch objects off before
    // adoption, so that adoptAll skips them.
    auto root = detached("Root");
    Probe& a1 = probe(*root, "A1");
    probe(*root, "A2");
    probe(root->createChild("Child"), "C1");
    Object& hidden = root->createChild("Hidden");
    hidden.setActive(false);
    Probe& h1 = probe(hidden, "H1");
    auto second = detached("Second");
    Probe& s1 = probe(*second, "S1");
    auto late = detached("Late");
    late->setActive(false);
    probe(*late, "L1");
    auto never = detached("Never");
    never->setActive(false);
    Probe& n1 = probe(*never, "N1");
    // The unique_ptr is moved into the scene below, so the hook needs the plain address, which the
    // move does not change.
    Object* lateObject = late.get();

    s1.onStart = [&](Probe& self) {
        // H1 is created inside this call, before the note on the next line. The start phase is
        // still running, so H1 also gets its start and its first update in this frame.
        hidden.setActive(true);
        self.note(h1.awoken() ? "sees H1 created" : "sees H1 not created");
    };
    // By now the start phase is over: L1 is created in the call but gets its start and first
    // update in the next frame. The hook runs every frame, and activating an object that is
    // already active creates nothing again.
    a1.onUpdate = [&](Probe&) { lateObject->setActive(true); };

    std::vector<std::unique_ptr<Object>> scene;
    scene.push_back(std::move(root));
    scene.push_back(std::move(second));
    scene.push_back(std::move(late));
    scene.push_back(std::move(never));
    world.adoptAll(std::move(scene));
    EXPECT_THAT(journal.entries, ElementsAre("A1 awake", "A2 awake", "C1 awake", "S1 awake"));

    journal.clear();
    frames(1);
    EXPECT_THAT(journal.entries, ElementsAre("A1 start", "A2 start", "C1 start", "S1 start", "H1 awake",
                                             "S1 sees H1 created", "H1 start", "A1 update", "L1 awake",
                                             "A2 update", "C1 update", "H1 update", "S1 update"));

    journal.clear();
    frames(1);
    EXPECT_THAT(journal.entries, ElementsAre("L1 start", "A1 update", "A2 update", "C1 update", "H1 update",
                                             "S1 update", "L1 update"));

    journal.clear();
    frames(1);
    EXPECT_THAT(journal.entries,
                ElementsAre("A1 update", "A2 update", "C1 update", "H1 update", "S1 update", "L1 update"));
    EXPECT_FALSE(n1.awoken());
}

// The update list is kept per root and walked again only under the root that
// changed: the other roots' parts keep their place in scene order.
TEST_F(Lifecycle, SwitchingUnderOneRootKeepsEveryRootsUpdatesInSceneOrder) {
    Object& first = world.createObject("First");
    probe(first, "F1");
    Object& middle = world.createObject("Middle");
    Object& panel = middle.createChild("Panel");
    panel.setActive(false);
    probe(panel, "P1");
    // M1 is added after the Panel child exists, yet its update comes before P1's: an object's own
    // components go before its children, whatever the order of adding.
    probe(middle, "M1");
    Object& last = world.createObject("Last");
    probe(last, "L1");
    frames(1);

    const std::vector<std::string> hidden = {"F1 update", "M1 update", "L1 update"};
    const std::vector<std::string> shown = {"F1 update", "M1 update", "P1 update", "L1 update"};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        panel.setActive(true);
        journal.clear();
        frames(1);
        // P1 has its start step in the first round only, so entries other than updates are dropped
        // to let all three rounds share one expected list.
        std::erase_if(journal.entries, [](const std::string& e) { return !e.ends_with("update"); });
        EXPECT_EQ(journal.entries, shown);
        panel.setActive(false);
        journal.clear();
        frames(1);
        EXPECT_EQ(journal.entries, hidden);
    }
}

TEST_F(Lifecycle, ActivatingAParentCreatesTheActivePartBelowItInsideTheCall) {
    Object& parent = world.createObject("Parent");
    parent.setActive(false);
    Object& shown = parent.createChild("Shown");
    Object& off = parent.createChild("Off");
    // Off carries its own inactive flag, so activating Parent does not make it active in the
    // hierarchy and O stays uncreated.
    off.setActive(false);
    Probe& p = probe(parent, "P");
    Probe& s = probe(shown, "S");
    Probe& o = probe(off, "O");
    EXPECT_FALSE(p.awoken());

    parent.setActive(true);
    EXPECT_TRUE(p.awoken());
    EXPECT_TRUE(s.awoken());
    EXPECT_FALSE(o.awoken());
    EXPECT_THAT(journal.entries, ElementsAre("P awake", "S awake"));

    // Adding to an object already live creates the component at once.
    Probe& added = probe(shown, "Added");
    EXPECT_TRUE(added.awoken());
}

TEST_F(Lifecycle, ACreationStepThatSwitchesItsParentOffStopsCreationBelowIt) {
    auto root = detached("Root");
    Object& first = root->createChild("First");
    Object& second = root->createChild("Second");
    Probe& f = probe(first, "F");
    Probe& s = probe(second, "S");
    Object* rootObject = root.get();
    // First's creation switches off the root while the walk over the tree is still going on. The
    // walk therefore has to check activity again before it reaches Second, and S is created only
    // when the root comes back on.
    f.onAwake = [&](Probe&) { rootObject->setActive(false); };
    world.adopt(std::move(root));

    EXPECT_TRUE(f.awoken());
    EXPECT_FALSE(s.awoken()) << "Second is no longer active in the hierarchy";
    rootObject->setActive(true);
    EXPECT_TRUE(s.awoken());
}

TEST_F(Lifecycle, AnObjectThatKeepsItselfAcrossLoadsInItsCreationDoesNotHideItsSiblings) {
    auto level = detached("Level");
    level->transform().localPosition = {10.0f, 0.0f, 5.0f};
    level->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Object& keeper = level->createChild("Keeper");
    keeper.transform().localPosition = {1.0f, 0.0f, 0.0f};
    Probe& k = probe(keeper, "K");
    probe(level->createChild("After"), "After");
    // This takes Keeper out of Level's child list while creation is walking that list. A walk that
    // simply moved on to the next index would pass over After, which has slid into Keeper's place.
    k.onAwake = [](Probe& self) { self.object().keepAcrossLoads(); };

    // A quarter turn about Y takes (1, 0, 0) to (0, 0, -1), so Keeper's world position is (10, 0,
    // 4). The same turn takes the forward axis +Z to +X, which gives the forward vector checked
    // below.
    const glm::vec3 worldPosition =
        glm::vec3(10.0f, 0.0f, 5.0f) +
        glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) * glm::vec3(1, 0, 0);
    Ref<Object> levelRef = world.adopt(std::move(level));
    EXPECT_THAT(journal.entries, ElementsAre("K awake", "After awake"));
    EXPECT_EQ(keeper.parent(), nullptr);
    EXPECT_EQ(world.find("/Keeper"), &keeper);

    // Promoted to a root, it stays where it was in the world, facing the same way.
    EXPECT_NEAR(keeper.transform().position().x, worldPosition.x, 1e-5);
    EXPECT_NEAR(keeper.transform().position().z, worldPosition.z, 1e-5);
    const glm::vec3 forward = keeper.transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5);

    // Unlike destroy, unloading takes effect inside the call: levelRef is dead without another
    // tick.
    world.unloadScene();
    EXPECT_FALSE(levelRef.live());
    EXPECT_EQ(world.find("/Keeper"), &keeper);
    EXPECT_THAT(journal.entries, Contains("After destroy"));
    EXPECT_THAT(journal.entries, Not(Contains("K destroy")));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameWithChildrenAndSequences) {
    Object& watcher = world.createObject("Watcher");
    Object& doomed = world.createObject("Doomed");
    Object& kid = doomed.createChild("Kid");
    Probe& w = probe(watcher, "W");
    probe(doomed, "D");
    Probe& k = probe(kid, "K");
    Ref<Object> doomedRef = doomed;
    Ref<Object> kidRef = kid;
    Ref<Component> kidProbe = k;

    k.onStart = [](Probe& self) { self.startSequence("tick", tickForever(self)); };
    int frame = 0;
    w.onUpdate = [&](Probe& self) {
        // Acts in the second frame only, when K's sequence is already running. W was created
        // first, so its update precedes those of D and K, and both must still run after the
        // destroy call.
        if (++frame != 2) return;
        doomedRef->destroy();
        self.note(doomedRef.live() && kidRef.live() ? "sees both live after destroy" : "sees a dead ref");
        // Its step runs after every update of this frame, before the end of the frame.
        self.startSequence("late check", noteLivenessAfterWait(self, kidRef));
    };

    frames(1);
    EXPECT_EQ(world.scheduler().running(k), 1u);
    journal.clear();
    frames(1);
    // The checks below split the journal at entry 5, so a shorter one must stop the test before
    // the iterators run past its end. The first five entries have a fixed order, while the two
    // destroy steps may come either way round.
    ASSERT_EQ(journal.entries.size(), 7u);
    EXPECT_THAT(std::vector(journal.entries.begin(), journal.entries.begin() + 5),
                ElementsAre("W update", "W sees both live after destroy", "D update", "K update",
                            "W sees it live in a step"));
    EXPECT_THAT(std::vector(journal.entries.begin() + 5, journal.entries.end()),
                UnorderedElementsAre("K destroy", "D destroy"));
    EXPECT_FALSE(doomedRef.live());
    EXPECT_FALSE(kidRef.live());
    EXPECT_FALSE(kidProbe.live());
    EXPECT_EQ(world.find("/Doomed"), nullptr);
    EXPECT_EQ(world.roots().size(), 1u);

    journal.clear();
    // 120 frames are two seconds, long enough for several ticks of K's half-second sequence if it
    // had survived its owner.
    frames(120);
    EXPECT_THAT(journal.entries, Not(Contains("K tick")));
    EXPECT_EQ(world.scheduler().runningTotal(), 0u);
    EXPECT_THAT(errorLines(), IsEmpty());
}

TEST_F(Lifecycle, ObjectsDestroyedFromADestroyStepGoInTheSameEndOfFrame) {
    Object& first = world.createObject("First");
    Object& second = world.createObject("Second");
    Object& third = world.createObject("Third");
    Probe& f = probe(first, "F");
    probe(second, "S");
    Object* thirdObject = &third;
    // The queue of destroyed objects grows while it is being worked through, and Third must go in
    // that same pass: only one tick follows first.destroy().
    f.onDestroyed = [&](Probe&) { thirdObject->destroy(); };
    Ref<Object> thirdRef = third;

    frames(1);
    first.destroy();
    frames(1);
    EXPECT_FALSE(thirdRef.live());
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->name(), "Second");
}

// A destroy step that destroys another object of the scene being unloaded must
// not leave that object queued for an end of frame it will never see.
TEST_F(Lifecycle, UnloadingASceneWhoseDestroyStepsDestroyOtherObjectsLeavesNothingQueued) {
    world.scenes().setBuildList({{"one", ""}, {"two", ""}});
    world.scenes().setBuilder([this](World& w, const SceneInfo& info) {
        std::vector<std::unique_ptr<Object>> roots;
        auto a = std::make_unique<Object>(w, info.name + "A");
        auto b = std::make_unique<Object>(w, info.name + "B");
        Object& bChild = b->createChild("Child");
        Probe& pa = a->addComponent<Probe>(journal, info.name + "A");
        Object* target = &bChild;
        // A's destroy step runs during the unload and asks to destroy B's Child, which the same
        // unload is removing. The pointer stays good when b moves into roots, because the object
        // itself does not move.
        pa.onDestroyed = [target](Probe&) { target->destroy(); };
        roots.push_back(std::move(a));
        roots.push_back(std::move(b));
        return roots;
    });
    ASSERT_TRUE(world.scenes().loadNow(0));
    frames(1);
    world.scenes().loadScene(1);
    // The extra frames give an entry left over from the first scene several ends of frame in which
    // to do harm. The second scene's Child must still be there afterwards.
    frames(3);
    EXPECT_EQ(world.scenes().activeName(), "two");
    ASSERT_NE(world.find("/twoB/Child"), nullptr);
    EXPECT_EQ(world.find("/oneB"), nullptr);
}

TEST_F(Lifecycle, ApplicationPauseAndResumeReachActiveComponentsOnly) {
    Object& shown = world.createObject("Shown");
    Object& hidden = world.createObject("Hidden");
    Object& hiddenChild = hidden.createChild("HiddenChild");
    probe(shown, "A");
    probe(shown, "B");
    probe(hidden, "H");
    probe(hiddenChild, "HC");
    frames(1);
    // HiddenChild keeps its own active flag, so HC's silence shows that activity is judged through
    // the parents too.
    hidden.setActive(false);
    journal.clear();

    world.setApplicationPaused(true);
    EXPECT_TRUE(world.applicationPaused());
    world.setApplicationPaused(false);
    EXPECT_THAT(journal.entries, ElementsAre("A pause", "B pause", "A resume", "B resume"));
}

// The update phase follows every change of the tree between and within
// frames: activity, order, destroys and objects added.
TEST_F(Lifecycle, UpdatesFollowTheTreeAsItChanges) {
    Object& a = world.createObject("A");
    Object& b = world.createObject("B");
    Object& c = world.createObject("C");
    probe(a, "A");
    Probe& pb = probe(b, "B");
    probe(c, "C");
    // Set by the "D added" step and captured by reference, so the later steps see the object
    // created there.
    Object* d = nullptr;
    frames(1);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> frame;
    };
    // The steps share one tree and build on each other, so their order matters. Moving C under A
    // puts it before B, because a subtree is finished before the next root. Destroying A still
    // leaves A and C their updates in that frame. When B switches D off, D loses its update at
    // once, but when B switches it on, D waits for the next frame because it was off when the
    // updates began.
    const std::vector<Step> steps = {
        {"nothing changes", [] {}, {"A update", "B update", "C update"}},
        {"B switched off", [&] { b.setActive(false); }, {"A update", "C update"}},
        {"B back on", [&] { b.setActive(true); }, {"A update", "B update", "C update"}},
        {"C moved under A", [&] { c.setParent(&a); }, {"A update", "C update", "B update"}},
        {"A destroyed with C", [&] { a.destroy(); }, {"A update", "C update", "B update"}},
        {"after the destroy", [] {}, {"B update"}},
        {"D added",
         [&] {
             d = &world.createObject("D");
             probe(*d, "D");
         },
         {"D start", "B update", "D update"}},
        {"B switches D off in its update",
         [&] { pb.onUpdate = [&](Probe&) { d->setActive(false); }; },
         {"B update"}},
        {"B switches D on in its update",
         [&] { pb.onUpdate = [&](Probe&) { d->setActive(true); }; },
         {"B update"}},
        {"D on from the last frame", [&] { pb.onUpdate = nullptr; }, {"B update", "D update"}},
    };
    for (const Step& step : steps) {
        step.change();
        journal.clear();
        frames(1);
        std::vector<std::string> updatesAndStarts;
        for (const auto& e : journal.entries) {
            // Creation and destroy entries are left out, so the lists describe only the phases
            // that run through the tree.
            if (e.ends_with("update") || e.ends_with("start")) updatesAndStarts.push_back(e);
        }
        EXPECT_EQ(updatesAndStarts, step.frame) << step.what;
    }
}

TEST_F(Lifecycle, SetParentMovesTheSubtreeAndRefusesToMakeACycle) {
    Object& a = world.createObject("A");
    Object& b = a.createChild("B");
    Object& c = b.createChild("C");
    Object& off = world.createObject("Off");
    off.setActive(false);
    Object& moved = off.createChild("Moved");
    Probe& m = probe(moved, "M");
    moved.transform().localPosition = {1.0f, 2.0f, 3.0f};

    // C lies below B, which lies below A, so accepting this would cut the whole chain off from the
    // roots. The call is refused with an error line and leaves the tree as it was; making A its
    // own parent is refused too.
    a.setParent(&c);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(world.find("/A/B/C"), &c);
    EXPECT_EQ(errorLines().size(), 1u) << "refusing names the problem";
    a.setParent(&a);
    EXPECT_EQ(a.parent(), nullptr);

    // Moving out of an inactive parent into an active one creates it inside the call.
    EXPECT_FALSE(m.awoken());
    moved.setParent(&c);
    EXPECT_TRUE(m.awoken());
    EXPECT_EQ(world.find("/A/B/C/Moved"), &moved);
    EXPECT_TRUE(off.children().empty());
    // The local position is carried over unchanged by the move.
    EXPECT_EQ(moved.transform().localPosition, glm::vec3(1.0f, 2.0f, 3.0f));

    // A null parent turns the object into a root, so its path shortens to "/Moved" and C no longer
    // lists it.
    moved.setParent(nullptr);
    EXPECT_EQ(moved.parent(), nullptr);
    EXPECT_EQ(world.find("/Moved"), &moved);
    EXPECT_TRUE(c.children().empty());
}

}  // namespace
}  // namespace convoy::engine::testing
