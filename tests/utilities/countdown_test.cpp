// The countdown display: counting down in scaled 32-bit time, a single expiry
// through the gameplay controller, and the minutes:seconds text.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "game/flow/game_manager.hpp"
#include "game/utilities/countdown_display.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

// A gameplay controller that can fail a level, and a countdown with its label.
class Countdown {
public:
    explicit Countdown(float start) {
        engine::Object& controller = game.world.createObject("GameManager");
        controller.setActive(false);  // only its FAILED is used; its own start needs a whole level
        failedPanel = &game.world.createObject("FAILED_Panel", &controller);
        failedPanel->setActive(false);
        auto& manager = controller.addComponent<game::GameManager>();
        manager.FAILED_Panel = failedPanel;
        game.runState._INSTANCE = &manager;

        engine::Object& clock = game.world.createObject("Timer");
        label = &clock.addComponent<engine::TextLabel>();
        countdown = &clock.addComponent<game::timd>();
        countdown->timevalue = start;
        countdown->timertext = label;
    }

    std::size_t failures() const { return game.log.count("Failed"); }

    GameWorld game;
    engine::Object* failedPanel = nullptr;
    engine::TextLabel* label = nullptr;
    game::timd* countdown = nullptr;
};

// ---------------------------------------------------------------------------

struct CountCase {
    std::string name;
    float start;
    double timeScale;
    std::vector<double> frames;  // unscaled seconds
    std::string text;            // after the last frame
    float value;                 // timevalue after the last frame
    float tolerance;             // 0: exact
    std::size_t failures;
};

class CountdownRun : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountdownRun, ShowsAndStoresTheRemainingTime) {
    const CountCase& c = GetParam();
    Countdown clock(c.start);
    clock.game.world.time().setTimeScale(c.timeScale);
    for (double frame : c.frames) clock.game.frames(1, frame);
    EXPECT_EQ(clock.label->getText(), c.text);
    EXPECT_NEAR(clock.countdown->timevalue, c.value, c.tolerance);
    EXPECT_EQ(clock.failures(), c.failures);
    EXPECT_EQ(clock.failedPanel->activeSelf(), c.failures > 0);
}

const double kSixtieth = 1.0 / 60.0;
std::vector<double> sixtieths(int n) {
    return std::vector<double>(static_cast<std::size_t>(n), kSixtieth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountdownRun,
    ::testing::Values(
        // The first frame subtracts before it shows anything.
        CountCase{"NinetySecondsFirstFrame",
                  90.0f,
                  1.0,
                  {kSixtieth},
                  "01:29",
                  90.0f - static_cast<float>(kSixtieth),
                  0.0f,
                  0},
        // The expiring frame stores the negative value it computed.
        CountCase{"ExpiringFrameStoresBelowZero", 0.01f, 1.0, {0.02}, "00:00", 0.01f - 0.02f, 0.0f, 1},
        CountCase{"ZeroFromTheFrameAfterExpiry", 0.01f, 1.0, {0.02, 0.02, 0.02}, "00:00", 0.0f, 0.0f, 1},
        CountCase{"LandingExactlyOnZeroNeverFails", 1.0f, 1.0, {0.5, 0.5}, "00:00", 0.0f, 0.0f, 0},
        CountCase{"StaysAtZeroAfterLanding", 1.0f, 1.0, {0.5, 0.5, 0.5, 0.5}, "00:00", 0.0f, 0.0f, 0},
        CountCase{"StartAtZeroNeverFails", 0.0f, 1.0, sixtieths(5), "00:00", 0.0f, 0.0f, 0},
        CountCase{"NegativeStartNeverFails", -5.0f, 1.0, sixtieths(5), "00:00", 0.0f, 0.0f, 0},
        // Counted in 32 bits: each frame may round by half a unit in the last place
        // (about 4e-6 s here), so a minute of frames drifts by up to 3600 of those.
        CountCase{"AMinuteOfFrames", 125.5f, 1.0, sixtieths(3600), "01:05", 65.5f, 0.02f, 0},
        // A frame's delta is a 32-bit value too: a limit of exactly one such frame lands
        // on 0 and never expires (in double it would leave a sliver and then fail).
        CountCase{"OneFrameLimitLandsOnZero", static_cast<float>(kSixtieth), 1.0, sixtieths(3), "00:00", 0.0f,
                  0.0f, 0},
        // Pausing slows the countdown to one five-hundredth; a stopped game holds it.
        CountCase{"PausedRunsAtAFiveHundredth", 10.0f, 0.002, sixtieths(600), "00:09", 9.98f, 5e-4f, 0},
        CountCase{"TimeScaleZeroHolds", 10.0f, 0.0, sixtieths(600), "00:10", 10.0f, 0.0f, 0}),
    [](const auto& info) { return info.param.name; });

TEST(CountdownExpiry, FailsTheLevelOnceAndKeepsShowingZero) {
    Countdown clock(0.5f);
    clock.game.frames(29);
    EXPECT_EQ(clock.failures(), 0u);
    EXPECT_EQ(clock.label->getText(), "00:00");

    clock.game.frames(2);  // crosses zero
    EXPECT_EQ(clock.failures(), 1u);
    EXPECT_EQ(clock.game.world.time().timeScale(), 0.0);

    // Even with time running again, a spent countdown never expires a second time.
    clock.game.world.time().setTimeScale(1.0);
    clock.game.frames(120);
    EXPECT_EQ(clock.failures(), 1u);
    EXPECT_EQ(clock.label->getText(), "00:00");
    EXPECT_EQ(clock.countdown->timevalue, 0.0f);
}

// ---------------------------------------------------------------------------
// The text for a given time, floored to whole minutes and seconds.

struct FormatCase {
    std::string name;
    float seconds;
    std::string text;
    std::size_t failures;
};

class CountdownText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CountdownText, ShowsMinutesAndSeconds) {
    const FormatCase& c = GetParam();
    Countdown clock(0.0f);
    clock.countdown->displaytime(c.seconds);
    EXPECT_EQ(clock.label->getText(), c.text);
    EXPECT_EQ(clock.failures(), c.failures);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountdownText,
    ::testing::Values(FormatCase{"TwoMinutesFive", 125.7f, "02:05", 0},
                      FormatCase{"SecondsFlooredNotRounded", 59.99f, "00:59", 0},
                      FormatCase{"JustUnderAMinute", std::nextafter(60.0f, 0.0f), "00:59", 0},
                      FormatCase{"Zero", 0.0f, "00:00", 0}, FormatCase{"UnderASecond", 0.999f, "00:00", 0},
                      FormatCase{"OneMinute", 60.0f, "01:00", 0},
                      FormatCase{"OneMinuteOne", 61.5f, "01:01", 0},
                      FormatCase{"JustUnderAnHour", 3599.9998f, "59:59", 0},
                      FormatCase{"HundredMinutesKeepAllDigits", 6000.0f, "100:00", 0},
                      FormatCase{"ThousandsOfMinutes", 600059.0f, "10000:59", 0},
                      FormatCase{"NegativeFailsAndShowsZero", -0.25f, "00:00", 1}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace convoy::testing
