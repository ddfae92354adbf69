// convoy: the game. A window where a display exists; --headless plays the
// scenario given by --scenario, or the built-in demo, without one.

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>

#include "app/headless_demo.hpp"
#include "platform/catalogue.hpp"
#include "scenario/scenario_errors.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"

#if CONVOY_HAS_DESKTOP
#include "app/benchmark.hpp"
#include "app/desktop_game.hpp"
#include "app/input_files.hpp"
#endif

namespace {

int runScenarioFile(convoy::session::GameSession& session, const std::string& file, bool trace) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << file << ": cannot read the scenario file\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<convoy::scenario::ScenarioError> errors;
    const auto script = convoy::scenario::parseScenario(file, text.str(), errors);
    if (!errors.empty()) {
        convoy::scenario::printScenarioErrors(errors, std::cout);
        std::cout << "0 passed, 1 failed" << std::endl;
        return 1;
    }
    std::optional<convoy::scenario::Trace> timeline;
    if (trace) {
        timeline.emplace(session, std::cout);
        session.setFrameObserver([&] { timeline->afterFrame(); });
    }
    const auto result = convoy::scenario::ScenarioRunner(script, session).run();
    session.setFrameObserver(nullptr);
    for (const auto& f : result.failures) std::cout << f << "\n";
    std::cout << (result.passed() ? "1 passed, 0 failed" : "0 passed, 1 failed") << std::endl;
    return result.passed() ? 0 : 1;
}

// Judges by the environment alone and opens nothing, so a true answer does not promise that a
// window can be made. A variable set to an empty string counts as unset, and a named SDL video
// driver is enough without either display variable.
bool displayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// CLI11's own range messages print the type's limits (a 309-digit bound for a
// double) or say "not in range" for a word that is no number at all.
std::string levelProblem(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "7x" stops at the x and is refused, as are an empty text,
    // "+3" (from_chars takes no plus sign) and a number too large for an int.
    if (error != std::errc() || end != text.data() + text.size()) {
        return fmt::format("'{}' is not a level number: give one of 0 to 7", text);
    }
    if (value < 0 || value > 7) return fmt::format("there is no level {}: the levels are 0 to 7", value);
    return {};
}

std::string secondsProblem(const std::string& text) {
    double value = 0.0;
    if (!convoy::app::parseDecimal(text, value)) return fmt::format("'{}' is not a number of seconds", text);
    if (value < 0.0) return fmt::format("{} is before the start: give 0 seconds or more", text);
    // Past a day of play the frame count would no longer fit: a time that large is a typo.
    if (value > convoy::scenario::kMaxScenarioSeconds)
        return fmt::format("{} is past the longest play a frame can be taken at ({} seconds)", text,
                           convoy::scenario::kMaxScenarioSeconds);
    return {};
}

// A measured play of a few seconds to a day: 0 would measure nothing.
std::string benchmarkProblem(const std::string& text) {
    double value = 0.0;
    if (!convoy::app::parseDecimal(text, value)) return fmt::format("'{}' is not a number of seconds", text);
    if (value <= 0.0) return fmt::format("{} measures nothing: give more than 0 seconds", text);
    if (value > convoy::scenario::kMaxScenarioSeconds)
        return fmt::format("{} is past the longest play that can be measured ({} seconds)", text,
                           convoy::scenario::kMaxScenarioSeconds);
    return {};
}

std::string scenarioFileProblem(const std::string& text) {
    const std::string problem = convoy::app::notARegularFile(text, "scenario file");
    if (!problem.empty()) return fmt::format("{} {}", text, problem);
    std::error_code ec;
    if (!std::filesystem::exists(text, ec)) return fmt::format("{} does not exist", text);
    return {};
}

// Checks the shape only, so "EN" and "english" are refused while an unknown code such as "xx"
// passes. Whether the game has texts in that language is checked in main, once the assets folder
// is known.
std::string languageProblem(const std::string& text) {
    const bool letters = text.size() >= 2 && text.size() <= 3 &&
                         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!letters)
        return fmt::format("'{}' is not a language code (two lower-case letters, such as en or fr)", text);
    return {};
}

