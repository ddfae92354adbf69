// No ad request of any kind reaches the network before consent allows it, and
// none at all in a run where it never does, whatever the screens ask for. The
// proof is the simulated network's request log.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ads_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdOp;
using Requirement = sim::SimulatedConsent::Requirement;
using Answer = sim::SimulatedConsent::Answer;

/// Everything a run can throw at the ad manager: every facade operation, the
/// player leaving and coming back, and the scenes changing.
void pester(AdsWorld& w, double seconds) {
    for (double t = 0; t < seconds; t += 0.5) {
        for (int i = 0; i < ads::kAdOpCount; ++i) w.facade.call(static_cast<AdOp>(i));
        w.background();
        w.foreground();
        w.run(0.5);
    }
    w.world.scenes().loadScene(2);
    w.run(1.0);
    for (int i = 0; i < ads::kAdOpCount; ++i) w.facade.call(static_cast<AdOp>(i));
    w.run(5.0);
}

struct NoConsentCase {
    std::string name;
    Requirement requirement;
    Answer answer;
    bool updateFails;
    bool askAgain;  // consent was stored, but the update asks for it again
};

std::ostream& operator<<(std::ostream& os, const NoConsentCase& c) {
    return os << c.name;
}

class RunWithoutConsent : public ::testing::TestWithParam<NoConsentCase> {};

TEST_P(RunWithoutConsent, SendsNoRequestOfAnyKind) {
    const NoConsentCase& c = GetParam();
    AdsWorld w;
    w.consent.setRequirement(c.requirement);
    if (c.askAgain) {
        w.consent.storeConsent();
        w.consent.requireConsentAgain();
    }
    w.consent.setAnswer(c.answer);
    w.consent.setUpdateFails(c.updateFails);
    ASSERT_TRUE(w.boot());
    pester(w, 10.0);

    EXPECT_FALSE(w.consent.canRequestAds());
    EXPECT_TRUE(w.adnet.requests().empty())
        << w.adnet.requests().size() << " requests, the first for " << w.adnet.requests().front().adUnitId;
    EXPECT_EQ(w.adnet.liveAds(sim::AdKind::Banner), 0);
    EXPECT_EQ(w.world.scenes().loadsCompleted(), 3u) << "launch, one hand-off, the scene load of the test";
}

INSTANTIATE_TEST_SUITE_P(
    Ads, RunWithoutConsent,
    ::testing::Values(NoConsentCase{"Refused", Requirement::Required, Answer::Refuse, false, false},
                      NoConsentCase{"FormFailed", Requirement::Required, Answer::Error, false, false},
                      NoConsentCase{"UpdateFailed", Requirement::Required, Answer::Accept, true, false},
                      // Initialisation starts on the stored consent, then the update withdraws it.
                      NoConsentCase{"StoredConsentAskedAgainAndRefused", Requirement::Required,
                                    Answer::Refuse, false, true}),
    [](const ::testing::TestParamInfo<NoConsentCase>& info) { return info.param.name; });

TEST(Privacy, NoRequestIsSentBeforeThePlayerAccepts) {
    AdsWorld w;
    w.consent.setRequirement(Requirement::Required);
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    // Screens call the facade while the consent form is up.
    ASSERT_TRUE(w.runUntil([&] { return w.consent.formOnScreen(); }));
    for (int i = 0; i < ads::kAdOpCount; ++i) w.facade.call(static_cast<AdOp>(i));
    ASSERT_TRUE(w.runUntil([&] { return w.consent.canRequestAds(); }));
    const double acceptedAt = w.adnet.now();
    ASSERT_TRUE(w.runUntil([&] { return w.world.scenes().activeIndex() == 1; }));
    pester(w, 5.0);

    ASSERT_FALSE(w.adnet.requests().empty());
    for (const auto& r : w.adnet.requests()) {
        EXPECT_GE(r.time, acceptedAt) << sim::adKindName(r.kind) << " " << r.adUnitId;
    }
}

TEST(Privacy, ConsentResetDuringTheRunStopsEveryFurtherRequest) {
    AdsWorld w;
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    ASSERT_FALSE(w.adnet.requests().empty());
    w.consent.resetConsent();
    const auto sent = w.adnet.requests().size();
    pester(w, 5.0);
    EXPECT_EQ(w.adnet.requests().size(), sent);
}

}  // namespace
}  // namespace convoy::testing
