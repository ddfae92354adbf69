// convoy: the game. A window where a display exists; --headless plays the
// scenario given by --scenario, or the built-in demo, without one.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/headless_demo.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"

#if CONVOY_HAS_DESKTOP
#include "app/desktop_game.hpp"
#endif

namespace {

int runScenarioFile(convoy::app::GameSession& session, const std::string& file, bool trace) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot read the scenario file\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<convoy::app::ScenarioError> errors;
    const auto script = convoy::app::parseScenario(file, text.str(), errors);
    if (!errors.empty()) {
        for (const auto& e : errors) std::cout << e.text() << "\n";
        std::cout << "0 passed, 1 failed" << std::endl;
        return 1;
    }
    std::optional<convoy::app::Trace> timeline;
    if (trace) {
        timeline.emplace(session, std::cout);
        session.setFrameObserver([&] { timeline->afterFrame(); });
    }
    const auto result = convoy::app::ScenarioRunner(script, session).run();
    session.setFrameObserver(nullptr);
    for (const auto& f : result.failures) std::cout << f << "\n";
    std::cout << (result.passed() ? "1 passed, 0 failed" : "0 passed, 1 failed") << std::endl;
    return result.passed() ? 0 : 1;
}

bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Convoy: army trucks, scripted missions, eight levels."};
    bool headless = false;
    bool trace = true;
    bool quiet = false;
    bool memoryStore = false;
    int level = 0;
    std::string scenario;
    std::string dataDir;
    std::string assets;
    std::string screenshot;
    double at = 0.0;
    bool debugDraw = false;
    std::string record;
    cli.add_flag("--headless", headless, "run without a window: the scenario given, or the built-in demo");
    cli.add_option("--scenario", scenario, "a scenario file to play")->check(CLI::ExistingFile);
    cli.add_option("--level", level, "the level the demo plays (0-7)")->check(CLI::Range(0, 7));
    cli.add_flag("--quiet", quiet, "headless: print no timeline");
    auto* memoryOption =
        cli.add_flag("--memory-store", memoryStore, "keep progress in memory only (nothing is saved)");
    cli.add_option("--data-dir", dataDir, "where progress is saved (default: the user's data folder)")
        ->excludes(memoryOption);
    cli.add_option("--assets", assets, "the assets folder (default: the game's own)");
    cli.add_option("--screenshot", screenshot, "render one frame to this PNG file and exit");
    cli.add_option("--at", at, "with --screenshot: seconds of play before the frame (0 to 86400)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // NaN passes a range check and 1e300 would overflow the frame count.
                const auto seconds = convoy::app::parseScenarioNumber(text);
                if (seconds && *seconds >= 0.0 && *seconds <= convoy::app::kMaxScenarioSeconds) return {};
                return fmt::format("expected seconds from 0 to {}, got '{}'",
                                   convoy::app::kMaxScenarioSeconds, text);
            },
            "SECONDS"));
    cli.add_flag("--debug-draw", debugDraw, "draw triggers, colliders, waypoint paths and camera frames");
    cli.add_option("--record", record,
                   "write the play in the window to this scenario file (every input, with its frame); "
                   "convoy-scenario FILE plays it again")
        ->excludes("--headless")
        ->excludes("--scenario")
        ->excludes("--screenshot");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e) == 0 ? 0 : 2;
    }
    trace = !quiet;

    convoy::app::SessionOptions options;
    options.assetsDir = assets.empty() ? convoy::app::defaultAssetsDir() : std::filesystem::path(assets);
    const bool scripted = !scenario.empty() || !screenshot.empty();
    if (!memoryStore && !scripted) {
        options.dataDir = dataDir.empty() ? convoy::app::defaultDataDir() : std::filesystem::path(dataDir);
    } else if (!dataDir.empty()) {
        options.dataDir = dataDir;
    }
    options.echoLog = !headless || !trace;

#if CONVOY_HAS_DESKTOP
    if (!screenshot.empty()) {
        options.echoLog = false;
        convoy::app::GameSession session(options);
        return convoy::app::renderScreenshot(session, screenshot, at, scenario, debugDraw);
    }
    if (!headless && displayAvailable()) {
        options.desktopServices = true;
        convoy::app::GameSession session(options);
        return convoy::app::runDesktopGame(session, debugDraw, record);
    }
    if (!record.empty()) {
        std::cerr << "convoy: --record needs a window, and no display was found\n";
        return 2;
    }
#else
    if (!record.empty()) {
        std::cerr << "convoy: this build has no window for --record\n";
        return 2;
    }
    if (!screenshot.empty()) {
        std::cerr << "convoy: this build has no renderer for --screenshot\n";
        return 2;
    }
    (void)debugDraw;
    (void)at;
#endif
    if (!headless && !displayAvailable()) {
        std::cerr << "convoy: no display found; playing the headless demo (pass --headless to say so)\n";
    }
    convoy::app::GameSession session(options);
    if (!scenario.empty()) return runScenarioFile(session, scenario, trace);
    convoy::app::DemoOptions demo;
    demo.level = level;
    demo.trace = trace;
    return convoy::app::runHeadlessDemo(session, demo, std::cout);
}
