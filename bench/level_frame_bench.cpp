// One frame of an open level of the shipped gameplay scene, headless, its
// scripts, HUD and physics running with the truck at its start: as the scene
// ships (its solid props, surfaces and fenced edge), and the same scene with all
// of that taken out again, in the same run, so the cost of the solid world is
// the difference. (A truck driven blind at full throttle ends against the fence
// in one and out in the open country in the other: the headless campaign on the
// autopilot is the measure of driving.)
//   build/release/bench/level_frame_bench --benchmark_min_time=0.1

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "open_level.hpp"
#include "support/temp_dir.hpp"

namespace {

using namespace convoy;
using Json = nlohmann::ordered_json;

const std::filesystem::path& kScenes = bench::kShippedScenes;

// What the solid world adds to a scene, taken out again.
void strip(Json& object) {
    if (object.contains("components")) {
        Json kept = Json::array();
        for (Json& c : object["components"]) {
            const std::string type = c["type"];
            const bool stationary = c.contains("fields") && c["fields"].value("stationary", false);
            if (stationary || type == "SurfacePatch" || type == "GroundFollower" || type == "TruckEffects" ||
                type == "PlayArea")
                continue;
            kept.push_back(std::move(c));
        }
        object["components"] = std::move(kept);
    }
    if (!object.contains("children")) return;
    Json kept = Json::array();
    for (Json& child : object["children"]) {
        if (child["name"] == "Edge" || child["name"] == "CampGround") continue;
        strip(child);
        kept.push_back(std::move(child));
    }
    object["children"] = std::move(kept);
}

// The shipped scenes with the gameplay scene stripped, in a folder of their own.
const std::filesystem::path& strippedScenes() {
    static testing::TempDir dir;
    static const bool written = [] {
        for (const char* name : {"build.json", "startup.json", "menu.json"})
            std::filesystem::copy_file(kScenes / name, dir.path() / name);
        std::ifstream in(kScenes / "gameplay.json");
        Json scene = Json::parse(in);
        for (Json& root : scene["objects"]) strip(root);
        std::ofstream(dir.path() / "gameplay.json") << scene.dump();
        return true;
    }();
    (void)written;
    return dir.path();
}

// Arguments: the level, and 1 for the scene as shipped or 0 for it stripped.
void BM_LevelFrame(benchmark::State& state) {
    const bool solid = state.range(1) == 1;
    bench::OpenLevel level(static_cast<int>(state.range(0)), solid ? kScenes : strippedScenes());
    for (auto _ : state) level.frames(1);
    state.SetLabel(solid ? "solid world" : "without it");
}

}  // namespace

BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 7, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
