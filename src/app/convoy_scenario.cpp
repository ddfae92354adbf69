// convoy-scenario: runs scenario files against the real scenes on the
// simulated services, each file in a fresh game session, and ends with
// "N passed, N failed" counting files.

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "app/game_session.hpp"
#include "app/scenario/scenario_runner.hpp"
#include "app/scenario/scenario_script.hpp"
#include "app/scenario/trace.hpp"

int main(int argc, char** argv) {
    CLI::App cli{"Runs Convoy scenario files and checks their expectations."};
    std::vector<std::string> files;
    bool trace = false;
    std::string assets;
    cli.add_option("files", files, "scenario files (.scn)")->required()->check(CLI::ExistingFile);
    cli.add_flag("--trace", trace, "print the timeline of each run");
    cli.add_option("--assets", assets, "the assets folder (default: the game's own)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }

    int passed = 0;
    int failed = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<convoy::app::ScenarioError> errors;
        const auto script = convoy::app::parseScenario(file, text.str(), errors);
        if (!errors.empty()) {
            for (const auto& e : errors) std::cout << e.text() << "\n";
            ++failed;
            continue;
        }
        convoy::app::SessionOptions options;
        options.assetsDir = assets.empty() ? convoy::app::defaultAssetsDir() : std::filesystem::path(assets);
        options.echoLog = false;
        convoy::app::GameSession session(options);
        std::optional<convoy::app::Trace> timeline;
        if (trace) {
            std::cout << "== " << file << "\n";
            timeline.emplace(session, std::cout);
            session.setFrameObserver([&] { timeline->afterFrame(); });
        }
        convoy::app::ScenarioRunner runner(script, session);
        const auto result = runner.run();
        session.setFrameObserver(nullptr);
        for (const auto& f : result.failures) std::cout << f << "\n";
        (result.passed() ? passed : failed) += 1;
    }
    std::cout << fmt::format("{} passed, {} failed", passed, failed) << std::endl;
    return failed == 0 ? 0 : 1;
}
