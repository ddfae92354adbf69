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
#include "platform/sim/simulated_consent.hpp"
#include "scenario/scene_paths.hpp"
#include "scenario/trace.hpp"
#include "session/game_session.hpp"

namespace convoy::app {

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr double kAdPatience = 2.0;  // seconds a demo player looks at a full-screen ad

// What a person watching the demo wants to follow: the screens, the presses,
// the ads, the errors. The timeline (--trace) tells everything instead.
class Account {
public:
    Account(session::GameSession& session, std::ostream& out, bool on)
        : session_(session), out_(out), on_(on) {
        if (!on_) return;
        // What went wrong before the demo began (a damaged store or consent file moved aside).
        for (const auto& line : session_.logLines()) {
            if (line.level == engine::LogLevel::Error) say(fmt::format("error: {}", line.text));
        }
        sink_ = session_.world().log().attach([this](engine::LogLevel level, std::string_view text) {
            if (level == engine::LogLevel::Error) {
                say(fmt::format("error: {}", text));
            } else if (text.starts_with("Mobile Ads")) {
                say(fmt::format("ads: {}", text));  // consent and the ad network starting
            }
        });
    }
    ~Account() {
        if (on_) session_.world().log().detach(sink_);
    }
    Account(const Account&) = delete;
    Account& operator=(const Account&) = delete;

    void say(std::string_view text) {
        if (!on_) return;
        out_ << fmt::format("[{:6.1f} s] {}\n", session_.world().time().unscaledTime(), text);
    }

    /// Picks up what changed in the frame just run.
    void afterFrame() {
        if (!on_) return;
        const engine::SceneManager& scenes = session_.world().scenes();
        if (scenes.loadsCompleted() != loads_) {
            loads_ = scenes.loadsCompleted();
            say(fmt::format("screen: {}", scenes.activeName()));
        }
        const auto showing = session_.adNetwork().showingKind();
        if (showing && !adUp_)
            say(fmt::format("ad: a full-screen {} ad is shown", sim::adKindName(*showing)));
        adUp_ = showing.has_value();
        const int cash = session_.prefs().getInt(game::kCashKey);
        if (cash != cash_) say(fmt::format("cash {} ({:+})", cash, cash - cash_));
        cash_ = cash;
        const bool form = session_.consentFormShowing();
        if (form && !formUp_) say("consent: the consent form is shown");
        formUp_ = form;
    }

private:
    session::GameSession& session_;
    std::ostream& out_;
    bool on_;
    engine::Log::SinkId sink_ = 0;
    std::uint64_t loads_ = 0;
    bool adUp_ = false;
    bool formUp_ = false;
    int cash_ = 0;
};

class DemoPlayer {
public:
    DemoPlayer(session::GameSession& session, std::ostream& out, Account& account)
        : session_(session), out_(out), account_(account) {}

    void frame() {
        if (session_.adNetwork().showingKind()) {
            adSeconds_ += kStep;
            if (adSeconds_ >= kAdPatience) {
                session_.closeAd();
                account_.say("ad: closed");
                adSeconds_ = 0.0;
            }
        } else {
            adSeconds_ = 0.0;
        }
        session_.frame(kStep);
        account_.afterFrame();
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
        auto r = scenario::resolveObjectPath(session_.world(), path);
        return r && r.value->activeInHierarchy();
    }

    /// Presses the active, pressable button for `word` once one is there.
    bool press(std::string_view word, std::string_view what, double patience = 10.0) {
        engine::Button* button = nullptr;
        auto find = [&] {
            return (button = scenario::findPressableButton(session_.world(), word)) != nullptr;
        };
        if (!waitFor(find, patience)) {
            out_ << fmt::format("demo: no button '{}' to press\n", word);
            return false;
        }
        account_.say(fmt::format("press {}", what));
        button->press();
        frame();
        return true;
    }

    double elapsed() const { return elapsed_; }

private:
    session::GameSession& session_;
    std::ostream& out_;
    Account& account_;
    double adSeconds_ = 0.0;
    double elapsed_ = 0.0;
};

}  // namespace

bool enterLevelOnAutopilot(session::GameSession& session, int level, std::ostream& out) {
    Account silent(session, out, false);
    DemoPlayer player(session, out, silent);
    if (!session.loadScene(0)) return false;
    if (!player.waitFor([&] { return session.world().scenes().activeIndex() == 1; }, 60.0)) {
        out << "never reached the menu\n";
        return false;
    }
    if (!player.press("START", "START") || !player.press("SELECTIONBUTTON", "SELECT LEVEL") ||
        !player.press(std::to_string(level), "the level"))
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

int runHeadlessDemo(session::GameSession& session, const DemoOptions& options, std::ostream& out) {
    std::optional<scenario::Trace> trace;
    if (options.trace && !options.quiet) {
        trace.emplace(session, out);
        session.setFrameObserver([&] { trace->afterFrame(); });
    }
    Account account(session, out, !options.trace && !options.quiet);
    DemoPlayer player(session, out, account);
    auto finish = [&](bool won, const char* how) {
        session.setFrameObserver(nullptr);
        platform::PreferenceStore& prefs = session.prefs();
        out << fmt::format(
            "\nsummary: {} level {} after {:.1f} s; cash {}, unlocked levels up to {}, truck {}\n", how,
            options.level, player.elapsed(), prefs.getInt(game::kCashKey),
            prefs.getInt(game::kLevelsUnlockedKey), prefs.getInt(game::kCarSelectionKey));
        return won ? 0 : 1;
    };

    account.say(
        fmt::format("demo: boot, menu, garage, level list, level {} with the autopilot", options.level));
    if (!session.loadScene(0)) return finish(false, "could not start");
    account.afterFrame();
    if (!player.waitFor([&] { return session.world().scenes().activeIndex() == 1; }, 60.0)) {
        return finish(false, "never reached the menu for");
    }
    if (!player.press("START", "START (to the garage)") ||
        !player.press("SELECTIONBUTTON", "SELECT (this truck, to the level list)")) {
        return finish(false, "could not choose");
    }
    // A locked level's button is there but cannot be pressed: say so rather than "no button".
    const int unlocked = session.prefs().getInt(game::kLevelsUnlockedKey);
    if (options.level > unlocked) {
        out << fmt::format(
            "demo: level {} is locked: {} open on this save (each win opens the next)\n", options.level,
            unlocked <= 0 ? std::string("only level 0 is") : fmt::format("levels 0 to {} are", unlocked));
        return finish(false, "could not choose");
    }
    if (!player.press(std::to_string(options.level), fmt::format("level {}", options.level))) {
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
    account.say("the autopilot drives");
    const bool won =
        player.waitFor([&] { return player.active("GameManager.WIN_Panel"); }, options.limitSeconds);
    account.say(won ? "level won: the win panel is shown" : "the level did not end in time");
    if (won) player.waitFor([] { return false; }, 1.0);
    return finish(won, won ? "won" : "did not finish");
}

}  // namespace convoy::app
