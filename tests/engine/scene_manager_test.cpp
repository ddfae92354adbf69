// Scene loads: when a load takes effect, what goes and what stays, and that a
// scene which cannot be built leaves the old one as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/component_registry.hpp"
#include "engine/scene_manager.hpp"
#include "engine/world.hpp"

namespace convoy::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drives a world frame by frame through scene changes and checks the order in which its objects
// are created, started, updated and destroyed. The fixture registers a builder that makes each
// scene's roots in code, and the probe components on those roots append a line to one shared
// journal. A test normally begins with loadNow, which takes effect at once in frame 0, then queues
// further loads and calls tick to let them happen. Results are read from the journal, the scene
// manager's state and the captured log, so the number of ticks before each check matters.
constexpr double kFrame = 1.0 / 60.0;

// Writes "FRAME OBJECT MOMENT" for each engine moment, so a test reads the timeline.
class Life : public Component {
public:
    static constexpr std::string_view kTypeName = "Life";

    // The pointer may start out null, but note() dereferences it without a check, so it must be
    // set before the component's first engine moment.
    explicit Life(std::vector<std::string>* journal = nullptr) : journal(journal) {}

    std::vector<std::string>* journal;
    // The hooks are optional and run after the moment is journalled, so whatever a hook triggers
    // is written below the moment that caused it.
    std::function<void(Life&)> onAwake;
    std::function<void(Life&)> onUpdate;
    std::function<void(Life&)> onDestroyed;

    void awake() override {
        note("awake");
        if (onAwake) onAwake(*this);
    }
    void start() override { note("start"); }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDestroy() override {
        note("destroy");
        if (onDestroyed) onDestroyed(*this);
    }

private:
    void note(std::string_view moment) {
        // The frame count is 0 until the first tick, so creation steps run by a loadNow in test
        // setup read "0 Menu awake" and the first tick's entries begin with 1.
        journal->push_back(fmt::format("{} {} {}", world().time().frameCount(), object().name(), moment));
    }
};

// Counts beats of a sequence that never ends by itself.
class Beat : public Component {
public:
    static constexpr std::string_view kTypeName = "Beat";
    int beats = 0;
    void start() override { startSequence("pulse", pulse()); }
    // Starting in frame 1, the sequence suspends for one frame before it counts, so the first beat
    // lands in frame 2: after n ticks beats is n - 1.
    Sequence pulse() {
        while (true) {
            co_await wait(kFrame);
            ++beats;
        }
    }
};

// A world with three scenes built in code. Each scene is a list of root names;
// every root gets a Life; a scene named in `broken` throws instead.
class SceneManagerTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the world must stay declared ahead of the
    // capture, which takes its log here.
    SceneManagerTest() : capture(world.log()) {
        world.log().setEchoToStderr(false);
        world.registry().add<Life>("Life");
        world.registry().add<Beat>("Beat");
        // A scene's build index is its position in this list: startup is 0, menu 1 and gameplay 2.
        world.scenes().setBuildList({{"startup", ""}, {"menu", ""}, {"gameplay", ""}});
        world.scenes().setBuilder([this](World& w, const SceneInfo& info) {
            // Throwing before any root is made gives the manager a failed build with nothing
            // half-made to hand over.
            if (info.name == broken) throw std::runtime_error("the scene file is bad");
            std::vector<std::unique_ptr<Object>> roots;
            for (const std::string& name : content[info.name]) {
                roots.push_back(std::make_unique<Object>(w, name));
                Life& life = roots.back()->addComponent<Life>();
                // Setting the journal after addComponent works because awake does not run until
                // the builder has returned its roots.
                life.journal = &journal;
                // Hooks run between construction and awake, the one point where a test can install
                // onAwake in time for it to fire.
                if (auto hook = hooks.find(name); hook != hooks.end()) hook->second(life);
            }
            return roots;
        });
    }

    // Gives null when the path finds no object or the object has no Life. Tests dereference the
    // result directly, so they must name a root that is loaded.
    Life* life(std::string_view path) const {
        Object* o = world.find(path);
        return o ? o->getComponent<Life>() : nullptr;
    }

    // Declared before the world: its objects write to them as they go.
    std::vector<std::string> journal;
    std::map<std::string, std::vector<std::string>> content{
        {"startup", {"Boot"}}, {"menu", {"Menu"}}, {"gameplay", {"Play", "Truck"}}};
    std::map<std::string, std::function<void(Life&)>> hooks;  // by root name, run as it is built
    std::string broken;
    World world;
    LogCapture capture;
};

