// The frontend's CPU to build a frame on the shipped levels: each level opened
// from the level list and driven by the autopilot, drawn headless at 1280x720
// with the window's renderer, and timed by what the renderer itself counts as
// building (reading the world into the frame's extract, the frame's digest, the
// 2D passes' shapes and texts: the thread's CPU time, not the GL's). One
// iteration is one frame of the drive; the world's own tick is not timed.
// Reports the median and 90th percentile of building, the same with the 2D
// canvas's flushes (GL calls, which building counted until the frame was read
// into an extract first), the median of reading the world alone (read_us), the median of building and
// submitting together (the thread's whole CPU for the frame, GL calls included, which does not depend on
// where the line between the two is drawn), the heap allocations of a drawn
// frame (the world's tick not counted), and, for a second extract made of the
// same frames apart from the drawing, its time and heap allocations (per frame,
// and how many frames allocated at all, beside how many frames changed the
// tree) and what it held (draw items, UI elements, map shapes).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <vector>

#include "allocation_counter.hpp"
#include "app/desktop_game.hpp"
#include "app/headless_demo.hpp"
#include "engine/world.hpp"
#include "frontend/frame_extract.hpp"
#include "frontend/screenshot.hpp"
#include "game/flow/saved_progress.hpp"
#include "level_session.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "session/game_session.hpp"

namespace {

using convoy::session::GameSession;

constexpr double kStep = 1.0 / 60.0;
constexpr int kMeasured = 300;  // 5 s of the drive, after its first second

// The CPU time of this thread, as the renderer counts its own.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_FrontendFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const auto settleFrames = static_cast<int>(state.range(1));
    std::string why;
    const auto opened = convoy::bench::sessionOnLevel(level, why);
    if (!opened) {
        state.SkipWithError(why.c_str());
        return;
    }
    GameSession& session = *opened;
    convoy::app::OverlayBridge overlays(session);
    overlays.refresh();
    convoy::frontend::OffscreenFrame frame(overlays.model(), 1280, 720);
    const auto step = [&] {
        session.beforeWorldFrame(kStep);
        overlays.refresh();
        session.world().tick(kStep);
        frame.advance(session.world(), kStep);
    };
    // A second extract of the same frames, made apart from the drawing so it can be counted alone.
    convoy::frontend::FrameExtractor extractor;
    convoy::frontend::FrameExtract extract;
    convoy::frontend::ExtractWants wants;
    wants.miniMap = true;
    for (int i = 0; i < settleFrames; ++i) {
        step();
        frame.draw(session.world());
        extractor.extract(session.world(), frame.renderer().cameraView(), 0.0, wants, extract);
    }

    std::vector<double> builds, totals, extracts, readings, withFlushes;
    std::size_t allocations = 0;
    std::size_t extractAllocations = 0, items = 0, elements = 0, shapes = 0;
    // Frames whose extract allocated at all, and frames whose tick changed the tree (a panel
    // shown, an object made): those are the frames an extract may grow in.
    std::size_t extractAllocatingFrames = 0, treeChanges = 0;
    for (auto _ : state) {
        const std::uint64_t structure = session.world().structureVersion();
        step();
        const std::size_t before = allocationsSoFar();
        frame.draw(session.world());
        allocations += allocationsSoFar() - before;
        const std::size_t beforeExtract = allocationsOnThisThread();
        const double extractStart = threadSeconds();
        extractor.extract(session.world(), frame.renderer().cameraView(), 0.0, wants, extract);
        // Read before the figures are kept: their own vectors' growth is no allocation of the extract's.
        const std::size_t made = allocationsOnThisThread() - beforeExtract;
        extracts.push_back(threadSeconds() - extractStart);
        extractAllocations += made;
        if (made != 0) ++extractAllocatingFrames;
        if (session.world().structureVersion() != structure) ++treeChanges;
        items += extract.items.size();
        elements += extract.ui.elements.size();
        shapes += extract.map.shapes.size();
        const auto& stats = frame.renderer().lastFrame();
        const double seconds = stats.buildSeconds;
        builds.push_back(seconds);
        totals.push_back(stats.buildSeconds + stats.submitSeconds);
        readings.push_back(stats.extractSeconds);
        withFlushes.push_back(stats.buildSeconds + stats.flushSeconds);
        state.SetIterationTime(seconds);
    }
    if (builds.empty()) return;
    std::sort(builds.begin(), builds.end());
    std::sort(totals.begin(), totals.end());
    std::sort(extracts.begin(), extracts.end());
    std::sort(readings.begin(), readings.end());
    std::sort(withFlushes.begin(), withFlushes.end());
    state.counters["build_us_median"] = builds[builds.size() / 2] * 1e6;
    state.counters["build_us_p90"] = builds[builds.size() * 9 / 10] * 1e6;
    state.counters["cpu_us_median"] = totals[totals.size() / 2] * 1e6;
    const auto n = static_cast<double>(builds.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["build_and_2d_flush_us_median"] = withFlushes[withFlushes.size() / 2] * 1e6;
    state.counters["read_us_median"] = readings[readings.size() / 2] * 1e6;
    state.counters["extract_us_median"] = extracts[extracts.size() / 2] * 1e6;
    state.counters["extract_allocs"] = static_cast<double>(extractAllocations) / n;
    state.counters["extract_allocating_frames"] = static_cast<double>(extractAllocatingFrames);
    state.counters["tree_changing_frames"] = static_cast<double>(treeChanges);
    state.counters["items"] = static_cast<double>(items) / n;
    state.counters["ui"] = static_cast<double>(elements) / n;
    state.counters["map_shapes"] = static_cast<double>(shapes) / n;
}

// Two stretches of each drive: from its first second (the opening's cut scene and the start) and
// from its tenth (on the road, the mini-map up).
BENCHMARK(BM_FrontendFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {60, 600}})
    ->ArgNames({"level", "from_frame"})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasured)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
