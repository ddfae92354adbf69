// convoy-check FILE... : loads each scene file against every registered
// component, without adopting or running it, then runs the scene checks over
// it. Prints every problem as FILE:POINTER: problem, or "FILE: ok".
// Exit status: 0 all clean, 1 a problem in some file, 2 a bad command line.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/input_files.hpp"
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

// The build list sits among the scene files (the README's `assets/scenes/*.json`
// names it too) but is no scene: it is known by its "scenes" list.
bool isBuildList(const std::string& file) {
    std::ifstream in(file);
    if (!in) return false;
    const auto json = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    return json.is_object() && json.contains("scenes") && !json.contains("objects") &&
           !json.contains("roots");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Checks Convoy scene files without running them."};
    std::vector<std::string> files;
    std::string buildList;
    app.add_option("files", files, "Scene files to check");
    app.add_option("--build-list", buildList, "Also check every scene a build list names")
        ->check(CLI::Validator(
            [](const std::string& file) {
                std::error_code ec;
                if (!std::filesystem::exists(file, ec)) return fmt::format("{} does not exist", file);
                const std::string problem = app::notARegularFile(file, "build list");
                return problem.empty() ? problem : fmt::format("{} {}", file, problem);
            },
            "FILE"));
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
    checks::registerGameSceneChecks(checks);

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

    // Each build list is checked as one, and the scenes it names join the files
    // to check (once each, however many times they are named).
    std::vector<std::string> lists;
    if (!buildList.empty()) lists.push_back(buildList);
    std::vector<std::string> scenes;
    // Only a regular file is opened to see what it is: a pipe would be read for ever.
    for (const auto& file : files)
        (app::notARegularFile(file, "scene file").empty() && isBuildList(file) ? lists : scenes)
            .push_back(file);
    std::set<std::filesystem::path> seen;
    const auto key = [](const std::string& file) {
        std::error_code ec;
        const auto canonical = std::filesystem::weakly_canonical(file, ec);
        return ec ? std::filesystem::path(file) : canonical;
    };
    for (const auto& file : scenes) seen.insert(key(file));
    for (const auto& list : lists) {
        try {
            const auto listed = engine::loadBuildList(list);
            fmt::print("{}: ok (the build list, {} scene{})\n", list, listed.size(),
                       listed.size() == 1 ? "" : "s");
            for (const auto& scene : listed) {
                if (seen.insert(key(scene.path)).second) scenes.push_back(scene.path);
            }
        } catch (const engine::SceneLoadError& e) {
            report(list, e.errors());
        }
    }
    for (const auto& file : scenes) {
        if (const std::string problem = app::notARegularFile(file, "scene file"); !problem.empty()) {
            report(file, {engine::SceneError{file, "", problem}});
            continue;
        }
        report(file, checkFile(world, checks, file));
    }

    std::fflush(stdout);
    if (problems == 0) return 0;
    fmt::print(stderr, "convoy-check: {} problem{} in {} file{}\n", problems, problems == 1 ? "" : "s",
               badFiles, badFiles == 1 ? "" : "s");
    return 1;
}
