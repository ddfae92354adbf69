// The consent manager on the simulated consent SDK: one completion per
// gathering, with the error's message when the update or the form failed,
// and the form only when the SDK requires one.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/consent_manager.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

using ads::ConsentManager;
using platform::ConsentStatus;
using Requirement = sim::SimulatedConsent::Requirement;
using Answer = sim::SimulatedConsent::Answer;

// The consent SDK ahead of the world, which it must outlive.
struct ConsentSim {
    sim::SimulatedConsent consent;
};

// The order of the bases matters: they are constructed left to right and destroyed in reverse, so
// the SDK exists before the world and is still there while the world is torn down.
class ConsentWorld : public ConsentSim, public GameWorld {
public:
    // The SDK is registered and connected before the component is added, so the manager can find
    // it from the start. The pause handler captures this, so the object must stay where it was
    // built.
    ConsentWorld() {
        world.services().provide<platform::ConsentSdk>(consent);
        consent.connect(world.mainThread());
        consent.setApplicationPauseHandler([this](bool paused) { world.setApplicationPaused(paused); });
        manager = &world.createObject("ConsentManager").addComponent<ConsentManager>();
    }
    // Moves the SDK's clock and the game's by the same step, so that times in the tests hold for
    // both.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            consent.advance(kFrame);
            world.tick(kFrame);
        }
    }
    // Rounds to the nearest frame; plain truncation could lose one when the division lands just
    // below a whole number.
    void run(double seconds) { frames(static_cast<int>(std::llround(seconds / kFrame))); }

    ConsentManager* manager = nullptr;
    std::vector<std::optional<std::string>> completions;
    // Appends instead of overwriting, so a second completion shows up as a second entry. An entry
    // without a value means that no error was reported.
    ConsentManager::OnComplete record() {
        return [this](std::optional<std::string> error) { completions.push_back(std::move(error)); };
    }
};

struct GatherCase {
    std::string name;
    Requirement requirement;
    bool stored;
    bool updateFails;
    Answer answer;
    std::optional<std::string> completion;
    // Counts forms the SDK was asked to show, including one that ended in an error.
    int forms;
    bool canRequestAds;
    ConsentStatus status;
};

std::ostream& operator<<(std::ostream& os, const GatherCase& c) {
    return os << c.name;
}

class GatherConsent : public ::testing::TestWithParam<GatherCase> {};

TEST_P(GatherConsent, CompletesOnceWithTheErrorMessageOrNone) {
    const GatherCase& c = GetParam();
    ConsentWorld w;
    w.consent.setRequirement(c.requirement);
    if (c.stored) w.consent.storeConsent();
    w.consent.setUpdateFails(c.updateFails);
    w.consent.setAnswer(c.answer);

    w.manager->GatherConsent(w.record());
    EXPECT_TRUE(w.completions.empty()) << "nothing answers inside the call";
    // Long enough for the slowest path: the form opens at 0.4 s and is answered a second later, at
    // about 1.4 s. The remainder would reveal a late second completion.
    w.run(3.0);

    ASSERT_EQ(w.completions.size(), 1u);
    EXPECT_EQ(w.completions.front(), c.completion);
    EXPECT_EQ(w.consent.consentFormsShown(), c.forms);
    EXPECT_EQ(w.manager->CanRequestAds(), c.canRequestAds);
    EXPECT_EQ(w.consent.consentStatus(), c.status);
    // Whatever the outcome, no form may stay open and the game may not stay paused.
    EXPECT_FALSE(w.consent.formOnScreen());
    EXPECT_FALSE(w.world.applicationPaused());
}

