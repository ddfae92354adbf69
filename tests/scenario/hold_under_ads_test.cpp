// The hold under ads (convoy-scenario --hold-under-ads): a frame while a
// full-screen ad or the consent form is on screen leaves the world standing, as
// a phone and the window leave it; without the option the world runs as it
// always has. Either way the ad manager hears the pause, the impression, the
// close and the resume when the SDK sends them, and its flags follow.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ads_manager.hpp"
#include "app_fixture.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"

namespace convoy::testing {
namespace {

using ::testing::IsEmpty;

class HoldUnderAds : public ScenarioFixture {
protected:
    ads::AdsManager& manager() {
        auto* m = ads::adsRunState(world()).instance.tryGet();
        if (!m) throw std::runtime_error("no ad manager");
        return *m;
    }
    double gameTime() { return world().time().time(); }
};

TEST_F(HoldUnderAds, AFullScreenAdHoldsGameTimeSequencesAndDeliveriesUntilItCloses) {
    for (const bool hold : {true, false}) {
        SCOPED_TRACE(hold ? "held" : "not held");
        restart();
        session->setHoldUnderAds(hold);
        ASSERT_THAT(run("boot\n"
                        "run 1\n"
                        "call Probe.Countdown\n"
                        "call AdsManager.showAdsInterstitial\n"
                        "expect showing interstitial true\n")
                        .failures,
                    IsEmpty());
        const double shownAt = gameTime();
        ASSERT_THAT(run("run 5\nexpect showing interstitial true\n").failures, IsEmpty());
        if (hold) {
            EXPECT_DOUBLE_EQ(gameTime(), shownAt) << "no frame of the game ran under the ad";
            EXPECT_THAT(run("expect no-log \"countdown ended\"").failures, IsEmpty());
        } else {
            EXPECT_NEAR(gameTime(), shownAt + 5.0, 1e-6);
            EXPECT_THAT(run("expect log \"countdown ended\"").failures, IsEmpty());
        }
        EXPECT_TRUE(manager().isAdAlreadyShowing) << "the impression reached the ad manager";
        EXPECT_TRUE(manager().wentToBackgroundState) << "and so did the pause";
        EXPECT_TRUE(world().applicationPaused());

        ASSERT_THAT(run("ad close\nframes 1\nexpect showing interstitial false\n").failures, IsEmpty());
        // Either way the ad manager ends where the Parts put it after a close.
        EXPECT_FALSE(manager().isAdAlreadyShowing);
        EXPECT_FALSE(manager().wentToBackgroundState);
        EXPECT_FALSE(world().applicationPaused());
        const auto units = session->adNetwork().units(sim::AdKind::Interstitial);
        EXPECT_EQ(std::count(units.begin(), units.end(), "unit/interstitial"), 2)
            << "a fresh interstitial is asked for after the close";
        if (hold) {
            EXPECT_NEAR(gameTime(), shownAt + 1.0 / 60.0, 1e-9) << "the game goes on at the close";
            EXPECT_THAT(run("run 1.1\nexpect log \"countdown ended\"").failures, IsEmpty());
        }
    }
}

// The consent form: the second the player takes to answer is not game time, and a
// boot whose form is held still ends when the answer comes.
TEST_F(HoldUnderAds, TheConsentFormHoldsTheStartUpUntilItIsAnswered) {
    double bootGameTime[2] = {0.0, 0.0};
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held" : "not held");
        restart();
        session->setHoldUnderAds(hold);
        ASSERT_THAT(run("adnet consent required\nboot\nexpect scene 1\n").failures, IsEmpty());
        EXPECT_EQ(session->consent().consentFormsShown(), 1);
        bootGameTime[hold ? 1 : 0] = gameTime();
    }
    EXPECT_NEAR(bootGameTime[0] - bootGameTime[1], sim::SimulatedConsent::kAnswerDelay, 1.5 / 60.0);
}

TEST_F(HoldUnderAds, AFormThePlayerAnswersLetsTheGameGoInTheNextFrame) {
    session->setHoldUnderAds(true);
    ASSERT_THAT(run("adnet consent required\n"
                    "adnet answer player\n"
                    "load 0\n"
                    "run 1\n"
                    "expect consent-form true\n")
                    .failures,
                IsEmpty());
    const double held = gameTime();
    ASSERT_THAT(run("run 30\nexpect consent-form true\nexpect scene 0\n").failures, IsEmpty());
    EXPECT_DOUBLE_EQ(gameTime(), held);
    ASSERT_THAT(run("consent accept\nexpect consent-form false\n").failures, IsEmpty())
        << "the answer takes the form off the screen at once";
    EXPECT_THAT(run("run 2\nexpect scene 1\nexpect log \"Mobile Ads initialization complete.\"").failures,
                IsEmpty());
}

}  // namespace
}  // namespace convoy::testing
