// A play in the window, recorded, plays again through the scenario runner to
// the same timeline: the window loop is driven headless with SDL events (keys,
// the window losing and regaining focus), button presses and the ad overlay's
// close, on the game's real scenes, with uneven frame steps and one stall.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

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
#include "support/shipped_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy::testing {
namespace {

using session::GameSession;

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
    explicit WindowPlay(const std::filesystem::path& file,
                        session::SessionOptions options = testing::shippedSessionOptions())
        : session(std::move(options)), overlays(session) {
        session.consent().setPlayerAnswers(true);
        frontend::DesktopOptions window;
        window.sound = false;
        window.vsync = false;
        loop.emplace(session.world(), overlays.model(), window);
        std::string error;
        if (!loop->open(error)) throw std::runtime_error(error);
        recorder = scenario::PlayRecorder::open(session, file, error);
        if (!recorder) throw std::runtime_error(error);
        overlays.setActionObserver(
            [this](std::vector<std::string> words) { recorder->action(std::move(words)); });
        loop->setBackgroundObserver([this](bool away) { recorder->background(away); });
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
        engine::Button* b = scenario::findPressableButton(session.world(), word);
        ASSERT_NE(b, nullptr) << word;
        b->press();
    }

    GameSession session;
    app::OverlayBridge overlays;
    std::optional<frontend::DesktopLoop> loop;
    std::unique_ptr<scenario::PlayRecorder> recorder;
    std::ostringstream out;
    std::optional<scenario::Trace> trace;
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

