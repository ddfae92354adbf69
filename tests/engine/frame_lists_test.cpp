// What the frame keeps from one frame to the next so a steady frame does little:
// lists of components by kind (ActiveComponents), the every-frame steps a class
// has, and the scheduler's queue of due times. Each must answer exactly as a
// fresh walk of the tree or a scan of every timer would.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/active_components.hpp"
#include "engine/scene_loader.hpp"
#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::ElementsAre;

class Marker : public Component {
public:
    static constexpr std::string_view kTypeName = "Marker";
};

// What a walk of the tree finds now: the reference the kept list must match.
void walk(const Object& o, std::vector<Marker*>& out) {
    if (!o.activeSelf()) return;
    for (const auto& c : o.components()) {
        if (auto* m = dynamic_cast<Marker*>(c.get())) out.push_back(m);
    }
    for (const auto& child : o.children()) walk(*child, out);
}

class KeptLists : public EngineTest {
protected:
    std::vector<Marker*> walked() const {
        std::vector<Marker*> out;
        for (const auto& r : world.roots()) walk(*r, out);
        return out;
    }
    ActiveComponents<Marker> kept;
};

TEST_F(KeptLists, FollowEveryChangeOfTheTreeAsAFreshWalkWould) {
    Object& a = world.createObject("A");
    Object& a1 = a.createChild("A1");
    Object& b = world.createObject("B");
    Object& b1 = b.createChild("B1");
    Marker& onA1 = a1.addComponent<Marker>();
    b1.addComponent<Marker>();
    frames(1);
    ASSERT_EQ(kept.of(world), walked());
    ASSERT_EQ(kept.of(world).size(), 2u);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    Object* later = nullptr;
    const std::vector<Change> changes{
        {"an ancestor switched off", [&] { a.setActive(false); }},
        {"that ancestor back on", [&] { a.setActive(true); }},
        {"a component added to an active object", [&] { a.addComponent<Marker>(); }},
        {"a second one on the same object, after its first", [&] { a1.addComponent<Marker>(); }},
        {"a new root with one",
         [&] {
             later = &world.createObject("C");
             later->addComponent<Marker>();
         }},
        {"a child moved to another root", [&] { b1.setParent(&a); }},
        {"a root switched off and one below another switched off",
         [&] {
             b.setActive(false);
             a1.setActive(false);
         }},
        {"the new root destroyed, at the end of the frame", [&] { later->destroy(); }},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(kept.of(world), walked()) << "before the frame, after " << change.what;
        frames(1);
        EXPECT_EQ(kept.of(world), walked()) << "after a frame, after " << change.what;
    }
    (void)onA1;
}

TEST_F(KeptLists, ListAnObjectWaitingForItsDestroyUntilTheEndOfTheFrameAndSayItIsGoingAway) {
    Object& a = world.createObject("A");
    Object& child = a.createChild("Child");
    Marker& m = child.addComponent<Marker>();
    frames(1);
    ASSERT_THAT(kept.of(world), ElementsAre(&m));
    EXPECT_FALSE(goingAway(child));

    a.destroy();
    EXPECT_THAT(kept.of(world), ElementsAre(&m));
    EXPECT_TRUE(goingAway(child));  // through its parent
    frames(1);
    EXPECT_TRUE(kept.of(world).empty());
}

TEST_F(KeptLists, SeeAComponentOfADetachedTreeOnlyOnceTheTreeJoinsTheWorld) {
    auto tree = detached("Loaded");
    Marker& m = tree->createChild("Inside").addComponent<Marker>();
    EXPECT_TRUE(kept.of(world).empty());
    world.adopt(std::move(tree));
    EXPECT_THAT(kept.of(world), ElementsAre(&m));
}

// ---------------------------------------------------------------------------
// Every-frame steps: the engine skips the steps a class does not have, so it
// must see one that comes from a base class, whichever way the component is made.

class CountingBase : public Component {
public:
    int updateCalls = 0;
    int fixedCalls = 0;
    void update() override { ++updateCalls; }
    void fixedUpdate(double) override { ++fixedCalls; }
};
class Inheriting : public CountingBase {
public:
    static constexpr std::string_view kTypeName = "Inheriting";
};
class Silent : public Component {
public:
    static constexpr std::string_view kTypeName = "Silent";
};

class EveryFrameSteps : public EngineTest {};

TEST_F(EveryFrameSteps, RunWhenTheClassHasThemThroughABaseMadeInCodeOrFromASceneFile) {
    world.registry().add<Inheriting>("Inheriting");
    world.registry().add<Silent>("Silent");
    EXPECT_TRUE(Component().updates());  // told nothing: every step is called
    Inheriting& inCode = world.createObject("InCode").addComponent<Inheriting>();
    Silent& silent = world.createObject("Quiet").addComponent<Silent>();
    EXPECT_TRUE(inCode.updates());
    EXPECT_TRUE(inCode.fixedUpdates());
    EXPECT_FALSE(silent.updates());
    EXPECT_FALSE(silent.fixedUpdates());

    const char* scene = R"({"objects": [{"name": "FromFile", "components": [{"type": "Inheriting"}]}]})";
    SceneFile loaded = loadSceneText(world, scene, "steps.json");
    world.adoptAll(std::move(loaded.roots));
    auto* fromFile = world.find("/FromFile")->getComponent<Inheriting>();
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(fromFile->updates());

    frames(3);
    EXPECT_EQ(inCode.updateCalls, 3);
    EXPECT_EQ(fromFile->updateCalls, 3);
    EXPECT_EQ(inCode.fixedCalls, 3);  // one fixed step a 1/60 s frame
    EXPECT_EQ(fromFile->fixedCalls, 3);
}

// ---------------------------------------------------------------------------
// The scheduler's queue: calls set and cancelled ahead of their time leave
// stale entries behind; what runs, and when, must not change.

class Churn : public Component {
public:
    static constexpr std::string_view kTypeName = "Churn";
    std::vector<std::string> ran;
    void Far() { ran.push_back("Far@" + std::to_string(world().time().frameCount())); }
    void Near() { ran.push_back("Near@" + std::to_string(world().time().frameCount())); }
    void Tie() { ran.push_back("Tie@" + std::to_string(world().time().frameCount())); }
};

class TimerQueue : public EngineTest {
protected:
    TimerQueue() {
        world.registry()
            .add<Churn>("Churn")
            .op("Far", &Churn::Far)
            .op("Near", &Churn::Near)
            .op("Tie", &Churn::Tie);
    }
};

TEST_F(TimerQueue, RunsWhatIsDueInOrderThroughThousandsOfCallsSetAndCancelled) {
    Churn& c = world.createObject("C").addComponent<Churn>();
    c.invoke("Tie", 5 * kFrame);
    for (int i = 0; i < 5000; ++i) {
        c.invoke("Far", 100.0);
        c.cancelInvoke("Far");
    }
    c.invoke("Near", 2 * kFrame);
    c.invoke("Far", 5 * kFrame);  // ties with Tie, set later: runs after it
    EXPECT_EQ(world.scheduler().pendingCalls(), 3u);
    frames(10);
    EXPECT_THAT(c.ran, ElementsAre("Near@2", "Tie@5", "Far@5"));
    EXPECT_EQ(world.scheduler().pendingCalls(), 0u);
}

}  // namespace
}  // namespace convoy::engine::testing
