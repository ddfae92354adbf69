// convoy-scenario: runs scenario files against the real scenes on the
// simulated services, each file in a fresh game session (statics, store and
// simulated network as a new process has them), prints one line per failed
// expectation and ends with "N passed, N failed" counting files. Exit status:
// 0 when every file passed, 1 when one did not, 2 for a bad command line.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "scenario/scenario_errors.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"

namespace {

using convoy::app::GameSession;

// Runs one file; its failures go to `out`. True when it passed.
bool runFile(const std::string& file, const std::filesystem::path& assets, bool trace, std::ostream& out) {
    std::error_code status;
    const auto kind = std::filesystem::status(file, status).type();
    if (status || kind != std::filesystem::file_type::regular) {
        out << fmt::format("{}: cannot read the scenario file: {}\n", file,
                           status ? status.message() : std::string("it is not a regular file"));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        out << fmt::format("{}: cannot read the scenario file: {}\n", file, std::strerror(errno));
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<convoy::app::ScenarioError> errors;
    const auto script = convoy::app::parseScenario(file, text.str(), errors);
    if (!errors.empty()) {
        convoy::app::printScenarioErrors(errors, out);
        return false;
    }
    convoy::app::SessionOptions options;
    options.assetsDir = assets;
    options.echoLog = false;
    GameSession session(options);
    convoy::app::ScenarioRunner runner(script, session);
    std::optional<convoy::app::Trace> timeline;
    if (trace) {
        out << "== " << file << "\n";
        timeline.emplace(session, out);
        session.setFrameObserver([&] { timeline->afterFrame(); });
        runner.setCommandObserver(
            [&](const convoy::app::ScenarioCommand& c) { timeline->command(script.file, c.line, c.text()); });
    }
    const auto result = runner.run();
    session.setFrameObserver(nullptr);
    timeline.reset();
    for (const auto& f : result.failures) out << f << "\n";
    return result.passed();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Runs Convoy scenario files and checks their expectations."};
    std::vector<std::string> files;
    bool trace = false;
    std::string assets;
    cli.add_option("files", files, "scenario files (.scn)")->required();
    cli.add_flag("--trace", trace, "print the timeline of each run");
    cli.add_option("--assets", assets, "the assets folder (default: the game's own)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }

    const std::filesystem::path assetsDir =
        assets.empty() ? convoy::app::defaultAssetsDir() : std::filesystem::path(assets);
    int passed = 0;
    int failed = 0;
    for (const auto& file : files) {
        (runFile(file, assetsDir, trace, std::cout) ? passed : failed) += 1;
        std::cout.flush();
    }
    std::cout << fmt::format("{} passed, {} failed", passed, failed) << std::endl;
    return failed == 0 ? 0 : 1;
}
