// The CPU side of a 3D frame's models: turning an open level of the shipped
// gameplay scene into its draw list (posing wheels, legs and booms, looking up
// meshes made once). Part of the "at most 1 ms of CPU per frame to build and
// submit" goal; the renderer's own share is measured with the renderer.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/flow/menu_manager.hpp"
#include "models/scene_models.hpp"
#include "open_level.hpp"

namespace {

using namespace convoy;

void BM_CollectLevel(benchmark::State& state) {
    bench::OpenLevel level(static_cast<int>(state.range(0)));
    models::SceneModels models;
    models::DrawList list;
    models.collect(level.world, list);  // meshes are made on the first frame, not measured
    for (auto _ : state) {
        models.collect(level.world, list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_CollectLevel)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