    std::vector<scenario::ScenarioError> errors;
    const auto script = scenario::parseScenario(file.string(), text, errors);
    ASSERT_TRUE(errors.empty()) << errors.front().text();
    GameSession replay(testing::shippedSessionOptions());
    std::ostringstream out;
    scenario::Trace trace(replay, out);
    replay.setFrameObserver([&] { trace.afterFrame(); });
    scenario::ScenarioRunner runner(script, replay);
    runner.setCommandObserver(
        [&](const scenario::ScenarioCommand& c) { trace.command(script.file, c.line, c.text()); });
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
    std::vector<scenario::ScenarioError> errors;
    const auto script = scenario::parseScenario(file.string(), text, errors);
    if (!errors.empty()) return ::testing::AssertionFailure() << errors.front().text();
    GameSession replay(testing::shippedSessionOptions());
    std::ostringstream out;
    scenario::Trace trace(replay, out);
    replay.setFrameObserver([&] { trace.afterFrame(); });
    scenario::ScenarioRunner runner(script, replay);
    runner.setCommandObserver(
        [&](const scenario::ScenarioCommand& c) { trace.command(script.file, c.line, c.text()); });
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
// closed after a random look, the window leaving and coming back (now and then
// within one frame), stalls, and launches as the window's: a new player asked
// for consent, one who accepted or refused it in an earlier run. Each recording
// replays to the timeline it was played with.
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
        session::SessionOptions options = testing::shippedSessionOptions();
        const auto launch = rng() % 4;
        SCOPED_TRACE(launch == 0   ? "a scenario's consent"
                     : launch == 1 ? "a new player"
                     : launch == 2 ? "accepted earlier"
                                   : "refused earlier");
        if (launch > 0) {
            options.dataDir = dir.path() / ("data" + std::to_string(play));
            options.consent = session::ConsentAsking::AskOnce;
            GameSession earlier(options);
            if (launch == 2) earlier.consent().storeConsent();
            if (launch == 3) earlier.settings().setConsentRefused(true);
        }
        {
            WindowPlay w(file, options);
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
                    if (w.session.consentFormShowing() && unit(rng) < 0.05)
                        (unit(rng) < 0.5 ? w.overlays.model().acceptConsent
                                         : w.overlays.model().refuseConsent)();
                }
            };
            wait(4.0 + 8.0 * unit(rng));
            for (int action = 0; action < 8 && w.session.world().scenes().activeIndex() != 2; ++action) {
                const double r = unit(rng);
                if (r < 0.1) {
                    away = !away;
                    pushFocus(!away);
                } else if (r < 0.15) {
                    pushFocus(away);
                    pushFocus(!away);
                } else if (engine::Button* b = scenario::findPressableButton(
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
                if (engine::Button* b = scenario::findPressableButton(w.session.world(), word)) b->press();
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

// The window loses and regains the player inside one frame (a quick switch to
// another window and back): the game still went to the background and came back,
// and the app-open ad that greets the return is on screen.
TEST(RecordReplay, AWindowLeftAndRegainedWithinOneFrameReplays) {
    TempDir dir("convoy-record");
    const auto file = dir.path() / "play.scn";
    std::vector<std::string> played;
    {
        WindowPlay w(file);
        w.play(8.0);  // the menu, with the app-open ad loaded
        ASSERT_EQ(w.session.world().scenes().activeIndex(), 1);
        pushFocus(false);
        pushFocus(true);
        w.play(0.5);
        ASSERT_EQ(w.session.adNetwork().showingKind(), sim::AdKind::AppOpen);
        w.overlays.model().closeFullScreen();
        w.play(0.5);
        EXPECT_EQ(w.recorder->finish(), "");
        played = events(w.out.str());
    }
    EXPECT_TRUE(replaysTheSame(file, played));
}

// What a play left behind, line by line: every log line, every ad request with its
// network time, the shows, the scene, the clocks, the trucks and the saved values.
std::vector<std::string> outcome(GameSession& session) {
    std::vector<std::string> out;
    for (const auto& l : session.logLines()) out.push_back("log " + l.text);
    for (const auto& r : session.adNetwork().requests())
        out.push_back(fmt::format("request {} {} {}", sim::adKindName(r.kind), r.adUnitId, r.time));
    for (const sim::AdKind k : sim::kAdKinds)
        out.push_back(fmt::format("shows {} {}", sim::adKindName(k), session.adNetwork().shows(k)));
    engine::World& world = session.world();
    out.push_back(fmt::format("scene {} time {} frame {}", world.scenes().activeIndex(), world.time().time(),
                              world.time().frameCount()));
    for (const glm::vec3& t : trucks(world)) out.push_back(fmt::format("truck {} {} {}", t.x, t.y, t.z));
    for (const auto& [key, value] : session.prefs().entries())
        out.push_back(fmt::format("prefs {} {}", key, value));
    return out;
}

// The window's own loop on the real clock, with the player's input arriving at
// any moment of a frame from another thread (as a display server delivers it):
// keys, clicks anywhere, the window losing and regaining focus, sometimes twice
// within a frame. Under a real display (SDL_VIDEODRIVER=x11) input from outside
// (xdotool) joins in. CONVOY_REPLAY_SECONDS sets how long each play lasts,
// CONVOY_REPLAY_PLAYS how many.
TEST(RecordReplay, PlaysOnTheRealClockReplay) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    double seconds = 6.0;
    if (const char* wanted = std::getenv("CONVOY_REPLAY_SECONDS")) seconds = std::max(1.0, std::atof(wanted));
    int plays = 1;
    if (const char* wanted = std::getenv("CONVOY_REPLAY_PLAYS")) plays = std::max(1, std::atoi(wanted));
    TempDir dir("convoy-record");
    for (int play = 0; play < plays; ++play) {
        SCOPED_TRACE("play " + std::to_string(play));
        const auto file = dir.path() / ("play" + std::to_string(play) + ".scn");
        std::vector<std::string> played;
        {
            WindowPlay w(file);
            const std::uint32_t window = SDL_GetWindowID(w.loop->window());
            std::thread player([&, playSeed = rng()] {
                std::mt19937 r(playSeed);
                std::uniform_int_distribution<int> pause(0, 600);
                const auto key = [](SDL_Scancode k) {
                    pushKey(k, true);
                    pushKey(k, false);
                };
                const auto deadline =
                    std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
                while (std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(pause(r)));
                    switch (r() % 8) {
                        case 0:
                        case 1: {
                            SDL_Event e{};
                            e.type = SDL_MOUSEBUTTONDOWN;
                            e.button.windowID = window;
                            e.button.button = SDL_BUTTON_LEFT;
                            e.button.state = SDL_PRESSED;
                            e.button.x = static_cast<int>(r() % 1280);
                            e.button.y = static_cast<int>(r() % 720);
                            SDL_PushEvent(&e);
                            e.type = SDL_MOUSEBUTTONUP;
                            e.button.state = SDL_RELEASED;
                            SDL_PushEvent(&e);
                            break;
                        }
                        case 2:
                            key(SDL_SCANCODE_TAB);
                            key(SDL_SCANCODE_RETURN);
                            break;
                        case 3:
                            key(SDL_SCANCODE_RETURN);
                            break;
                        case 4:
                            key(SDL_SCANCODE_ESCAPE);
                            break;
                        case 5: {
                            const SDL_Scancode arrows[] = {SDL_SCANCODE_UP, SDL_SCANCODE_LEFT,
                                                           SDL_SCANCODE_RIGHT};
                            const SDL_Scancode k = arrows[r() % 3];
                            pushKey(k, true);
                            std::this_thread::sleep_for(std::chrono::milliseconds(pause(r)));
                            pushKey(k, false);
                            break;
                        }
                        case 6:
                            pushFocus(false);
                            if (r() % 2) std::this_thread::sleep_for(std::chrono::milliseconds(pause(r)));
                            pushFocus(true);
                            break;
                        default:
                            break;
                    }
                }
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            });
            w.loop->run([&](double step) {
                w.recorder->beforeTick(step, w.loop->input().applicationPaused(), w.loop->worldHeld());
                w.session.beforeWorldFrame(step);
                w.overlays.refresh();
            });
            player.join();
            // A play the player quit (YES on the exit question) leaves the rest unread.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            EXPECT_EQ(w.recorder->finish(), "");
            played = outcome(w.session);
        }
        const std::string text = readFile(file);
        std::vector<scenario::ScenarioError> errors;
        const auto script = scenario::parseScenario(file.string(), text, errors);
        ASSERT_TRUE(errors.empty()) << errors.front().text();
        GameSession replay(testing::shippedSessionOptions());
        const auto result = scenario::ScenarioRunner(script, replay).run();
        ASSERT_TRUE(result.passed()) << "the replay failed: " << result.failures.front() << "\n" << file;
        const auto replayed = outcome(replay);
        std::size_t same = 0;
        while (same < played.size() && same < replayed.size() && played[same] == replayed[same]) ++same;
        EXPECT_TRUE(same == played.size() && same == replayed.size())
            << "the plays part at line " << same << " of " << played.size() << ": played "
            << (same < played.size() ? played[same] : "(end)") << ", replayed "
            << (same < replayed.size() ? replayed[same] : "(end)");
        if (::testing::Test::HasFailure()) {
            // Kept for a look at what the window did.
            std::filesystem::copy_file(file,
                                       std::filesystem::temp_directory_path() / "convoy-replay-failed.scn",
                                       std::filesystem::copy_options::overwrite_existing);
            break;
        }
    }
}

// A press in the frames around the one in which an ad's load lands: before it the
// press finds no ad to show, after it the ad comes up, and the replay must find
// the same. Each press also comes once after the window was away, with its cover
// lifted, so the frame before it was held.
TEST(RecordReplay, APressAroundAnAdLoadLandingReplays) {
    TempDir dir("convoy-record");
    int shown = 0;
    for (int offset = -2; offset <= 2; ++offset) {
        for (const bool away : {false, true}) {
            SCOPED_TRACE("press " + std::to_string(offset) + " frames from the landing" +
                         (away ? ", after the window was away" : ""));
            const auto file = dir.path() / ("play" + std::to_string(offset) + (away ? "a" : "") + ".scn");
            std::vector<std::string> played;
            {
                WindowPlay w(file);
                const double step = 1.0 / 60;
                const auto& net = w.session.adNetwork();
                const auto sent = [&] { return net.requestCount(sim::AdKind::Interstitial) > 0; };
                for (int i = 0; i < 600 && !sent(); ++i) w.frame(step);
                ASSERT_TRUE(sent()) << "the menu asked for no interstitial";
                ASSERT_EQ(w.session.world().scenes().activeIndex(), 1);
                const auto first =
                    std::find_if(net.requests().begin(), net.requests().end(),
                                 [](const auto& r) { return r.kind == sim::AdKind::Interstitial; });
                const double lands = first->time + sim::SimulatedAdNetwork::kDefaultLoadLatency;
                if (away) {
                    pushFocus(false);
                    w.play(0.05);
                    pushFocus(true);
                    w.frame(step);
                    pushKey(SDL_SCANCODE_SPACE, true);  // lifts the cover, and is the cover's
                    pushKey(SDL_SCANCODE_SPACE, false);
                }
                // The frame of the landing is the first whose network time reaches it.
                while (net.now() + offset * step < lands - 1e-9) w.frame(step);
                // The exit question shows the interstitial when it has loaded.
                w.press("EXITGAME");
                w.frame(step);
                w.frame(step);
                if (w.session.adNetwork().showingKind()) {
                    ++shown;
                    w.overlays.model().closeFullScreen();
                }
                w.play(0.2);
                w.press("NO");
                w.play(0.2);
                EXPECT_EQ(w.recorder->finish(), "");
                played = events(w.out.str());
            }
            EXPECT_TRUE(replaysTheSame(file, played));
        }
    }
    // Both sides of the landing were played: some presses found the ad, some did not.
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 10);
}