// The assets folder as a new user mistypes it: say what is missing, not what a
// missing build list then leads to.
std::string assetsProblem(const std::filesystem::path& dir) {
    // With an error code the file queries do not throw: a path that cannot be examined is reported
    // like one that is missing.
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return fmt::format("the assets folder {} is missing", dir.string());
    if (!std::filesystem::is_regular_file(dir / "scenes" / "build.json", ec)) {
        return fmt::format("the assets folder {} has no scenes/build.json: is it the game's assets folder?",
                           dir.string());
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    // Whole lines on stdout even when it shares a pipe with stderr.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CLI::App cli{"Convoy: army trucks, scripted missions, eight levels."};
    bool headless = false;
    bool trace = false;
    bool quiet = false;
    bool memoryStore = false;
    int level = 0;
    std::string scenario;
    std::string dataDir;
    std::string assets;
    std::string screenshot;
    double at = 0.0;
    bool debugDraw = false;
    double benchmark = 0.0;
    bool windowScenario = false;
    std::string consent;
    std::string language;
    std::string record;
    cli.add_flag("--headless", headless, "run without a window: the scenario given, or the built-in demo");
    cli.add_option("--scenario", scenario, "a scenario file to play")
        ->check(CLI::Validator(scenarioFileProblem, "FILE"));
    cli.add_option("--level", level, "headless: the level the demo plays (0-7)")
        ->check(CLI::Validator(levelProblem, "0-7"));
    cli.add_flag("--quiet", quiet, "headless: print the summary only");
    cli.add_flag("--trace", trace, "headless: print the full timeline instead of the account");
    auto* memoryOption =
        cli.add_flag("--memory-store", memoryStore, "keep progress in memory only (nothing is saved)");
    cli.add_option("--data-dir", dataDir,
                   "where progress is saved (default: the user's data folder for the window; "
                   "headless runs keep it in memory unless this is given)")
        ->excludes(memoryOption);
    cli.add_option("--assets", assets, "the assets folder (default: the game's own)");
    auto* screenshotOption =
        cli.add_option("--screenshot", screenshot, "render one frame to this PNG file and exit");
    cli.add_option("--at", at, "with --screenshot: seconds of play before the frame (0 to 86400)")
        ->check(CLI::Validator(secondsProblem, "SECONDS"))
        ->needs(screenshotOption);
    cli.add_option("--consent", consent,
                   "required: ask for consent at this launch; not-required: never ask (default: the window "
                   "asks a new player once, headless runs do not ask)")
        ->check(CLI::IsMember({"required", "not-required"}));
    cli.add_option("--lang", language,
                   "the language of this run (en, fr; default: the one chosen in SETTINGS)")
        ->check(CLI::Validator(languageProblem, "CODE"));
    cli.add_option("--benchmark", benchmark,
                   "play --level on the autopilot for this many seconds and print frame times")
        ->check(CLI::Validator(benchmarkProblem, "SECONDS"));
    cli.add_flag("--window", windowScenario, "with --scenario: play it in a window, every frame drawn")
        ->needs("--scenario");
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
    // An empty word is a name left out (an unset shell variable), not a file called "".
    for (const auto& [option, value, wanted] :
         {std::tuple{"--screenshot", &screenshot, "the PNG file to write"},
          std::tuple{"--record", &record, "the scenario file to write"},
          std::tuple{"--data-dir", &dataDir, "a folder"},
          std::tuple{"--assets", &assets, "the assets folder"}}) {
        if (cli.count(option) > 0 && value->empty()) {
            std::cerr << fmt::format("convoy: {}: give {}\n", option, wanted);
            return 2;
        }
    }

    convoy::session::SessionOptions options;
    options.assetsDir = assets.empty() ? convoy::session::defaultAssetsDir() : std::filesystem::path(assets);
    if (auto problem = assetsProblem(options.assetsDir); !problem.empty()) {
        std::cerr << "convoy: " << problem << "\n";
        return 2;
    }
    if (!language.empty()) {
        const auto known = convoy::platform::catalogueLanguages(options.assetsDir / "lang");
        if (std::find(known.begin(), known.end(), language) == known.end()) {
            std::cerr << fmt::format("convoy: --lang: the game has no texts in '{}'; it has {}\n", language,
                                     fmt::join(known, ", "));
            return 2;
        }
    }
    const bool window = screenshot.empty() && !headless && displayAvailable();
    if (window) {
        // The window opens on the menu and is played by hand: rather than drop these silently, say so.
        std::vector<std::string> headlessOnly;
        if (!scenario.empty() && !windowScenario) headlessOnly.emplace_back("--scenario");
        if (cli.count("--level") > 0 && benchmark <= 0.0) headlessOnly.emplace_back("--level");
        if (quiet) headlessOnly.emplace_back("--quiet");
        if (trace) headlessOnly.emplace_back("--trace");
        if (!headlessOnly.empty()) {
            std::cerr << fmt::format(
                "convoy: {} {} for the headless demo and scenario runs: add --headless, or leave {} "
                "out to play in the window (or use --screenshot FILE --scenario FILE for a frame)\n",
                fmt::join(headlessOnly, " and "), headlessOnly.size() == 1 ? "is" : "are",
                headlessOnly.size() == 1 ? "it" : "them");
            return 2;
        }
    }
    const bool scripted = !scenario.empty() || !screenshot.empty();
    // Only the window plays the player's own game: a demo, a scenario or a
    // screenshot never changes the saved progress unless told where to keep it.
    if (!dataDir.empty()) {
        options.dataDir = dataDir;
    } else if (window && !memoryStore && !scripted) {
        options.dataDir = convoy::session::defaultDataDir();
    }
    if (consent == "required") {
        options.consent = convoy::session::ConsentAsking::Required;
    } else if (consent == "not-required") {
        options.consent = convoy::session::ConsentAsking::NotRequired;
    } else if (window) {
        // With --memory-store nothing is kept, so every launch is a first one and asks.
        options.consent = convoy::session::ConsentAsking::AskOnce;
    }
    options.language = language;
    // Headless, the account or the timeline tells each log line; stderr would tell it twice.
    options.echoLog = window || quiet;

#if CONVOY_HAS_DESKTOP
    if (benchmark > 0.0) {
        options.echoLog = false;
        options.dataDir.reset();
        // A measured play asks nobody: the window would wait on the consent form for ever.
        if (consent.empty()) options.consent = convoy::session::ConsentAsking::Simulated;
        convoy::session::GameSession session(options);
        convoy::app::BenchmarkOptions run;
        run.seconds = benchmark;
        run.level = level;
        run.window = !headless && displayAvailable();
        return convoy::app::runBenchmark(session, run, std::cout);
    }
    if (windowScenario && !scenario.empty()) {
        // The scenario's expectations hold as in a headless run: the same services (its own
        // consent knobs among them), only drawn.
        options.echoLog = false;
        if (consent.empty()) options.consent = convoy::session::ConsentAsking::Simulated;
        convoy::session::GameSession session(options);
        return convoy::app::runScenarioInWindow(session, scenario, std::cout);
    }
    if (!screenshot.empty()) {
        options.echoLog = false;
        convoy::session::GameSession session(options);
        return convoy::app::renderScreenshot(session, screenshot, at, scenario, debugDraw);
    }
    if (window) {
        options.desktopServices = true;
        convoy::session::GameSession session(options);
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
    (void)windowScenario;
    if (benchmark > 0.0) {
        std::cerr << "convoy: this build has no renderer for --benchmark\n";
        return 2;
    }
#endif
    if (!headless && !displayAvailable()) {
        std::cerr << "convoy: no display found; playing the headless demo (pass --headless to say so)\n";
    }
    convoy::session::GameSession session(options);
    if (!scenario.empty()) return runScenarioFile(session, scenario, trace && !quiet);
    convoy::app::DemoOptions demo;
    demo.level = level;
    demo.trace = trace;
    demo.quiet = quiet;
    return convoy::app::runHeadlessDemo(session, demo, std::cout);
}
