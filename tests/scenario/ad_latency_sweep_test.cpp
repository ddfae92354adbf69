// The whole game flow on the real scenes at network latencies from a tenth of a
// second to five, as phones meet them: consent at start-up, the menu, the
// garage, the level list, a level driven to its win with pauses and a return
// from the background on the way, the next level, a failure, a restart, the
// main menu and the settings. After every frame no banner on screen may cover
// a control or a label, and, with the game held under ads as on a phone, no
// frame that starts under a full-screen ad or the consent form moves game time.
// A slow network lands loads at any moment of that flow, which is what finds a
// banner that comes back after its screen hid it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/world.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/ad_overlap.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/scene_paths.hpp"
#include "session/game_session.hpp"
#include "support/shipped_session.hpp"

namespace convoy::testing {
namespace {

constexpr double kStep = 1.0 / 60.0;
/// A player reads a full-screen ad for a couple of seconds, then closes it.
constexpr double kAdReadSeconds = 2.0;

class FlowAtLatency {
public:
    explicit FlowAtLatency(double latency) : session_(options()), runner_(script_, session_) {
        session_.setHoldUnderAds(true);
        command({"adnet", "latency", fmt::format("{}", latency)});
        command({"adnet", "consent", "required"});
    }

    /// Every problem seen, each once.
    const std::vector<std::string>& problems() const { return problems_; }
    int fullScreenAdsSeen() const { return adsSeen_; }
    double heldSeconds() const { return heldSeconds_; }

    void play() {
        command({"load", "0"});
        frameUntil([&] { return scene() == 1; }, 60.0, "the start-up hands over to the menu");
        frames(6.0);
        press("START");
        frames(3.0);
        press("SELECTIONBUTTON");
        frames(1.0);
        press("0");
        frameUntil([&] { return scene() == 2; }, 30.0, "the level list opens the gameplay scene");
        frames(1.0);
        command({"drive"});
        frameUntil([&] { return active("TRUCK_CONTROLER.gas"); }, 60.0, "the driving controls come on");
        frames(1.0);
        press("PAUSEGAME");
        frames(0.3);  // shorter than a slow network's load: the rectangle is still loading
        press("RESUMEGAME");
        frames(4.0);
        press("PAUSEGAME");
        frames(6.0);
        press("RESUMEGAME");
        command({"background"});
        for (int i = 0; i < 4; ++i) command({"hold", "0.25"});
        command({"foreground"});
        frameUntil([&] { return active("GameManager.WIN_Panel"); }, 400.0, "level 0 is won");
        frames(3.0);
        press("NEXTLEVEL");
        frameUntil([&] { return scene() == 2 && active("GameManager"); }, 30.0, "the next level opens");
        frames(2.0);
        command({"drive"});
        frames(20.0);
        command({"call", "GameManager.FAILED"});
        frames(3.0);
        press("RESTARTGAME");
        frames(5.0);
        press("PAUSEGAME");
        frames(1.0);
        press("MAINMENU");
        frameUntil([&] { return scene() == 1; }, 30.0, "the main menu opens");
        frames(3.0);
        press("OPENSETTINGS");
        frames(1.0);
        press("CLOSESETTINGS");
        frames(3.0);
    }

private:
    static session::SessionOptions options() { return testing::shippedSessionOptions(); }

    int scene() { return session_.world().scenes().activeIndex(); }
    bool active(const std::string& path) {
        auto found = scenario::resolveObjectPath(session_.world(), path);
        return found && found.value->activeInHierarchy();
    }

    void problem(std::string line) {
        if (std::find(problems_.begin(), problems_.end(), line) == problems_.end())
            problems_.push_back(std::move(line));
    }

    bool command(std::vector<std::string> words) {
        const scenario::ScenarioCommand c{++line_, std::move(words)};
        if (runner_.runOne(c)) return true;
        problem(fmt::format("'{}' could not be done: {}", c.text(), runner_.result().failures.back()));
        return false;
    }

    // A player closes what covers the game before pressing anything below it.
    void press(const std::string& word) {
        if (session_.adNetwork().showingKind()) command({"ad", "close"});
        frame();
        command({"press", word});
    }

    void frame() {
        const bool covered = session_.coveredByAds();
        const double before = session_.world().time().time();
        session_.frame(kStep);
        if (covered) {
            heldSeconds_ += kStep;
            if (session_.world().time().time() != before)
                problem("game time moved in a frame under a full-screen ad or the consent form");
        }
        for (auto& line : overlaps_.check(session_.world(), banners())) problem("ad overlap: " + line);
        // The player reads the ad, then closes it.
        if (session_.adNetwork().showingKind()) {
            if (!adShownAt_) {
                adShownAt_ = session_.adNetwork().now();
                ++adsSeen_;
            }
            if (session_.adNetwork().now() - *adShownAt_ >= kAdReadSeconds) command({"ad", "close"});
        } else {
            adShownAt_.reset();
        }
    }
    void frames(double seconds) {
        for (long i = std::lround(seconds / kStep); i > 0; --i) frame();
    }
    void frameUntil(const std::function<bool()>& done, double limit, const char* what) {
        for (double waited = 0.0; !done(); waited += kStep) {
            if (waited >= limit) return problem(fmt::format("{} within {} s: it did not", what, limit));
            frame();
        }
    }

    std::vector<scenario::ShownBanner> banners() {
        std::vector<scenario::ShownBanner> shown;
        for (const auto& b : session_.adNetwork().banners())
            if (b.onScreen) shown.push_back({b.size, b.position});
        return shown;
    }

    session::GameSession session_;
    scenario::ScenarioScript script_;
    scenario::ScenarioRunner runner_;
    scenario::AdOverlapCheck overlaps_;
    std::vector<std::string> problems_;
    std::optional<double> adShownAt_;
    int adsSeen_ = 0;
    double heldSeconds_ = 0.0;
    int line_ = 0;
};

class AdLatencySweep : public ::testing::TestWithParam<double> {};

TEST_P(AdLatencySweep, NoBannerCoversAControlAndNoGameTimePassesUnderAFullScreenAd) {
    FlowAtLatency flow(GetParam());
    flow.play();
    EXPECT_TRUE(flow.problems().empty()) << "at " << GetParam() << " s:\n"
                                         << fmt::format("{}", fmt::join(flow.problems(), "\n"));
    // The flow meets full-screen ads and the consent form, or it proves nothing about them.
    EXPECT_GE(flow.fullScreenAdsSeen(), 2);
    EXPECT_GE(flow.heldSeconds(), sim::SimulatedConsent::kAnswerDelay);
}

INSTANTIATE_TEST_SUITE_P(Network, AdLatencySweep, ::testing::Values(0.1, 0.5, 1.0, 2.0, 3.5, 5.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return fmt::format("Latency{}ms", std::lround(info.param * 1000.0));
                         });

}  // namespace
}  // namespace convoy::testing