// A completion without a message does not mean consent: FormRefused reports no error, yet ads may
// not be requested, so callers must also ask CanRequestAds(). Stored is set to refuse, which has
// no effect because no form opens.
INSTANTIATE_TEST_SUITE_P(
    Ads, GatherConsent,
    ::testing::Values(GatherCase{"NotRequired", Requirement::NotRequired, false, false, Answer::Accept,
                                 std::nullopt, 0, true, ConsentStatus::NotRequired},
                      GatherCase{"Stored", Requirement::Required, true, false, Answer::Refuse, std::nullopt,
                                 0, true, ConsentStatus::Obtained},
                      GatherCase{"UpdateFails", Requirement::Required, false, true, Answer::Accept,
                                 "Consent information update failed: no network connection.", 0, false,
                                 ConsentStatus::Unknown},
                      GatherCase{"FormAccepted", Requirement::Required, false, false, Answer::Accept,
                                 std::nullopt, 1, true, ConsentStatus::Obtained},
                      GatherCase{"FormRefused", Requirement::Required, false, false, Answer::Refuse,
                                 std::nullopt, 1, false, ConsentStatus::Required},
                      GatherCase{"FormFails", Requirement::Required, false, false, Answer::Error,
                                 "The consent form could not be shown.", 1, false, ConsentStatus::Required}),
    [](const ::testing::TestParamInfo<GatherCase>& info) { return info.param.name; });

TEST(ConsentManagerForm, CompletesOnlyAfterTheFormIsDismissedAndPausesTheGameMeanwhile) {
    ConsentWorld w;
    w.consent.setRequirement(Requirement::Required);
    w.manager->GatherConsent(w.record());
    w.run(0.5);  // the update at 0.2 s, the form open at 0.4 s
    ASSERT_TRUE(w.consent.formOnScreen());
    EXPECT_TRUE(w.world.applicationPaused());
    EXPECT_TRUE(w.completions.empty());
    // Now at 1.3 s, just short of the answer due at 1.4 s; the next run goes on to 1.5 s, just
    // past it.
    w.run(0.8);
    EXPECT_TRUE(w.completions.empty()) << "the player answers a second after the form opens";
    w.run(0.2);
    EXPECT_EQ(w.completions.size(), 1u);
    EXPECT_FALSE(w.world.applicationPaused());
}

TEST(ConsentManagerForm, PrivacyOptionsFormCompletesWhenDismissedAndAcceptsNoCallback) {
    ConsentWorld w;
    w.consent.storeConsent();
    w.manager->ShowPrivacyOptionsForm(w.record());
    // An empty callback must not stop the form: two forms are shown below, but only the first call
    // leaves a completion.
    w.manager->ShowPrivacyOptionsForm({});
    w.run(2.0);
    EXPECT_EQ(w.consent.privacyFormsShown(), 2);
    ASSERT_EQ(w.completions.size(), 1u);
    EXPECT_EQ(w.completions.front(), std::nullopt);

    w.consent.setAnswer(Answer::Refuse);
    w.manager->ShowPrivacyOptionsForm(w.record());
    w.run(2.0);
    EXPECT_FALSE(w.manager->CanRequestAds()) << "refusing there withdraws the consent";
}

TEST(ConsentManagerForm, ResetForgetsTheStoredConsent) {
    ConsentWorld w;
    w.consent.storeConsent();
    ASSERT_TRUE(w.manager->CanRequestAds());
    w.manager->ResetConsentInformation();
    EXPECT_EQ(w.consent.resets(), 1);
    EXPECT_FALSE(w.manager->CanRequestAds());
    // Unknown, not Required: whether consent is needed is open again until the next gathering.
    EXPECT_EQ(w.consent.consentStatus(), ConsentStatus::Unknown);
}

TEST(ConsentManagerForm, WithoutAConsentSdkNoAdsMayBeRequestedAndGatheringReportsWhy) {
    // A plain GameWorld, in which this test registers no consent SDK.
    GameWorld w;
    auto& manager = w.world.createObject("ConsentManager").addComponent<ConsentManager>();
    EXPECT_FALSE(manager.CanRequestAds());
    std::vector<std::optional<std::string>> completions;
    manager.GatherConsent([&](std::optional<std::string> error) { completions.push_back(error); });
    // No frame has run, so the completion came inside the call, unlike with an SDK, where it comes
    // in a later frame.
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions.front(), "This device has no consent service.");
}

}  // namespace
}  // namespace convoy::testing
