// The shipped levels as a player drives them: each level of the campaign
// opened from the level list and driven by the autopilot, with the real
// scenes, scripts, vehicle and physics, until its win panel shows. One
// iteration is one whole drive (opening cut scene, boarding, barriers,
// checkpoints, the base), at fixed 1/60 s frames as the headless runs take
// them. Reports the frames a second of wall time, how many times faster than
// real time that plays, and the heap allocations: per frame on average, and
// how many frames allocated at all (a steady frame of driving allocates
// nothing; the frames that do are the level's events), and how many frames
// changed the tree (an active flag, a started component), which is what makes
// the lists kept from frame to frame be walked again.

#include <benchmark/benchmark.h>

#include <sstream>

#include "allocation_counter.hpp"
#include "app/headless_demo.hpp"
#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/run_state.hpp"
#include "level_session.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "session/game_session.hpp"

namespace {

using convoy::session::GameSession;

constexpr double kStep = 1.0 / 60.0;
constexpr double kLimitSeconds = 600.0;  // far beyond any level's drive

bool won(GameSession& session) {
    auto& manager = convoy::game::runState(session.world())._INSTANCE;
    if (!manager.live()) return false;
    const auto& panel = manager->WIN_Panel;
    return panel.live() && panel->activeInHierarchy();
}

void BM_Level(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    long long frames = 0;
    long long allocatingFrames = 0;
    long long changingFrames = 0;
    std::size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string why;
        auto session = convoy::bench::sessionOnLevel(level, why);
        if (!session) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.ResumeTiming();

        long long drive = 0;
        while (!won(*session)) {
            if (static_cast<double>(drive) * kStep > kLimitSeconds) {
                state.SkipWithError("the autopilot did not win the level");
                return;
            }
            const std::uint64_t structure = session->world().structureVersion();
            const std::size_t before = allocationsSoFar();
            session->frame(kStep);
            const std::size_t made = allocationsSoFar() - before;
            if (session->world().structureVersion() != structure) ++changingFrames;
            allocations += made;
            if (made != 0) ++allocatingFrames;
            ++drive;
        }
        frames += drive;

        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    using benchmark::Counter;
    const auto drives = static_cast<double>(state.iterations());
    const auto framesDone = static_cast<double>(frames);
    state.counters["frames"] = framesDone / drives;
    state.counters["fps"] = Counter(framesDone, Counter::kIsRate);
    state.counters["x_real_time"] = Counter(framesDone * kStep, Counter::kIsRate);
    state.counters["allocs_per_frame"] = framesDone > 0 ? static_cast<double>(allocations) / framesDone : 0.0;
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames) / drives;
    state.counters["tree_changing_frames"] = static_cast<double>(changingFrames) / drives;
}

BENCHMARK(BM_Level)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