// The window's consent at launch comes from the player's folder and the command
// line: a replay starts from the same, whatever an earlier run left there.
struct ConsentCase {
    const char* name;
    session::ConsentAsking asking;
    enum { Nothing, Accepted, Refused } earlier;
    bool asked;          // the consent form comes up (and the player accepts)
    const char* update;  // the end of the log line of this launch's consent gathering
    friend void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }
};

class RecordReplayConsent : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(RecordReplayConsent, ALaunchReplaysFromTheSameConsent) {
    const ConsentCase& c = GetParam();
    TempDir dir("convoy-record");
    session::SessionOptions options = testing::shippedSessionOptions();
    options.dataDir = dir.path() / "data";
    options.consent = session::ConsentAsking::AskOnce;
    {
        GameSession earlier(options);
        if (c.earlier == ConsentCase::Accepted) earlier.consent().storeConsent();
        if (c.earlier == ConsentCase::Refused) earlier.settings().setConsentRefused(true);
    }
    options.consent = c.asking;
    const auto file = dir.path() / "play.scn";
    std::vector<std::string> played;
    {
        WindowPlay w(file, options);
        // A form that comes up is answered, then the menu's START, and any ad closed.
        for (int i = 0; i < 480; ++i) {
            if (w.session.consentFormShowing()) w.overlays.model().acceptConsent();
            w.frame(1.0 / 60);
        }
        ASSERT_EQ(w.session.world().scenes().activeIndex(), 1);
        w.press("START");
        w.play(0.5);
        if (w.session.adNetwork().showingKind()) w.overlays.model().closeFullScreen();
        w.play(0.5);
        EXPECT_EQ(w.session.consent().consentFormsShown(), c.asked ? 1 : 0);
        EXPECT_EQ(w.recorder->finish(), "");
        played = events(w.out.str());
    }
    EXPECT_NE(std::find_if(played.begin(), played.end(),
                           [&](const std::string& l) { return l.ends_with(c.update); }),
              played.end())
        << "no " << c.update << " in the play";
    EXPECT_TRUE(replaysTheSame(file, played));
}

