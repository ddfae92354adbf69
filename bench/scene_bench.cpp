// Loading a large scene file: 2,000 objects and 500 components with every field
// kind, references included (some to objects written later in the file). A
// scene load happens between frames, so it must stay well inside one frame's
// budget: the goal is under 10 ms in the release build.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "engine/component_registry.hpp"
#include "engine/engine_components.hpp"
#include "engine/scene_build_list.hpp"
#include "engine/scene_loader.hpp"
#include "engine/world.hpp"

namespace {

using namespace convoy::engine;

// Stands in for a game script with at least one field of every kind the loader is to be timed on:
// plain values, vectors, references to objects and to components, arrays of both, and command
// bindings. A new field costs nothing in the benchmark until registerAll binds it and cargoFields
// writes it.
class Cargo : public Component {
public:
    static constexpr std::string_view kTypeName = "Cargo";
    bool loaded = false;
    std::int32_t crates = 0;
    float weight = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    Colour tint;
    std::vector<std::string> stops;
    std::vector<std::int32_t> counts;
    std::vector<float> delays;
    Ref<Object> next;
    Ref<Cargo> partner;
    RefArray<Object> route;
    RefArray<Cargo> convoy;
    std::vector<CommandBinding> onArrive;
    void unload(std::int32_t n) { crates -= n; }
};

// The scene text names types, fields and ops by string, so both benchmarks call this on their
// world before the first load. The strings must match the keys that cargoFields and componentFor
// write.
void registerAll(ComponentRegistry& registry) {
    registerEngineComponents(registry);
    registry.add<Cargo>("Cargo")
        .field("loaded", &Cargo::loaded)
        .field("crates", &Cargo::crates)
        .field("weight", &Cargo::weight)
        .field("label", &Cargo::label)
        .field("offset", &Cargo::offset)
        .field("tint", &Cargo::tint)
        .field("stops", &Cargo::stops)
        .field("counts", &Cargo::counts)
        .field("delays", &Cargo::delays)
        .field("next", &Cargo::next)
        .field("partner", &Cargo::partner)
        .field("route", &Cargo::route)
        .field("convoy", &Cargo::convoy)
        .field("onArrive", &Cargo::onArrive)
        .op("Unload", &Cargo::unload);
}

constexpr int kRoots = 40;
constexpr int kChildrenPerRoot = 49;  // 40 + 40 * 49 = 2,000 objects
constexpr int kObjects = kRoots + kRoots * kChildrenPerRoot;
// Written by hand, unlike kObjects: a change to slotOf, kRoots or kChildrenPerRoot needs a new
// figure here, or the probe in BM_LoadSceneFile skips the run.
constexpr int kComponents = 500;

std::string pathOf(int root, int child) {
    return fmt::format("/Root{}/Item{}", root, child);
}

// Children 3, 7, 11, ... of every root carry one component, by turns a Cargo, a
// BoxCollider, a Button and a Cargo again (so Cargo sits on children 3, 15, 19,
// 31, 35, 47); every even root carries a TextLabel: 40 * 12 + 20 = 500.
enum class Slot { None, Cargo, Collider, Button };

// The first test keeps every fourth child; the integer division then numbers those 0, 1, 2 and so
// on, and the remainder picks the type. Child 7 gives 7 / 4 = 1, a Collider; child 15 gives 15 / 4
// = 3, which falls to the default, a Cargo.
Slot slotOf(int child) {
    if (child % 4 != 3) return Slot::None;
    switch ((child / 4) % 4) {
        case 1:
            return Slot::Collider;
        case 2:
            return Slot::Button;
        default:
            return Slot::Cargo;
    }
}

// A Cargo's references point backwards and forwards in the file, at objects and
// at other Cargo components.
std::string cargoFields(int root, int child) {
    // Child 3 is a Cargo under every root, so a component reference to it has something to find.
    // The wrap keeps the path inside the scene and makes late roots point backwards: root 35 with
    // an offset of 9 gives 44 % 40 = 4.
    const auto cargoOf = [](int r) { return pathOf(r % kRoots, 3); };
    return fmt::format(
        R"({{"loaded": true, "crates": {}, "weight": {}.5, "label": "crate {}-{}", "offset": [1, 2.5, -3],)"
        R"( "tint": [0.5, 0.25, 1, 1], "stops": ["depot", "dock", "gate"], "counts": [1, 2, 3, 4],)"
        R"( "delays": [0.5, 1.25], "next": "{}", "partner": "{}",)"
        R"( "route": ["{}", "{}", null, "/Root{}"], "convoy": ["{}", "{}"],)"
        R"( "onArrive": [{{"target": "{}", "op": "Unload", "arg": 2}}]}})",
        child, root, root, child, pathOf((root + 7) % kRoots, child), cargoOf(root + 9),
        pathOf((root + 1) % kRoots, 0), pathOf((root + 3) % kRoots, 5), root, cargoOf(root + 11),
        cargoOf(root + 13), cargoOf(root + 5));
}

std::string componentFor(Slot slot, int root, int child) {
    switch (slot) {
        case Slot::Cargo:
            return fmt::format(R"({{"type": "Cargo", "fields": {}}})", cargoFields(root, child));
        case Slot::Collider:
            return R"({"type": "BoxCollider", "fields": {"isTrigger": true, "layer": 3, "size": [2, 1, 4]}})";
        case Slot::Button:
            // Child 15 is a Cargo under every root, so the target has the Unload op that the
            // binding names.
            return fmt::format(R"({{"type": "Button", "fields": {{"interactable": true, "onClick": [)"
                               R"({{"target": "{}", "op": "Unload", "arg": 1}}]}}}})",
                               pathOf((root + 17) % kRoots, 15));
        case Slot::None:
            break;
    }
    // Reached only for Slot::None; generateScene tests for that first, since an empty string would
    // leave a hole in its components array.
    return {};
}

// Builds the JSON by appending, with the comma put before every element but the first. The text
// depends only on the constants, so every run loads the same bytes.
std::string generateScene() {
    std::string out = R"({"name": "bench", "physics": {"ignore": [[3, 4]]}, "objects": [)";
    for (int r = 0; r < kRoots; ++r) {
        if (r > 0) out += ",";
        // Leaves the root's brace open; the "]}" after the child loop closes the children array
        // and then the root.
        out += fmt::format(R"({{"name": "Root{}", "transform": {{"position": [{}, 0, 0]}},)", r, r * 10);
        if (r % 2 == 0) {
            // Ends in a comma because the children key always follows. This text does not pass
            // through fmt, so its braces are single.
            out += R"( "components": [{"type": "TextLabel", "fields": {"text": "Depot", "fontSize": 18,)"
                   R"( "colour": [1, 1, 0, 1]}}],)";
        }
        out += R"( "children": [)";
        for (int c = 0; c < kChildrenPerRoot; ++c) {
            if (c > 0) out += ",";
            // Children 9, 19, 29 and 39 are written inactive, and 19 and 39 of them carry
            // components, so the load covers inactive objects with and without any. The object
            // stays open here so that components can still be added.
            out += fmt::format(R"({{"name": "Item{}", "tag": "Crate", "active": {},)"
                               R"( "transform": {{"position": [0, 0, {}], "rotation": [0, {}, 0]}})",
                               c, c % 10 != 9 ? "true" : "false", c, c * 5);
            if (const Slot slot = slotOf(c); slot != Slot::None) {
                out += fmt::format(R"(, "components": [{}])", componentFor(slot, r, c));
            }
            out += "}";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

int countComponents(const SceneFile& scene) {
    int n = 0;
    scene.forEachObject([&](Object& o) { n += static_cast<int>(o.components().size()); });
    return n;
}

int countObjects(const SceneFile& scene) {
    int n = 0;
    scene.forEachObject([&](Object&) { ++n; });
    return n;
}

std::filesystem::path writeScene(const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() / "convoy-scene-bench.json";
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void BM_LoadSceneFile(benchmark::State& state) {
    World world;
    registerAll(world.registry());
    const std::string text = generateScene();
    const auto path = writeScene(text);
    {
        // An untimed load that proves the generated text yields the full scene, so that the
        // timings cannot come from a smaller one. The inner block frees the probe before the loop
        // starts.
        const SceneFile probe = loadSceneFile(world, path);
        if (countObjects(probe) != kObjects || countComponents(probe) != kComponents) {
            state.SkipWithError("the generated scene is not the size it should be");
            return;
        }
        state.counters["objects"] = kObjects;
        state.counters["components"] = kComponents;
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    for (auto _ : state) {
        SceneFile scene = loadSceneFile(world, path);
        benchmark::DoNotOptimize(scene.roots.data());
        state.PauseTiming();  // freeing the scene is not part of loading it
        // Drops the loaded scene while the clock is stopped; otherwise its destructor would run at
        // the end of the loop body, after timing has resumed.
        scene = SceneFile{};
        state.ResumeTiming();
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadSceneFile)->Unit(benchmark::kMillisecond);

// The whole switch as a running game sees it: build, unload the old scene, adopt, creation steps.
void BM_SceneManagerLoad(benchmark::State& state) {
    World world;
    world.log().setEchoToStderr(false);
    registerAll(world.registry());
    const auto path = writeScene(generateScene());
    // The list has this one entry, so index 0 in loadNow below is the generated scene.
    world.scenes().setBuildList({{"bench", path.string()}});
    world.scenes().setBuilder(makeFileSceneBuilder());
    // Nothing is paused here: from the second pass on, the time includes unloading the scene that
    // the pass before left in the world.
    for (auto _ : state) {
        if (!world.scenes().loadNow(0)) state.SkipWithError("the generated scene did not load");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SceneManagerLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
