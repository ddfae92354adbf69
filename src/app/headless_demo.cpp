#include "app/headless_demo.hpp"

#include <fmt/format.h>

#include <optional>
#include <ostream>
#include <string>

#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "scenario/scene_paths.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"

namespace convoy::app {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr double kAdPatience = 2.0;  // seconds a demo player looks at a full-screen ad

class DemoPlayer {
public:
    DemoPlayer(GameSession& session, std::ostream& out) : session_(session), out_(out) {}

    void frame() {
        if (session_.adNetwork().showingKind()) {
            adSeconds_ += kStep;
            if (adSeconds_ >= kAdPatience) {
                session_.closeAd();
                adSeconds_ = 0.0;
            }
        } else {
            adSeconds_ = 0.0;
        }
        session_.frame(kStep);
        elapsed_ += kStep;
    }

    /// Runs frames until `done` holds or `seconds` pass.
    template <class Pred>
    bool waitFor(Pred done, double seconds) {
        for (double t = 0.0; t < seconds; t += kStep) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    bool active(std::string_view path) {
        auto r = resolveObjectPath(session_.world(), path);
        return r && r.value->activeInHierarchy();
    }

    /// Presses the active, pressable button for `word` once one is there.
    bool press(std::string_view word, double patience = 10.0) {
        engine::Button* button = nullptr;
        auto find = [&] { return (button = findPressableButton(session_.world(), word)) != nullptr; };
        if (!waitFor(find, patience)) {
            out_ << fmt::format("demo: no button '{}' to press\n", word);
            return false;
        }
        out_ << fmt::format("demo: press {}\n", word);
        button->press();
        frame();
        return true;
    }

    double elapsed() const { return elapsed_; }

private:
    GameSession& session_;
    std::ostream& out_;
    double adSeconds_ = 0.0;
    double elapsed_ = 0.0;
};

}  // namespace

bool enterLevelOnAutopilot(GameSession& session, int level, std::ostream& out) {
    DemoPlayer player(session, out);
    if (!session.loadScene(0)) return false;
    if (!player.waitFor([&] { return session.world().scenes().activeIndex() == 1; }, 60.0)) {
        out << "never reached the menu\n";
        return false;
    }
    if (!player.press("START") || !player.press("SELECTIONBUTTON") || !player.press(std::to_string(level)))
        return false;
    if (!player.waitFor([&] { return session.world().scenes().activeIndex() == 2; }, 10.0)) {
        out << fmt::format("level {} never opened\n", level);
        return false;
    }
    player.frame();
    if (auto problem = session.startAutopilot(); !problem.empty()) {
        out << problem << "\n";
        return false;
    }
    return true;
}

int runHeadlessDemo(GameSession& session, const DemoOptions& options, std::ostream& out) {
    std::optional<Trace> trace;
    if (options.trace) {
        trace.emplace(session, out);
        session.setFrameObserver([&] { trace->afterFrame(); });
    }
    DemoPlayer player(session, out);
    auto finish = [&](bool won, const char* how) {
        session.setFrameObserver(nullptr);
        platform::PreferenceStore& prefs = session.prefs();
        out << fmt::format(
            "\nsummary: {} level {} after {:.1f} s; cash {}, unlocked levels up to {}, truck {}\n", how,
            options.level, player.elapsed(), prefs.getInt(game::kCashKey),
            prefs.getInt(game::kLevelsUnlockedKey), prefs.getInt(game::kCarSelectionKey));
        return won ? 0 : 1;
    };

    if (!session.loadScene(0)) return finish(false, "could not start");
    if (!player.waitFor([&] { return session.world().scenes().activeIndex() == 1; }, 60.0)) {
        return finish(false, "never reached the menu for");
    }
    if (!player.press("START") || !player.press("SELECTIONBUTTON") ||
        !player.press(std::to_string(options.level))) {
        return finish(false, "could not choose");
    }
    if (!player.waitFor([&] { return session.world().scenes().activeIndex() == 2; }, 10.0)) {
        return finish(false, "never opened");
    }
    player.frame();
    if (auto problem = session.startAutopilot(); !problem.empty()) {
        out << "demo: " << problem << "\n";
        return finish(false, "could not drive");
    }
    const bool won =
        player.waitFor([&] { return player.active("GameManager.WIN_Panel"); }, options.limitSeconds);
    if (won) player.waitFor([] { return false; }, 1.0);
    return finish(won, won ? "won" : "did not finish");
}

}  // namespace convoy::app