INSTANTIATE_TEST_SUITE_P(
    Launches, RecordReplayConsent,
    ::testing::Values(ConsentCase{"NewPlayer", session::ConsentAsking::AskOnce, ConsentCase::Nothing, true,
                                  "consent updated: Obtained"},
                      ConsentCase{"AcceptedEarlier", session::ConsentAsking::AskOnce, ConsentCase::Accepted,
                                  false, "consent updated: Obtained"},
                      // Not asked again, and no ads: the replay must not ask nor load any.
                      ConsentCase{"RefusedEarlier", session::ConsentAsking::AskOnce, ConsentCase::Refused,
                                  false, "consent updated: Required"},
                      // --consent required asks again a player who accepted.
                      ConsentCase{"AcceptedEarlierAskedAgain", session::ConsentAsking::Required,
                                  ConsentCase::Accepted, true, "consent updated: Obtained"},
                      ConsentCase{"AcceptedEarlierNotRequired", session::ConsentAsking::NotRequired,
                                  ConsentCase::Accepted, false, "consent updated: NotRequired"}),
    [](const ::testing::TestParamInfo<ConsentCase>& info) { return std::string(info.param.name); });

TEST(RecordReplay, AFileThatCannotBeWrittenIsRefusedNamingItAndWhy) {
    TempDir dir("convoy-record");
    GameSession session(testing::shippedSessionOptions());
    for (const auto& file : {dir.path() / "no-such-folder" / "play.scn", dir.path()}) {
        std::string error;
        EXPECT_EQ(scenario::PlayRecorder::open(session, file, error), nullptr);
        EXPECT_NE(error.find(file.string() + ": cannot write the recording: "), std::string::npos) << error;
    }
    // A refused recording leaves no hook behind (ASan would catch a press reaching a freed recorder).
    ASSERT_TRUE(session.loadScene(1));
    session.frame(0.02);
    engine::Button* start = scenario::findPressableButton(session.world(), "START");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(start->press());
}

}  // namespace
}  // namespace convoy::testing
