// The CPU side of a 3D frame's models: turning an open level of the shipped
// gameplay scene into its draw list (posing wheels, legs and booms, looking up
// meshes made once). Part of the "at most 1 ms of CPU per frame to build and
// submit" goal; the renderer's own share is measured with the renderer.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/scene_build_list.hpp"
#include "game/flow/menu_manager.hpp"
#include "models/scene_models.hpp"
#include "platform/consent_sdk.hpp"
#include "platform/link_settings.hpp"
#include "platform/mobile_ads_sdk.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "support/game_world.hpp"

namespace {

using namespace convoy;

struct Sims {
    sim::SimulatedAdNetwork adnet;
    sim::SimulatedConsent consent;
    platform::LinkSettings links{"https://store.test/convoy", "https://store.test/dev",
                                 "https://convoy.test/privacy"};
};

struct Level : Sims, testing::GameWorld {
    explicit Level(int level) {
        world.services().provide<platform::MobileAdsSdk>(adnet);
        world.services().provide<platform::ConsentSdk>(consent);
        world.services().provide<platform::LinkSettings>(links);
        adnet.connect(world.mainThread());
        consent.connect(world.mainThread());
        const std::filesystem::path scenes = std::filesystem::path(CONVOY_SOURCE_DIR) / "assets" / "scenes";
        world.scenes().setBuildList(engine::loadBuildList(scenes / "build.json"));
        world.scenes().setBuilder(engine::makeFileSceneBuilder());
        runState.LEVELSELECCION_NO = level;
        world.scenes().loadNow(2);
        frames(30);
    }
};

void BM_CollectLevel(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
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