TEST_F(SceneManagerTest, NothingIsActiveBeforeTheFirstLoad) {
    EXPECT_EQ(world.scenes().activeIndex(), -1);
    EXPECT_EQ(world.scenes().activeName(), "");
    EXPECT_FALSE(world.scenes().loadPending());
}

TEST_F(SceneManagerTest, SynchronousLoadTakesEffectAtTheStartOfTheNextFrame) {
    ASSERT_TRUE(world.scenes().loadNow(1));
    hooks.clear();
    // The request comes from inside frame 1's update, so the load has to wait: the scene is still
    // menu when that tick ends, and the switch opens frame 2.
    life("/Menu")->onUpdate = [](Life& l) {
        if (l.world().time().frameCount() == 1) l.world().scenes().loadScene(2);
    };
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_TRUE(world.scenes().loadPending());
    world.tick(kFrame);

    // The old scene goes before the new one's creation steps, and every creation
    // step of the load runs before any first-frame step.
    EXPECT_THAT(journal, ElementsAre("0 Menu awake", "1 Menu start", "1 Menu update", "2 Menu destroy",
                                     "2 Play awake", "2 Truck awake", "2 Play start", "2 Truck start",
                                     "2 Play update", "2 Truck update"));
    EXPECT_EQ(world.scenes().activeIndex(), 2);
    EXPECT_EQ(world.scenes().activeName(), "gameplay");
    EXPECT_EQ(world.find("/Menu"), nullptr);
}

TEST_F(SceneManagerTest, AsynchronousLoadTakesEffectAFrameLater) {
    ASSERT_TRUE(world.scenes().loadNow(0));
    life("/Boot")->onUpdate = [](Life& l) {
        // Boot updates again in frame 2 while the load is pending. Without the frame check it
        // would make a second request there, which would replace the first.
        if (l.world().time().frameCount() == 1) l.world().scenes().loadSceneAsync(1);
    };
    world.tick(kFrame);
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 0) << "still the old scene in the frame after the request";
    world.tick(kFrame);

    EXPECT_THAT(journal, ElementsAre("0 Boot awake", "1 Boot start", "1 Boot update", "2 Boot update",
                                     "3 Boot destroy", "3 Menu awake", "3 Menu start", "3 Menu update"));
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_EQ(world.scenes().activeName(), "menu");
}

TEST_F(SceneManagerTest, LoadByNameFindsTheBuildIndex) {
    ASSERT_TRUE(world.scenes().loadNow(2));
    world.scenes().loadScene("menu");
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_NE(world.find("/Menu"), nullptr);

    // Reloading the active scene by its own name builds it afresh.
    Object* before = world.find("/Menu");
    world.scenes().loadScene(world.scenes().activeName());
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    // Three loads count: the loadNow, the switch to menu and the reload of menu.
    EXPECT_EQ(world.scenes().loadsCompleted(), 3u);
    ASSERT_NE(world.find("/Menu"), nullptr);
    EXPECT_NE(world.find("/Menu"), before);
}

TEST_F(SceneManagerTest, UnknownNamesAndIndicesAreLoggedAndChangeNothing) {
    ASSERT_TRUE(world.scenes().loadNow(1));
    world.scenes().loadScene("credits");
    // An unknown name is turned down during the call itself, so nothing is pending even before a
    // tick.
    EXPECT_FALSE(world.scenes().loadPending());
    EXPECT_TRUE(capture.contains("no scene named 'credits' in the build list"));

    world.scenes().loadScene(7);
    world.tick(kFrame);
    EXPECT_TRUE(capture.contains("no scene with build index 7 (the build list holds 3)"));
    EXPECT_FALSE(world.scenes().loadNow(-1));
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_NE(world.find("/Menu"), nullptr);
    EXPECT_EQ(world.scenes().loadsCompleted(), 1u);
}

