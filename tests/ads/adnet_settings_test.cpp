// The scenario words that set up the simulated network and consent SDK:
// each one changes what it names, and a wrong key or value is refused with a
// message naming it.

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/sim/adnet_settings.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"

namespace convoy::testing {
namespace {

using sim::applyAdnetSetting;
using sim::SimulatedAdNetwork;
using sim::SimulatedConsent;

// Feeds setting words to applyAdnetSetting and checks most of them by how the simulated ad network
// and consent SDK then behave. An accepted setting returns nullopt and a refused one returns a
// message. Sims holds one of each simulator; its load and update helpers start a request, advance
// that simulator's clock by hand and return what came back. Their result has three values: empty
// while no answer has arrived, otherwise true or false. Refusals run from a table, and accepted
// words are grouped into tests by what they affect.
struct Sims {
    SimulatedAdNetwork network;
    SimulatedConsent consent;
    std::optional<std::string> apply(std::string_view key, std::string_view value) {
        return applyAdnetSetting(network, consent, key, value);
    }
    /// Loads one interstitial and waits `wait` seconds; whether it filled, if it answered.
    std::optional<bool> load(double wait) {
        filled.reset();
        // The callback writes through this, so a request still unanswered when load returns can
        // set filled on a later advance. The Sims object must therefore stay in place while
        // requests are pending.
        network.loadInterstitial("u", {}, [this](auto ad, auto) { filled = ad != nullptr; });
        network.advance(wait);
        return filled;
    }
    /// Updates the consent information and waits `wait` seconds: true when it failed, if it answered.
    std::optional<bool> update(double wait) {
        failed.reset();
        consent.updateConsentInfo({},
                                  [this](std::optional<platform::FormError> e) { failed = e.has_value(); });
        consent.advance(wait);
        return failed;
    }
    std::optional<bool> filled;
    std::optional<bool> failed;
};

struct RefusedCase {
    std::string key;
    std::string value;
    std::string mentions;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) {
    return os << c.key << "=" << c.value;
}

class AdnetRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(AdnetRefused, NamesWhatIsWrong) {
    Sims s;
    const auto error = s.apply(GetParam().key, GetParam().value);
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(GetParam().mentions), std::string::npos) << *error;
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdnetRefused,
    ::testing::Values(RefusedCase{"fill", "1.5", "'1.5'"}, RefusedCase{"fill", "-0.1", "fill"},
                      RefusedCase{"fill", "half", "'half'"}, RefusedCase{"latency", "-1", "latency"},
                      RefusedCase{"latency", "0.2s", "'0.2s'"},
                      RefusedCase{"consent", "maybe",
                                  "required, not-required, stored, refused-earlier or ask-again"},
                      RefusedCase{"answer", "yes", "accept, refuse, error or player"},
                      RefusedCase{"update", "fail", "ok or error"},
                      RefusedCase{"init", "error", "ok or fail"},
                      RefusedCase{"speed", "1", "unknown setting 'speed'"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
        std::string name = info.param.key + "_" + std::to_string(info.index);
        return name;
    });

TEST(AdnetSettings, FillAndLatencyChangeTheLoads) {
    Sims s;
    EXPECT_EQ(s.apply("fill", "0"), std::nullopt);
    EXPECT_EQ(s.load(0.25), false);
    EXPECT_EQ(s.apply("fill", "1"), std::nullopt);
    EXPECT_EQ(s.apply("latency", "1"), std::nullopt);
    EXPECT_EQ(s.load(0.5), std::nullopt) << "not answered yet";
    // Brings the load's wait to 0.5 + 0.6 = 1.1 s, past the latency of 1. The consent SDK has its
    // own clock, so the update below still starts its wait from nothing.
    s.network.advance(0.6);
    EXPECT_EQ(s.update(0.5), std::nullopt) << "the consent update takes the latency too";
}

TEST(AdnetSettings, ConsentAnswerAndUpdateChangeTheConsentSdk) {
    Sims s;
    EXPECT_EQ(s.apply("consent", "stored"), std::nullopt);
    EXPECT_TRUE(s.consent.canRequestAds());
    EXPECT_EQ(s.apply("update", "error"), std::nullopt);
    EXPECT_EQ(s.update(0.5), true);
    EXPECT_EQ(s.apply("update", "ok"), std::nullopt);
    EXPECT_EQ(s.update(0.5), false);

    EXPECT_EQ(s.apply("consent", "not-required"), std::nullopt);
    s.update(0.5);
    EXPECT_EQ(s.consent.consentStatus(), platform::ConsentStatus::NotRequired);

    // A fresh pair is needed because s has already had consent stored, which would hide the effect
    // of a refusal.
    Sims r;
    EXPECT_EQ(r.apply("consent", "required"), std::nullopt);
    EXPECT_EQ(r.apply("answer", "refuse"), std::nullopt);
    r.update(0.5);
    r.consent.showConsentFormIfRequired({});
    // Time moves in two steps: the form has to come up before its answer can be given.
    r.consent.advance(0.5);
    r.consent.advance(1.0);
    // Counting the form shows that ads are barred by a refusal, not because no form was ever
    // shown.
    EXPECT_EQ(r.consent.consentFormsShown(), 1);
    EXPECT_FALSE(r.consent.canRequestAds());
}

TEST(AdnetSettings, InitChangesTheInitialisationAnswer) {
    Sims s;
    EXPECT_EQ(s.apply("init", "fail"), std::nullopt);
    // Starts empty so that a failed initialisation (false) differs from one that never answered,
    // which would not equal false below.
    std::optional<bool> status;
    s.network.initialize([&](auto st) { status = st.has_value(); });
    s.network.advance(1.0);
    EXPECT_EQ(status, false);
}

}  // namespace
}  // namespace convoy::testing
