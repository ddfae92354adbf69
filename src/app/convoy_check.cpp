// convoy-check FILE... : loads each scene file against every registered
// component, without adopting or running it, then runs the scene checks over
// it. Prints every problem as FILE:POINTER: problem, or "FILE: ok".
// Exit status: 0 all clean, 1 a problem in some file, 2 a bad command line.

#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "checks/scene_expectations.hpp"
#include "engine/engine_components.hpp"
#include "engine/scene_build_list.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"
#include "engine/world.hpp"
#include "game/game_components.hpp"

namespace {

using namespace convoy;

// Problems found in one file; an empty list is a clean file.
std::vector<engine::SceneError> checkFile(engine::World& world, const engine::SceneChecks& checks,
                                          const std::string& file) {
    try {
        const engine::SceneFile scene = engine::loadSceneFile(world, file);
        return checks.run(scene);
    } catch (const engine::SceneLoadError& e) {
        return e.errors();
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks Convoy scene files without running them."};
    std::vector<std::string> files;
    std::string buildList;
    app.add_option("files", files, "Scene files to check");
    app.add_option("--build-list", buildList, "Also check every scene a build list names")
        ->check(CLI::ExistingFile);
    try {
        app.parse(argc, argv);
        if (files.empty() && buildList.empty()) throw CLI::RequiredError("a scene file or --build-list");
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    engine::World world;
    engine::registerEngineComponents(world.registry());
    game::registerGameComponents(world.registry());
    engine::SceneChecks checks;
    engine::registerEngineSceneChecks(checks);
    game::registerGameSceneChecks(checks);

    std::size_t problems = 0;
    std::size_t badFiles = 0;
    const auto report = [&](const std::string& file, const std::vector<engine::SceneError>& errors) {
        if (errors.empty()) {
            fmt::print("{}: ok\n", file);
            return;
        }
        ++badFiles;
        problems += errors.size();
        for (const auto& e : errors) fmt::print(stderr, "{}\n", e.text());
    };

    if (!buildList.empty()) {
        try {
            for (const auto& scene : engine::loadBuildList(buildList)) files.push_back(scene.path);
        } catch (const engine::SceneLoadError& e) {
            report(buildList, e.errors());
        }
    }
    for (const auto& file : files) report(file, checkFile(world, checks, file));

    std::fflush(stdout);
    if (problems == 0) return 0;
    fmt::print(stderr, "convoy-check: {} problem{} in {} file{}\n", problems, problems == 1 ? "" : "s",
               badFiles, badFiles == 1 ? "" : "s");
    return 1;
}
