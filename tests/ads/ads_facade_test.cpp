// The facade as screens use it: safe at any moment of the run. Without a live
// ad manager, before initialisation, under the low-end cut-off and after a
// refused consent, every operation does nothing and every check is false.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/ads_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdOp;
using ads::AdsManager;
using Requirement = sim::SimulatedConsent::Requirement;
using Answer = sim::SimulatedConsent::Answer;

// Puts a fresh AdsWorld into one of four states without usable ads, then calls each AdOp through
// the facade and looks for side effects in the simulated network, the call log and the error
// count. Each InertCase supplies a set-up function that reaches its state by the real scene loads
// and asserts on the way that it got there. The last test is the counterpart: after a full
// start-up the same facade must report loaded ads and put one on screen.
struct InertCase {
    std::string name;
    std::function<void(AdsWorld&)> setUp;  // leaves the world in the state under test
};

std::ostream& operator<<(std::ostream& os, const InertCase& c) {
    return os << c.name;
}

class InertFacade : public ::testing::TestWithParam<InertCase> {};

TEST_P(InertFacade, EveryOperationDoesNothingAndEveryCheckIsFalse) {
    AdsWorld w;
    GetParam().setUp(w);
    // The baseline is taken after the set-up, so calls recorded while reaching the state do not
    // count.
    const auto logged = w.adCalls.size();
    // The second round comes after time has passed, so it also catches an operation that behaves
    // differently once an earlier call has had frames to act on. The two runs add up to 0.8 s.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < ads::kAdOpCount; ++i) {
            // The cast relies on AdOp values running from 0 to kAdOpCount - 1 without gaps.
            const auto op = static_cast<AdOp>(i);
            EXPECT_FALSE(w.facade.call(op)) << ads::adOpName(op);
        }
        w.run(0.4);  // less than the consent form's second, in all
    }
    EXPECT_EQ(w.adCalls.size(), logged + 2 * ads::kAdOpCount) << "every call is still recorded";
    EXPECT_TRUE(w.adnet.requests().empty());
    EXPECT_EQ(w.adnet.liveAds(sim::AdKind::Banner), 0);
    EXPECT_FALSE(w.adnet.showingKind().has_value());
    EXPECT_EQ(w.log.errorCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, InertFacade,
    ::testing::Values(InertCase{"NoAdManager",
                                [](AdsWorld& w) {
                                    // Going straight to scene 1 skips scene 0, where the ad
                                    // manager comes from, so there is no instance to forward to.
                                    w.world.scenes().loadNow(1);
                                    w.frames(2);
                                    ASSERT_EQ(w.runState.instance.tryGet(), nullptr);
                                }},
                      InertCase{"BeforeInitialisation",
                                [](AdsWorld& w) {
                                    w.consent.setRequirement(Requirement::Required);
                                    ASSERT_TRUE(w.world.scenes().loadNow(0));
                                    // Stops while the form waits for its answer, the point where
                                    // consent is still open and initialisation has not completed.
                                    ASSERT_TRUE(w.runUntil([&] { return w.consent.formOnScreen(); }));
                                    ASSERT_FALSE(w.initialised());
                                    w.consent.setLatency(60.0);  // nothing moves on while the test runs
                                }},
                      InertCase{"LowEndCutOff",
                                [](AdsWorld& w) {
                                    // 900 MB is below the manager's 1024 MB limit, but the cut-off
                                    // also needs the switch on the next line.
                                    w.app.setSystemMemoryMB(900);
                                    w.wiring.stopShowingAdsOnLowEndDevices = true;
                                    ASSERT_TRUE(w.boot());
                                }},
                      InertCase{"ConsentRefused",
                                [](AdsWorld& w) {
                                    w.consent.setRequirement(Requirement::Required);
                                    w.consent.setAnswer(Answer::Refuse);
                                    // Booting still succeeds after a refusal, because start-up
                                    // hands off to the next scene without ads.
                                    ASSERT_TRUE(w.boot());
                                }}),
    [](const ::testing::TestParamInfo<InertCase>& info) { return info.param.name; });

TEST(Facade, ForwardsToTheLiveAdManagerOnceInitialised) {
    AdsWorld w;
    ASSERT_TRUE(w.bootInitialised());
    // The first loads are spread over 3 s after initialisation; 4 s leaves the last ones time to
    // be answered.
    w.run(4.0);
    EXPECT_TRUE(w.facade.checkIfAdsInterIsLoaded());
    EXPECT_TRUE(w.facade.CheckIfAdsStaticInterIsLoaded());
    EXPECT_TRUE(w.facade.checkIfAdsRewardVidAdIsLoaded());
    EXPECT_TRUE(w.facade.CheckIfAdsRewardInterAdIsLoaded());
    EXPECT_TRUE(w.facade.IsAppOpenAdAvailable());
    w.facade.ShowAdsStaticInterstitial();
    w.frames(2);
    // The ordinary interstitial is loaded too and is of the same kind, so only the ad unit shows
    // that the right one was picked.
    EXPECT_EQ(w.adnet.showingAdUnit(), "unit/static-interstitial");
}

}  // namespace
}  // namespace convoy::testing
