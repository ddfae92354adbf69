// What a run pays before the drive: parsing the shipped gameplay scene, loading it
// into a world, and a whole boot (a new session, the startup and menu scenes, the
// level list, the gameplay scene and the level open, on the autopilot) as every
// scenario file and every start of the game does. A run of scenario files boots
// once a file, so the campaign's speed is its drives plus eight of these.
//
// BM_ParseGameplayScene parses the text each time; BM_LoadGameplayScene and BM_Boot
// load through the loader as the game does, which keeps the parsed text of the
// last files it read (the first iteration parses, the rest find it kept).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/headless_demo.hpp"
#include "engine/scene_json.hpp"
#include "engine/scene_loader.hpp"
#include "game/flow/saved_progress.hpp"
#include "level_session.hpp"
#include "open_level.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "session/game_session.hpp"

namespace {

using convoy::session::GameSession;

std::string gameplayText() {
    std::ifstream in(convoy::bench::kShippedScenes / "gameplay.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ParseGameplayScene(benchmark::State& state) {
    const std::string text = gameplayText();
    if (text.empty()) {
        state.SkipWithError("cannot read the gameplay scene");
        return;
    }
    for (auto _ : state) {
        auto document = convoy::engine::JsonDocument::parse(text);
        benchmark::DoNotOptimize(document.root().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseGameplayScene)->Unit(benchmark::kMillisecond);

void BM_LoadGameplayScene(benchmark::State& state) {
    convoy::testing::GameWorld game;
    const auto path = convoy::bench::kShippedScenes / "gameplay.json";
    for (auto _ : state) {
        auto scene = convoy::engine::loadSceneFile(game.world, path);
        benchmark::DoNotOptimize(scene.roots.size());
        state.PauseTiming();
        scene.roots.clear();  // the objects go outside the timing, as the world would free them later
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadGameplayScene)->Unit(benchmark::kMillisecond);

// A new session up to the first frame of a level on the autopilot, and its end.
void BM_Boot(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::string why;
        auto session = convoy::bench::sessionOnLevel(level, why);
        if (!session) {
            state.SkipWithError(why.c_str());
            return;
        }
        session.reset();
    }
}
BENCHMARK(BM_Boot)->Arg(0)->Arg(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
