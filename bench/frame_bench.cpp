// One steady-state frame of a scene the size of a full gameplay level: 2,000
// objects (nested up to three deep, some panels switched off after creation),
// 1,000 components with a little per-frame work, 500 waiting sequence copies
// and 300 pending delayed calls, a few of each firing and setting themselves
// again every frame. Reports the time per frame and the heap allocations per
// frame, counted by the replaced global operator new (allocation_counter.hpp).

#include <benchmark/benchmark.h>

#include "allocation_counter.hpp"
#include "engine/component_registry.hpp"
#include "engine/world.hpp"

namespace {

using convoy::engine::Component;
using convoy::engine::Object;
using convoy::engine::Sequence;
using convoy::engine::wait;
using convoy::engine::World;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kForever = 1e9;  // longer than any run of the benchmark

/// Moves and turns its object a little every frame, as waypoint walkers and spinners do.
class Drifter : public Component {
public:
    static constexpr std::string_view kTypeName = "Drifter";
    glm::vec3 velocity{0.5f, 0.0f, -0.25f};
    float phase = 0.0f;

    void update() override {
        const float dt = static_cast<float>(world().time().deltaTime());
        auto& t = object().transform();
        phase += dt * 2.0f;
        if (phase > 6.0f) phase -= 6.0f;
        t.localPosition += velocity * (dt * (phase < 3.0f ? 1.0f : -1.0f));
    }
};

/// A script that holds waiting sequence copies and pending delayed calls.
class Waiter : public Component {
public:
    static constexpr std::string_view kTypeName = "Waiter";
    std::uint64_t beats = 0;

    Sequence idle() {
        for (;;) co_await wait(kForever);
    }
    Sequence everyFrame() {
        for (;;) {
            ++beats;
            co_await wait(kFrame);
        }
    }
    void Idle() { invoke("Idle", kForever); }
    void Ping() {
        ++beats;
        invoke("Ping", kFrame);
    }
};

struct Scene {
    std::size_t objects = 0;
    std::size_t drifters = 0;
    std::size_t sequences = 0;
    std::size_t calls = 0;
    std::vector<Waiter*> waiters;
    std::vector<Object*> panels;

    std::uint64_t beats() const {
        std::uint64_t n = 0;
        for (const Waiter* w : waiters) n += w->beats;
        return n;
    }
};

/// A panel a script sets up and hides: created, never started.
class Panel : public Component {
public:
    static constexpr std::string_view kTypeName = "Panel";
};

Scene buildScene(World& world) {
    world.log().setEchoToStderr(false);
    world.registry().add<Drifter>("Drifter");
    world.registry().add<Panel>("Panel");
    world.registry().add<Waiter>("Waiter").op("Idle", &Waiter::Idle).op("Ping", &Waiter::Ping);

    Scene scene;
    std::vector<Object*> all;
    // 180 roots, each with 3 children of 2 grandchildren, every other root with
    // one more level under its first grandchild: 1,890 objects; then 110 loose roots.
    for (int r = 0; r < 180; ++r) {
        Object& root = world.createObject("Root" + std::to_string(r));
        all.push_back(&root);
        for (int c = 0; c < 3; ++c) {
            Object& child = root.createChild("Child" + std::to_string(c));
            all.push_back(&child);
            for (int g = 0; g < 2; ++g) {
                Object& grandchild = child.createChild("Grandchild" + std::to_string(g));
                all.push_back(&grandchild);
                if (c == 0 && g == 0 && r % 2 == 0) all.push_back(&grandchild.createChild("Deep"));
            }
        }
    }
    const std::size_t loose = all.size();
    while (all.size() < 2000) all.push_back(&world.createObject("Loose" + std::to_string(all.size())));
    scene.objects = all.size();

    for (std::size_t i = 0; i < 1000; ++i) all[i]->addComponent<Drifter>();
    scene.drifters = 1000;

    // 100 scripts with 5 sequence copies and 3 delayed calls each; one copy in
    // ten and one call in fifteen fire every frame and set themselves again.
    std::vector<Waiter*>& waiters = scene.waiters;
    for (std::size_t i = 1000; i < 1100; ++i) waiters.push_back(&all[i]->addComponent<Waiter>());
    for (std::size_t i = 0; i < 500; ++i) {
        Waiter& w = *waiters[i % waiters.size()];
        if (i % 10 == 0) {
            w.startSequence("everyFrame", w.everyFrame());
        } else {
            w.startSequence("idle", w.idle());
        }
    }
    for (std::size_t i = 0; i < 300; ++i) {
        Waiter& w = *waiters[i % waiters.size()];
        w.invoke(i % 15 == 0 ? "Ping" : "Idle", i % 15 == 0 ? kFrame : kForever);
    }
    scene.sequences = world.scheduler().runningTotal();
    scene.calls = world.scheduler().pendingCalls();

    for (std::size_t i = loose; i < loose + 100; ++i) {
        all[i]->addComponent<Panel>();
        all[i]->setActive(false);
        scene.panels.push_back(all[i]);
    }
    return scene;
}

/// Runs the frame loop; with `toggle`, one panel is shown or hidden before every
/// frame, so the tree changes each frame, as it does while a cut scene plays.
void runFrames(benchmark::State& state, bool toggle) {
    const std::size_t beforeSetup = gAllocations.load(std::memory_order_relaxed);
    World world;
    const Scene scene = buildScene(world);
    if (gAllocations.load(std::memory_order_relaxed) == beforeSetup) {
        state.SkipWithError("the allocation counter is not in effect");
        return;
    }
    for (int i = 0; i < 600; ++i) world.tick(kFrame);  // warm every buffer

    std::size_t frame = 0;
    const std::uint64_t beatsBefore = scene.beats();
    const std::size_t before = gAllocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        if (toggle) {
            Object& panel = *scene.panels[frame % scene.panels.size()];
            panel.setActive(!panel.activeSelf());
        }
        world.tick(kFrame);
        ++frame;
    }
    const std::size_t allocations = gAllocations.load(std::memory_order_relaxed) - before;

    using benchmark::Counter;
    state.counters["allocs_per_frame"] = Counter(static_cast<double>(allocations), Counter::kAvgIterations);
    state.counters["steps_per_frame"] =
        Counter(static_cast<double>(scene.beats() - beatsBefore), Counter::kAvgIterations);
    state.counters["objects"] = static_cast<double>(scene.objects);
    state.counters["updating"] = static_cast<double>(scene.drifters);
    state.counters["sequences"] = static_cast<double>(world.scheduler().runningTotal());
    state.counters["calls"] = static_cast<double>(world.scheduler().pendingCalls());
    if (world.scheduler().runningTotal() != scene.sequences ||
        world.scheduler().pendingCalls() != scene.calls) {
        state.SkipWithError("the scene did not stay in its steady state");
    }
}

void BM_Frame(benchmark::State& state) {
    runFrames(state, false);
}
void BM_FrameTreeChanging(benchmark::State& state) {
    runFrames(state, true);
}

BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameTreeChanging)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