TEST_F(SceneManagerTest, TheLastRequestOfAFrameWins) {
    ASSERT_TRUE(world.scenes().loadNow(0));
    world.scenes().loadSceneAsync(1);
    world.scenes().loadScene(2);
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 2);
    // Made between ticks, the asynchronous request would have landed in frame 2. These ticks run
    // past that point to show it was dropped, not merely delayed.
    world.tick(kFrame);
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 2) << "the replaced request must not load later";
    EXPECT_EQ(world.scenes().loadsCompleted(), 2u);
}

TEST_F(SceneManagerTest, ALoadRequestedDuringALoadRunsInTheNextFrame) {
    // The start-up scene hands off from its creation step, which runs inside the load.
    hooks["Boot"] = [](Life& l) { l.onAwake = [](Life& self) { self.world().scenes().loadScene(1); }; };
    world.scenes().loadScene(0);
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 0);
    // Finishing the load of scene 0 must not clear the request Boot made while that load was
    // running. Boot still gets its start and update in frame 1 before scene 1 replaces it in frame
    // 2.
    EXPECT_TRUE(world.scenes().loadPending());
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_THAT(journal, ElementsAre("1 Boot awake", "1 Boot start", "1 Boot update", "2 Boot destroy",
                                     "2 Menu awake", "2 Menu start", "2 Menu update"));
}

TEST_F(SceneManagerTest, ObjectsKeptAcrossLoadsSurviveWithTheirRunningSequences) {
    ASSERT_TRUE(world.scenes().loadNow(0));
    Object* boot = world.find("/Boot");
    boot->keepAcrossLoads();
    Beat& kept = boot->addComponent<Beat>();
    Object& child = boot->createChild("Slot");
    Beat& gone = world.createObject("Spinner").addComponent<Beat>();
    // A Ref can still be asked whether its object lives after the unload, whereas the plain
    // reference to the Beat would dangle. That is why gone is not read again after the load.
    Ref<Object> spinner(world.find("/Spinner"));
    world.tick(kFrame);
    world.tick(kFrame);
    EXPECT_EQ(kept.beats, 1);
    EXPECT_EQ(gone.beats, 1);
    // One sequence belongs to the kept Boot and one to Spinner, which was added to the running
    // scene and so leaves with it.
    EXPECT_EQ(world.scheduler().runningTotal(), 2u);

    world.scenes().loadScene(1);
    world.tick(kFrame);
    EXPECT_FALSE(spinner.live());
    EXPECT_EQ(world.scheduler().runningTotal(), 1u) << "the unloaded scene's sequence ends with it";
    ASSERT_EQ(world.find("/Boot"), boot);
    EXPECT_EQ(world.find("/Boot/Slot"), &child) << "children of a kept object stay with it";
    EXPECT_EQ(kept.beats, 2);
    world.tick(kFrame);
    EXPECT_EQ(kept.beats, 3);

    // Kept components were created and started once: the load does not repeat it.
    EXPECT_THAT(journal, ElementsAre("0 Boot awake", "1 Boot start", "1 Boot update", "2 Boot update",
                                     "3 Menu awake", "3 Menu start", "3 Boot update", "3 Menu update",
                                     "4 Boot update", "4 Menu update"));
}

TEST_F(SceneManagerTest, AKeptChildMovesToTheRootAndKeepsItsPlace) {
    ASSERT_TRUE(world.scenes().loadNow(0));
    Object* boot = world.find("/Boot");
    boot->transform().localPosition = {10, 0, 5};
    Object& manager = boot->createChild("Manager");
    manager.transform().localPosition = {1, 0, 1};
    manager.keepAcrossLoads();
    // The move to the root happens in the call, not at the load, so Manager is already out of
    // Boot's tree when Boot is destroyed.
    EXPECT_EQ(manager.parent(), nullptr);

    world.scenes().loadScene(1);
    world.tick(kFrame);
    ASSERT_EQ(world.find("/Manager"), &manager);
    EXPECT_EQ(world.find("/Boot"), nullptr);
    // The world position was (10, 0, 5) + (1, 0, 1) = (11, 0, 6) under Boot and must be unchanged
    // without the parent. Small whole numbers are exact in floats, so plain equality is enough
    // here.
    EXPECT_EQ(manager.transform().position(), glm::vec3(11, 0, 6));
}

