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
#include "scenario/session_probes.hpp"
#include "scenario/trace.hpp"
#include "scenario/world_check.hpp"
#include "session/game_session.hpp"
#if CONVOY_HAS_DESKTOP
#include "frontend/camera_view.hpp"
#endif

namespace {

using convoy::session::GameSession;

// What a run checks beyond its expectations, and how it holds the game.
struct Checks {
    bool adOverlap = false;
    bool world = false;
    bool holdUnderAds = false;
};

// The eye of the view as the window shows it: with the desktop frontend, its own
// view (the chase view behind a driven truck, the blends between cameras);
// without, the view camera's position.
convoy::scenario::WorldCheck::EyeFinder viewEye() {
#if CONVOY_HAS_DESKTOP
    auto view = std::make_shared<convoy::frontend::CameraView>();
    return [view](convoy::engine::World& world) -> std::optional<glm::vec3> {
        if (!convoy::engine::viewCamera(world)) return std::nullopt;
        view->update(world, world.time().unscaledDeltaTime());
        return view->pose().eye;
    };
#else
    return nullptr;
#endif
}

// Runs one file; its failures go to `out`. True when it passed.
bool runFile(const std::string& file, const std::filesystem::path& assets, bool trace, const Checks& checks,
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
    std::vector<convoy::scenario::ScenarioError> errors;
    const auto script = convoy::scenario::parseScenario(file, text.str(), errors);
    if (!errors.empty()) {
        convoy::scenario::printScenarioErrors(errors, out);
        return false;
    }
    convoy::session::SessionOptions options;
    options.assetsDir = assets;
    options.echoLog = false;
    GameSession session(options);
    session.setHoldUnderAds(checks.holdUnderAds);
    convoy::scenario::ScenarioRunner runner(script, session);
    std::optional<convoy::scenario::Trace> timeline;
    convoy::scenario::WorldCheck world(viewEye());
    if (trace) {
        out << "== " << file << "\n";
        timeline.emplace(session, out);
        runner.setCommandObserver([&](const convoy::scenario::ScenarioCommand& c) {
            timeline->command(script.file, c.line, c.text());
        });
    }
    if (trace || checks.world) {
        session.setFrameObserver([&] {
            if (timeline) timeline->afterFrame();
            if (checks.world) world.afterFrame(session.world(), convoy::scenario::playerTruck(session));
        });
    }
    convoy::scenario::AdOverlapCheck overlaps;
    if (checks.adOverlap || checks.world) {
        runner.setStepCheck([&](const convoy::scenario::ScenarioCommand& c) {
            std::vector<std::string> lines;
            if (checks.world) {
                for (auto& line : world.take()) lines.push_back("world check: " + line);
            }
            // A developer's load leaves the new scene before its first frame,
            // which no window ever draws: its first frame settles the banners.
            if (!checks.adOverlap || c.word(0) == "load") return lines;
            std::vector<convoy::scenario::ShownBanner> shown;
            for (const auto& b : session.adNetwork().banners())
                if (b.onScreen) shown.push_back({b.size, b.position});
            for (auto& line : overlaps.check(session.world(), shown)) lines.push_back("ad overlap: " + line);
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
    Checks checks;
    std::string assets;
    std::string monkeySeedText;
    std::uint64_t monkeySeed = 0;
    int monkeySteps = 200;
    auto* filesOption = cli.add_option("files", files, "scenario files (.scn)");
    cli.add_flag("--trace", trace, "print the timeline of each run");
    cli.add_flag("--ad-overlap", checks.adOverlap,
                 "after every command, fail when a banner on screen covers a pressable control or a label");
    cli.add_flag("--hold-under-ads", checks.holdUnderAds,
                 "hold the game, as a phone and the window do, in every frame while a full-screen ad or "
                 "the consent form is on screen (each such frame is a held frame, as `hold` is)");
    cli.add_flag("--world-check", checks.world,
                 "after every frame, fail when the player's truck is outside its level's playable area or "
                 "more than 0.1 m inside a solid thing, or the view's eye is inside a solid thing");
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
        assets.empty() ? convoy::session::defaultAssetsDir() : std::filesystem::path(assets);
    if (*monkeyOption) {
        convoy::scenario::MonkeyOptions options;
        options.seed = monkeySeed;
        options.steps = monkeySteps;
        options.assetsDir = assetsDir;
        options.reproFolder = std::filesystem::current_path();
        const auto result = convoy::scenario::runMonkey(options);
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
        (runFile(file, assetsDir, trace, checks, std::cout) ? passed : failed) += 1;
        std::cout.flush();
    }
    std::cout << fmt::format("{} passed, {} failed", passed, failed) << std::endl;
    return failed == 0 ? 0 : 1;
}
