// A play in the window, recorded, plays again through the scenario runner to
// the same timeline: the window loop is driven headless with SDL events (keys,
// the window losing and regaining focus), button presses and the ad overlay's
// close, on the game's real scenes, with uneven frame steps and one stall.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/desktop_game.hpp"
#include "driving/driving_button.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/desktop_loop.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/play_recorder.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/scene_paths.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy::testing {
namespace {

using app::GameSession;

app::SessionOptions realScenes() {
    app::SessionOptions options;
    options.assetsDir = std::filesystem::path(CONVOY_SOURCE_DIR) / "assets";
    options.echoLog = false;
    return options;
}

// The timeline without the replay's own command lines.
std::vector<std::string> events(const std::string& trace) {
    std::vector<std::string> out;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find("] command ") == std::string::npos) out.push_back(line);
    }
    return out;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the player's trucks are: the end of the timeline the trace does not print.
std::vector<glm::vec3> trucks(engine::World& world) {
    std::vector<glm::vec3> at;
    world.forEachActiveObject([&](engine::Object& o) {
        if (auto* v = o.getComponent<driving::VehicleController>(); v && v->playerControlled)
            at.push_back(o.transform().localPosition);
    });
    return at;
}

void pushKey(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void pushFocus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

// The window's session and loop, wired as runDesktopGame wires them, with a trace of the play.
struct WindowPlay {
    explicit WindowPlay(const std::filesystem::path& file) : session(realScenes()), overlays(session) {
        session.consent().setPlayerAnswers(true);
        desktop::DesktopOptions options;
        options.sound = false;
        options.vsync = false;
        loop.emplace(session.world(), overlays.model(), options);
        std::string error;
        if (!loop->open(error)) throw std::runtime_error(error);
        recorder = app::PlayRecorder::open(session, file, error);
        if (!recorder) throw std::runtime_error(error);
        overlays.setActionObserver(
            [this](std::vector<std::string> words) { recorder->action(std::move(words)); });
        trace.emplace(session, out);
        recorder->start();
        session.loadScene(0);
        overlays.refresh();
        // A replay's trace looks before its next command, so it sees the load before any frame.
        trace->afterFrame();
    }

    void frame(double seconds) {
        loop->frame(seconds, [&](double step) {
            // What the frame's input did before the tick (ad calls of a press): a replay's
            // trace looks there too, before its `frame` command.
            trace->afterFrame();
            recorder->beforeTick(step, loop->input().applicationPaused(), loop->worldHeld());
            ++worldFrames;
            session.beforeWorldFrame(step);
            overlays.refresh();
        });
        trace->afterFrame();
        ++frames;
    }
    // Uneven steps with every bit of a double in use, as a real clock gives them.
    void play(double seconds) {
        for (double t = 0.0; t < seconds;) {
            const double step = (1.0 / 60.0) * (0.8 + 0.05 * static_cast<double>(frames % 9));
            frame(step);
            t += step;
        }
    }
    // A click on the button: the same press the input router makes.
    void press(const std::string& word) {
        engine::Button* b = app::findPressableButton(session.world(), word);
        ASSERT_NE(b, nullptr) << word;
        b->press();
    }

    GameSession session;
    app::OverlayBridge overlays;
    std::optional<desktop::DesktopLoop> loop;
    std::unique_ptr<app::PlayRecorder> recorder;
    std::ostringstream out;
    std::optional<app::Trace> trace;
    long frames = 0;
    // Frames that ticked or held the world; a frame that built a loading scene between two is neither.
    long worldFrames = 0;
};

TEST(RecordReplay, AWindowPlayReplaysToTheSameTimeline) {
    TempDir dir("convoy-record");
    const auto file = dir.path() / "play.scn";
    std::vector<std::string> played;
    std::vector<glm::vec3> playedTrucks;
    {
        WindowPlay w(file);
        w.play(8.0);  // the start-up hands over to the menu
        ASSERT_EQ(w.session.world().scenes().activeIndex(), 1);
        w.press("START");
        w.frame(1.0 / 60);
        if (w.session.adNetwork().showingKind()) w.overlays.model().closeFullScreen();
        w.play(0.5);
        w.press("SELECTIONBUTTON");
        w.frame(1.0 / 60);
        w.press("0");
        // The level list's interstitial holds the game, as on a phone, until the player closes it.
        w.frame(1.0 / 60);
        if (w.session.adNetwork().showingKind()) w.overlays.model().closeFullScreen();
        // The level opens with its cut scene; the driving controls come on screen after it.
        driving::DriveButton* gas = nullptr;
        for (int i = 0; i < 120 && !gas; ++i) {
            w.play(0.25);
            w.session.world().forEachActiveObject([&](engine::Object& o) {
                if (auto* d = o.getComponent<driving::DriveButton>(); d && d->action == "gas") gas = d;
            });
        }
        ASSERT_NE(gas, nullptr) << "the driving controls never came on screen";
        ASSERT_EQ(w.session.world().scenes().activeIndex(), 2);
        pushKey(SDL_SCANCODE_UP, true);
        w.play(2.0);
        pushKey(SDL_SCANCODE_LEFT, true);
        w.play(0.7);
        pushKey(SDL_SCANCODE_LEFT, false);
        pushKey(SDL_SCANCODE_UP, false);
        w.play(0.5);
        // The on-screen gas pedal, held as a finger on it holds it.
        gas->setHeld(true);
        w.play(1.0);
        gas->setHeld(false);
        w.play(0.3);
        pushFocus(false);
        w.play(1.0);
        pushFocus(true);
        w.play(0.5);
        // Escape closes the ad that greets the player's return, then presses pause, then resume.
        for (int i = 0; i < 3; ++i) {
            pushKey(SDL_SCANCODE_ESCAPE, true);
            pushKey(SDL_SCANCODE_ESCAPE, false);
            w.play(1.0);
            if (i == 1) w.frame(5.0);  // a stall: the window takes a capped step
        }
        EXPECT_EQ(w.recorder->finish(), "");
        EXPECT_EQ(w.recorder->frames(), static_cast<std::uint64_t>(w.worldFrames));
        EXPECT_GT(w.frames, w.worldFrames) << "the window built no scene between frames";
        EXPECT_EQ(w.recorder->unnamedPresses(), 0);
        played = events(w.out.str());
        playedTrucks = trucks(w.session.world());
        ASSERT_FALSE(playedTrucks.empty());
    }

    const std::string text = readFile(file);
    std::string input;  // the recording without its frame lines, to show when a line is missing
    {
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("frame ", 0) != 0) input += l + "\n";
    }
    for (const char* line :
         {"\nload 0\n", "\npress StartButton\n", "\nad close\n", "\npress PauseButton\n", "\nbackground\n",
          "\nforeground\n", "\nlevels 1 0 0\n", "\nlevels 1 0 -1\n", "\nframe 0.1\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << "no line" << line << "in the recording:\n" << input;
    }

    std::vector<app::ScenarioError> errors;
    const auto script = app::parseScenario(file.string(), text, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    GameSession replay(realScenes());
    std::ostringstream out;
    app::Trace trace(replay, out);
    replay.setFrameObserver([&] { trace.afterFrame(); });
    app::ScenarioRunner runner(script, replay);
    runner.setCommandObserver(
        [&](const app::ScenarioCommand& c) { trace.command(script.file, c.line, c.text()); });
    const auto result = runner.run();
    replay.setFrameObserver(nullptr);
    ASSERT_TRUE(result.passed()) << result.failures.front();
    trace.afterFrame();

    const auto replayed = events(out.str());
    EXPECT_GT(played.size(), 50u);
    // The first line where they part, with what each had there.
    std::size_t same = 0;
    while (same < played.size() && same < replayed.size() && played[same] == replayed[same]) ++same;
    EXPECT_TRUE(same == played.size() && same == replayed.size())
        << "the timelines part at line " << same << " of " << played.size() << ": played "
        << (same < played.size() ? played[same] : "(end)") << ", replayed "
        << (same < replayed.size() ? replayed[same] : "(end)");
    // The trucks end where they ended, to the last bit: every frame read the same input.
    EXPECT_EQ(trucks(replay.world()), playedTrucks);
}

// Replays `file` and compares its timeline with the play's, line by line.
::testing::AssertionResult replaysTheSame(const std::filesystem::path& file,
                                          const std::vector<std::string>& played) {
    const std::string text = readFile(file);
    std::vector<app::ScenarioError> errors;
    const auto script = app::parseScenario(file.string(), text, errors);
    if (!errors.empty()) return ::testing::AssertionFailure() << errors.front().text();
    GameSession replay(realScenes());
    std::ostringstream out;
    app::Trace trace(replay, out);
    replay.setFrameObserver([&] { trace.afterFrame(); });
    app::ScenarioRunner runner(script, replay);
    runner.setCommandObserver(
        [&](const app::ScenarioCommand& c) { trace.command(script.file, c.line, c.text()); });
    const auto result = runner.run();
    replay.setFrameObserver(nullptr);
    if (!result.passed())
        return ::testing::AssertionFailure() << "the replay failed: " << result.failures.front();
    trace.afterFrame();
    const auto replayed = events(out.str());
    std::size_t same = 0;
    while (same < played.size() && same < replayed.size() && played[same] == replayed[same]) ++same;
    if (same == played.size() && same == replayed.size()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the timelines part at line " << same << " of " << played.size() << ": played "
           << (same < played.size() ? played[same] : "(end)") << ", replayed "
           << (same < replayed.size() ? replayed[same] : "(end)");
}

// Many plays at random timings: presses at any moment of an ad's loading, ads
// closed after a random look, the window leaving and coming back, stalls. Each
// recording replays to the timeline it was played with.
TEST(RecordReplay, PlaysAtRandomTimingsAllReplay) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int plays = 8;
    if (const char* wanted = std::getenv("CONVOY_REPLAY_PLAYS")) plays = std::max(1, std::atoi(wanted));
    const char* const kWords[] = {
        "START",        "SELECTIONBUTTON", "RIGHTBUTTON", "LIFTBUTTON", "Back2",    "BUYCARS",
        "OPENSETTINGS", "CLOSESETTINGS",   "EFFECTSUP",   "NO",         "EXITGAME", "0"};
    TempDir dir("convoy-record");
    for (int play = 0; play < plays; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        const auto file = dir.path() / ("play" + std::to_string(play) + ".scn");
        std::vector<std::string> played;
        {
            WindowPlay w(file);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            const auto randomStep = [&] {
                const double r = unit(rng);
                if (r < 0.7) return (1.0 / 60.0) * (0.5 + unit(rng));
                if (r < 0.95) return 0.1 * unit(rng);
                return 0.1 + unit(rng);  // a stall: the window caps it
            };
            bool away = false;
            const auto wait = [&](double seconds) {
                for (double t = 0.0; t < seconds;) {
                    const double step = randomStep();
                    w.frame(step);
                    t += std::min(step, 0.1);
                    if (w.session.adNetwork().showingKind() && unit(rng) < 0.05 &&
                        w.overlays.model().closeFullScreen)
                        w.overlays.model().closeFullScreen();
                }
            };
            wait(4.0 + 8.0 * unit(rng));
            for (int action = 0; action < 8 && w.session.world().scenes().activeIndex() != 2; ++action) {
                const double r = unit(rng);
                if (r < 0.1) {
                    away = !away;
                    pushFocus(!away);
                } else if (engine::Button* b = app::findPressableButton(
                               w.session.world(),
                               kWords[static_cast<std::size_t>(rng() % std::size(kWords))])) {
                    b->press();
                }
                wait(1.5 * unit(rng));
            }
            if (away) pushFocus(true);
            // On to the first level at a random moment: its start shows an interstitial if one is
            // loaded by then, and the player closes it after a random look.
            for (const char* word : {"Back2", "CLOSESETTINGS", "NO", "START", "SELECTIONBUTTON", "0"}) {
                if (engine::Button* b = app::findPressableButton(w.session.world(), word)) b->press();
                wait(0.3 * unit(rng));
            }
            wait(3.0);
            if (w.session.adNetwork().showingKind() && w.overlays.model().closeFullScreen)
                w.overlays.model().closeFullScreen();
            wait(1.0);
            EXPECT_EQ(w.recorder->finish(), "");
            played = events(w.out.str());
        }
        EXPECT_TRUE(replaysTheSame(file, played));
        if (::testing::Test::HasFailure()) break;
    }
}

TEST(RecordReplay, AFileThatCannotBeWrittenIsRefusedNamingItAndWhy) {
    TempDir dir("convoy-record");
    GameSession session(realScenes());
    for (const auto& file : {dir.path() / "no-such-folder" / "play.scn", dir.path()}) {
        std::string error;
        EXPECT_EQ(app::PlayRecorder::open(session, file, error), nullptr);
        EXPECT_NE(error.find(file.string() + ": cannot write the recording: "), std::string::npos) << error;
    }
    // A refused recording leaves no hook behind (ASan would catch a press reaching a freed recorder).
    ASSERT_TRUE(session.loadScene(1));
    session.frame(0.02);
    engine::Button* start = app::findPressableButton(session.world(), "START");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->press());
}

}  // namespace
}  // namespace convoy::testing
