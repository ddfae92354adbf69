#include "app/desktop_game.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "driving/tilt_steering.hpp"
#include "frontend/desktop_device_services.hpp"
#include "frontend/desktop_loop.hpp"
#include "frontend/screenshot.hpp"
#include "platform/catalogue.hpp"
#include "platform/desktop_application_services.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/play_recorder.hpp"
#include "scenario/scenario_errors.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"

namespace convoy::app {

namespace {
constexpr double kSaveNoticeSeconds = 8.0;
constexpr std::string_view kWindowClosed = "the window was closed";
}  // namespace

namespace {

frontend::BannerPosition positionOf(platform::AdPosition p) {
    switch (p) {
        case platform::AdPosition::Top:
            return frontend::BannerPosition::Top;
        case platform::AdPosition::Bottom:
            return frontend::BannerPosition::Bottom;
        case platform::AdPosition::TopLeft:
            return frontend::BannerPosition::TopLeft;
        case platform::AdPosition::TopRight:
            return frontend::BannerPosition::TopRight;
        case platform::AdPosition::BottomLeft:
            return frontend::BannerPosition::BottomLeft;
        case platform::AdPosition::BottomRight:
            return frontend::BannerPosition::BottomRight;
    }
    return frontend::BannerPosition::Bottom;
}

frontend::FullScreenKind kindOf(sim::AdKind k) {
    switch (k) {
        case sim::AdKind::Rewarded:
            return frontend::FullScreenKind::Rewarded;
        case sim::AdKind::RewardedInterstitial:
            return frontend::FullScreenKind::RewardedInterstitial;
        case sim::AdKind::AppOpen:
            return frontend::FullScreenKind::AppOpen;
        default:
            return frontend::FullScreenKind::Interstitial;
    }
}

}  // namespace

OverlayBridge::OverlayBridge(session::GameSession& session) : session_(session) {
    model_.closeFullScreen = [this] {
        if (session_.closeAd() && actionObserver_) actionObserver_({"ad", "close"});
    };
    model_.acceptConsent = [this] {
        if (session_.answerConsentForm(true) && actionObserver_) actionObserver_({"consent", "accept"});
    };
    model_.refuseConsent = [this] {
        if (session_.answerConsentForm(false) && actionObserver_) actionObserver_({"consent", "refuse"});
    };
    model_.translate = [this](std::string_view id) { return session_.catalogue().translate(id); };
    model_.coversGame = [this] { return session_.coveredByAds(); };
    model_.dismissLinkNotice = [this] {
        if (auto* desktop =
                dynamic_cast<platform::DesktopApplicationServices*>(&session_.applicationServices())) {
            desktop->dismissUnopenedLink();
        }
    };
}

void OverlayBridge::refresh() {
    model_.banners.clear();
    for (const auto& b : session_.adNetwork().banners()) {
        if (!b.loaded) continue;
        frontend::BannerOverlay overlay;
        overlay.position = positionOf(b.position);
        overlay.widthDp = b.size.width;
        overlay.heightDp = b.size.height;
        overlay.adaptive = b.size.adaptive;
        overlay.onScreen = b.onScreen;
        overlay.caption = fmt::format("Ad {}x{}", b.size.width, b.size.height);
        model_.banners.push_back(std::move(overlay));
    }
    const auto showing = session_.adNetwork().showingKind();
    if (showing && !fullScreenWasUp_) ++shows_;  // a new ad: its close countdown starts again
    fullScreenWasUp_ = showing.has_value();
    if (showing) {
        model_.fullScreen = frontend::FullScreenOverlay::of(kindOf(*showing), shows_);
        model_.fullScreen->caption = session_.adNetwork().showingAdUnit().value_or("");
    } else {
        model_.fullScreen.reset();
    }
    model_.consentFormShown = session_.consentFormShowing();
    const auto* desktop =
        dynamic_cast<const platform::DesktopApplicationServices*>(&session_.applicationServices());
    model_.linkNotice = desktop ? desktop->unopenedLink() : std::nullopt;
    // Once a run, for a few seconds: SETTINGS keeps saying it for as long as it lasts.
    const double now = session_.world().time().unscaledTime();
    if (saveNoticeUntil_ < 0.0 && !session_.prefs().saving()) saveNoticeUntil_ = now + kSaveNoticeSeconds;
    if (now < saveNoticeUntil_) {
        model_.saveNotice = std::string(platform::kNotSavingText);
    } else {
        model_.saveNotice.reset();
    }
}

int runDesktopGame(session::GameSession& session, bool debugDraw, const std::string& recordFile) {
    // A person answers the consent form on screen.
    session.consent().setPlayerAnswers(true);
    OverlayBridge overlays(session);
    std::unique_ptr<scenario::PlayRecorder> recorder;
    if (!recordFile.empty()) {
        std::string error;
        recorder = scenario::PlayRecorder::open(session, recordFile, error);
        if (!recorder) {
            std::cerr << "convoy: " << error << "\n";
            return 2;
        }
        overlays.setActionObserver(
            [&](std::vector<std::string> words) { recorder->action(std::move(words)); });
    }
    frontend::DesktopOptions options;
    options.render.debugDraw = debugDraw;
    frontend::DesktopLoop loop(session.world(), overlays.model(), options);
    std::string error;
    if (!loop.open(error)) {
        std::cerr << "convoy: cannot open a window: " << error << "\n";
        return 1;
    }
    session.world().services().provide<platform::DeviceServices>(
        std::make_shared<frontend::DesktopDeviceServices>());
    // A computer has no tilt to read: tilt mode says so, and the keys still steer.
    auto tilt = std::make_shared<driving::TiltSensor>();
    tilt->setAccess(driving::TiltSensor::Access::None);
    session.world().services().provide<driving::TiltSensor>(tilt);
    if (recorder) {
        loop.setBackgroundObserver([&](bool away) { recorder->background(away); });
        recorder->start();
    }
    if (!session.loadScene(0)) return 1;
    overlays.refresh();
    loop.run([&](double seconds) {
        if (recorder) recorder->beforeTick(seconds, loop.input().applicationPaused(), loop.worldHeld());
        session.beforeWorldFrame(seconds);
        overlays.refresh();
    });
    if (recorder) {
        if (const auto problem = recorder->finish(); !problem.empty()) {
            std::cerr << "convoy: " << problem << "\n";
            return 1;
        }
        std::cerr << fmt::format("convoy: recorded {} frames in {}", recorder->frames(), recordFile) << "\n";
        if (recorder->unnamedPresses() > 0) {
            std::cerr << fmt::format("convoy: {} press(es) could not be named and will not replay",
                                     recorder->unnamedPresses())
                      << "\n";
        }
    }
    return 0;
}

int runScenarioInWindow(session::GameSession& session, const std::string& scenario, std::ostream& out) {
    std::ifstream in(scenario);
    if (!in) {
        out << scenario << ": cannot read the scenario file\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<scenario::ScenarioError> errors;
    const auto script = scenario::parseScenario(scenario, text.str(), errors);
    for (const auto& e : errors) out << e.text() << "\n";
    if (!errors.empty()) {
        out << "0 passed, 1 failed" << std::endl;
        return 1;
    }
    OverlayBridge overlays(session);
    frontend::DesktopOptions options;
    options.vsync = false;  // the scenario sets the pace, not the display
    options.sound = false;
    frontend::DesktopLoop loop(session.world(), overlays.model(), options);
    std::string error;
    if (!loop.open(error)) {
        out << "convoy: cannot open a window: " << error << "\n";
        return 1;
    }
    double last = session.world().time().unscaledTime();
    long long shown = 0;
    // Wall time from one shown frame to the next: what a long play in the window feels like.
    std::vector<double> frameMillis;
    auto lastShown = std::chrono::steady_clock::now();
    // Closing the window (or SIGINT, which SDL makes a quit) ends the play where it is: the
    // figures so far are still told, and a soak stops a long play this way.
    bool closed = false;
    session.setFrameObserver([&] {
        overlays.refresh();
        const double now = session.world().time().unscaledTime();
        const bool open = loop.present(now - last);
        last = now;
        ++shown;
        const auto wall = std::chrono::steady_clock::now();
        frameMillis.push_back(std::chrono::duration<double, std::milli>(wall - lastShown).count());
        lastShown = wall;
        if (!open && !closed) {
            closed = true;
            throw std::runtime_error(std::string(kWindowClosed));
        }
    });
    auto result = scenario::ScenarioRunner(script, session).run();
    session.setFrameObserver(nullptr);
    if (closed) {
        std::erase_if(result.failures,
                      [](const std::string& f) { return f.find(kWindowClosed) != std::string::npos; });
        out << fmt::format("the window was closed after {:.1f} s of play",
                           session.world().time().unscaledTime())
            << "\n";
    }
    for (const auto& f : result.failures) out << f << "\n";
    out << fmt::format("{} frames shown in the window", shown) << "\n";
    if (!frameMillis.empty()) {
        std::sort(frameMillis.begin(), frameMillis.end());
        const auto at = [&](double fraction) {
            return frameMillis[static_cast<std::size_t>(fraction *
                                                        static_cast<double>(frameMillis.size() - 1))];
        };
        out << fmt::format(
            "frame time: median {:.2f} ms, 95th percentile {:.2f} ms, 99th percentile {:.2f} ms, "
            "worst {:.2f} ms\n",
            at(0.5), at(0.95), at(0.99), frameMillis.back());
    }
    out << (result.passed() ? "1 passed, 0 failed" : "0 passed, 1 failed") << std::endl;
    return result.passed() && shown > 0 ? 0 : 1;
}

int renderScreenshot(session::GameSession& session, const std::string& path, double seconds,
                     const std::string& scenario, bool debugDraw) {
    OverlayBridge overlays(session);
    frontend::CaptureRun run;
    run.options.debugDraw = debugDraw;
    try {
        if (!scenario.empty()) {
            std::ifstream in(scenario);
            std::stringstream text;
            text << in.rdbuf();
            std::vector<scenario::ScenarioError> errors;
            const auto script = scenario::parseScenario(scenario, text.str(), errors);
            scenario::printScenarioErrors(errors, std::cerr);
            if (!errors.empty()) return 1;
            const auto result = scenario::ScenarioRunner(script, session).run();
            for (const auto& f : result.failures) std::cerr << f << "\n";
        } else if (!session.loadScene(0)) {
            return 1;
        }
        overlays.refresh();
        run.seconds = seconds;
        run.advance = [&](double step) {
            session.beforeWorldFrame(step);
            overlays.refresh();
        };
        frontend::playAndCapture(session.world(), overlays.model(), path, run);
    } catch (const std::exception& e) {
        std::cerr << "convoy: " << e.what() << "\n";
        return 1;
    }
    std::cout << fmt::format("wrote {} at {:.2f} s of play", path, session.world().time().unscaledTime())
              << "\n";
    return 0;
}

}  // namespace convoy::app
