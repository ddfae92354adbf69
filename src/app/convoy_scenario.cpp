// convoy-scenario: runs scenario files against the real scenes on the
// simulated services, each file in a fresh game session (statics, store and
// simulated network as a new process has them), prints one line per failed
// expectation and ends with "N passed, N failed" counting files. Exit status:
// 0 when every file passed, 1 when one did not, 2 for a bad command line.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/input_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "platform/sim/simulated_ad_network.hpp"
#include "scenario/ad_overlap.hpp"
#include "scenario/monkey.hpp"
#include "scenario/scenario_errors.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"

namespace {

using convoy::app::GameSession;

// Runs one file; its failures go to `out`. True when it passed.
bool runFile(const std::string& file, const std::filesystem::path& assets, bool trace, bool adOverlap,
             std::ostream& out) {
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
    convoy::app::AdOverlapCheck overlaps;
    if (adOverlap) {
        runner.setStepCheck([&](const convoy::app::ScenarioCommand& c) {
            // A developer's load leaves the new scene before its first frame,
            // which no window ever draws: its first frame settles the banners.
            if (c.word(0) == "load") return std::vector<std::string>{};
            std::vector<convoy::app::ShownBanner> shown;
            for (const auto& b : session.adNetwork().banners())
                if (b.onScreen) shown.push_back({b.size, b.position});
            auto lines = overlaps.check(session.world(), shown);
            for (auto& line : lines) line = "ad overlap: " + line;
            return lines;
        });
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
    bool adOverlap = false;
    std::string assets;
    std::string monkeySeedText;
    std::uint64_t monkeySeed = 0;
    int monkeySteps = 200;
    auto* filesOption = cli.add_option("files", files, "scenario files (.scn)");
    cli.add_flag("--trace", trace, "print the timeline of each run");
    cli.add_flag("--ad-overlap", adOverlap,
                 "after every command, fail when a banner on screen covers a pressable control or a label");
    cli.add_option("--assets", assets, "the assets folder (default: the game's own)");
    auto* monkeyOption =
        cli.add_option("--monkey", monkeySeedText,
                       "play random player input from this seed, checking the game's invariants; "
                       "a failure writes monkey-SEED.scn, which plays it again")
            ->excludes(filesOption);
    cli.add_option("--steps", monkeySteps, "with --monkey: the number of actions (default 200)")
        ->check(CLI::Range(1, 1000000))
        ->needs(monkeyOption);
    try {
        cli.parse(argc, argv);
        if (files.empty() && !*monkeyOption) throw CLI::RequiredError("scenario files or --monkey SEED");
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    if (cli.count("--assets") > 0 && assets.empty()) {
        std::cerr << "convoy-scenario: --assets: give the assets folder\n";
        return 2;
    }
    // Read here rather than by the option: an empty word would be seed 0 and -1 the largest seed.
    if (*monkeyOption && !convoy::app::parseSeed(monkeySeedText, monkeySeed)) {
        std::cerr << fmt::format(
            "convoy-scenario: --monkey: '{}' is not a seed (a whole number from 0 to 18446744073709551615)\n",
            monkeySeedText);
        return 2;
    }

    const std::filesystem::path assetsDir =
        assets.empty() ? convoy::app::defaultAssetsDir() : std::filesystem::path(assets);
    if (*monkeyOption) {
        convoy::app::MonkeyOptions options;
        options.seed = monkeySeed;
        options.steps = monkeySteps;
        options.assetsDir = assetsDir;
        options.reproFolder = std::filesystem::current_path();
        const auto result = convoy::app::runMonkey(options);
        std::cout << result.summary() << std::endl;
        return result.passed ? 0 : 1;
    }
    int passed = 0;
    int failed = 0;
    for (const auto& file : files) {
        if (const std::string problem = convoy::app::notARegularFile(file, "scenario file");
            !problem.empty()) {
            std::cout << fmt::format("{}: {}", file, problem) << std::endl;
            ++failed;
            continue;
        }
        (runFile(file, assetsDir, trace, adOverlap, std::cout) ? passed : failed) += 1;
        std::cout.flush();
    }
    std::cout << fmt::format("{} passed, {} failed", passed, failed) << std::endl;
    return failed == 0 ? 0 : 1;
}