TEST_F(SceneManagerTest, ASceneThatCannotBeBuiltLeavesTheOldOneRunning) {
    ASSERT_TRUE(world.scenes().loadNow(1));
    int loadedEvents = 0;
    // Registered after the first load, so the count could only come from the failing one.
    world.scenes().onLoaded([&](int) { ++loadedEvents; });
    broken = "gameplay";
    world.scenes().loadScene(2);
    world.tick(kFrame);

    EXPECT_TRUE(capture.contains("cannot load scene 2 'gameplay': the scene file is bad"));
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_EQ(world.scenes().activeName(), "menu");
    EXPECT_EQ(world.scenes().loadsCompleted(), 1u);
    EXPECT_EQ(loadedEvents, 0);
    EXPECT_FALSE(world.scenes().loadPending()) << "a failed load is not retried every frame";
    // The failed attempt falls in frame 1, and Menu still starts and updates in that same tick
    // with no destroy entry.
    EXPECT_THAT(journal, ElementsAre("0 Menu awake", "1 Menu start", "1 Menu update"));
}

TEST_F(SceneManagerTest, ListenersHearEveryCompletedLoadAfterItsCreationSteps) {
    std::vector<std::string> heard;
    world.scenes().onLoaded(
        [&](int index) { heard.push_back(fmt::format("{} after '{}'", index, journal.back())); });
    ASSERT_TRUE(world.scenes().loadNow(2));
    world.scenes().loadSceneAsync(1);
    world.tick(kFrame);
    world.tick(kFrame);
    EXPECT_THAT(heard, ElementsAre("2 after '0 Truck awake'", "1 after '2 Menu awake'"));
}

TEST_F(SceneManagerTest, AnUnloadedComponentMayDestroyAnotherObjectOfItsScene) {
    // A script's destroy handler that destroys what it holds is common; during an
    // unload the other object is about to go too, or already gone.
    ASSERT_TRUE(world.scenes().loadNow(2));
    // Play and Truck each hold a Ref to the other, so the test covers both cases whichever goes
    // first: one handler may find its partner alive, the other may find it gone.
    life("/Play")->onDestroyed = [truck = Ref<Object>(world.find("/Truck"))](Life&) {
        if (truck) truck->destroy();
    };
    life("/Truck")->onDestroyed = [play = Ref<Object>(world.find("/Play"))](Life&) {
        if (play) play->destroy();
    };
    world.tick(kFrame);
    world.scenes().loadScene(1);
    world.tick(kFrame);
    // An extra frame gives any destroy still queued by the handlers a chance to run before the
    // roots and the error count are checked.
    world.tick(kFrame);
    EXPECT_EQ(world.scenes().activeIndex(), 1);
    EXPECT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(capture.errorCount(), 0u);
}

TEST_F(SceneManagerTest, ADestroyedTreeMayDestroyItsOwnPartsFromItsHandlers) {
    // The end-of-frame destroy frees a tree the same way an unload does.
    ASSERT_TRUE(world.scenes().loadNow(2));
    Object& rig = world.createObject("Rig");
    // Built outside the scene builder, these components take the journal through the constructor,
    // so it is set before any moment can be noted.
    Life& first = rig.createChild("First").addComponent<Life>(&journal);
    Life& second = rig.createChild("Second").addComponent<Life>(&journal);
    first.onDestroyed = [other = Ref<Object>(second.object())](Life&) {
        if (other) other->destroy();
    };
    world.tick(kFrame);
    // Called between ticks, the destroy is carried out at the end of frame 2, which is where the
    // "2 Second destroy" below comes from. First's handler asks for Second to be destroyed while
    // the whole tree is already being freed, and Second must still be told once.
    rig.destroy();
    world.tick(kFrame);
    world.tick(kFrame);
    EXPECT_EQ(world.find("/Rig"), nullptr);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "2 Second destroy"), 1);
}

TEST_F(SceneManagerTest, LoadingWithoutABuilderEmptiesTheScene) {
    ASSERT_TRUE(world.scenes().loadNow(1));
    world.scenes().setBuilder(nullptr);
    // With no builder the load still succeeds: menu is unloaded, no roots replace it, and the
    // active name comes from the build list.
    ASSERT_TRUE(world.scenes().loadNow(2));
    EXPECT_THAT(world.roots(), IsEmpty());
    EXPECT_EQ(world.scenes().activeName(), "gameplay");
}

}  // namespace
}  // namespace convoy::engine
