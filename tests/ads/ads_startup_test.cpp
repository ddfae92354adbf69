// The start-up of the ad manager: how each device and consent situation ends
// (hand-off, with or without ads), the order of initialisation and consent,
// the first loads, and the one-instance rule.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ads_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdsManager;
using engine::LogLevel;
using sim::AdKind;
using Requirement = sim::SimulatedConsent::Requirement;
using Answer = sim::SimulatedConsent::Answer;

// Plays the start-up scene against the simulated consent SDK and ad network and checks how each
// situation ends. A StartUpCase holds the inputs and the expected counts, state and log lines; its
// defaults describe a plain successful run, so a table row names mostly what differs from that.
// The parameterised test boots a case, lets remaining work settle and then counts. The single
// tests after it stop part-way, or add a second manager or another scene load, to check order,
// timing and lifetime that an end state cannot show.
struct StartUpCase {
    std::string name;
    int memoryMB = 4096;
    bool stopOnLowEnd = false;
    Requirement requirement = Requirement::NotRequired;
    bool stored = false;
    Answer answer = Answer::Accept;
    bool updateFails = false;
    bool initOk = true;
    double consentLatency = sim::SimulatedConsent::kDefaultLatency;
    // Expected
    int initCalls = 1;
    int consentForms = 0;
    // Whether ads end up usable. This is separate from the hand-off, which is expected in every
    // case.
    bool initialised = true;
    std::vector<std::pair<LogLevel, std::string>> lines;  // in this order, among others
};

std::ostream& operator<<(std::ostream& os, const StartUpCase& c) {
    return os << c.name;
}

class StartUpEnds : public ::testing::TestWithParam<StartUpCase> {};

TEST_P(StartUpEnds, HandsOffOnceAndInitialisesOnlyWhenAllowed) {
    const StartUpCase& c = GetParam();
    AdsWorld w;
    // All inputs are set before booting, because start-up reads the memory and the stored consent
    // as soon as scene 0 runs.
    w.app.setSystemMemoryMB(c.memoryMB);
    w.wiring.stopShowingAdsOnLowEndDevices = c.stopOnLowEnd;
    w.consent.setRequirement(c.requirement);
    if (c.stored) w.consent.storeConsent();
    w.consent.setAnswer(c.answer);
    w.consent.setUpdateFails(c.updateFails);
    w.adnet.setInitSucceeds(c.initOk);
    w.consent.setLatency(c.consentLatency);

    ASSERT_TRUE(w.boot()) << "the start-up scene never handed off";
    // The extra 5 s outlast the longest first-load delay of 3 s, so a second hand-off, a repeated
    // initialisation or an unwanted ad request would still be counted below.
    w.run(5.0);  // whatever is still under way after the hand-off

    EXPECT_EQ(w.world.scenes().activeIndex(), 1);
    EXPECT_EQ(w.world.scenes().loadsCompleted(), 2u) << "launch plus exactly one hand-off";
    EXPECT_EQ(w.adnet.initializeCalls(), c.initCalls);
    EXPECT_EQ(w.consent.consentFormsShown(), c.consentForms);
    EXPECT_EQ(w.initialised(), c.initialised);
    EXPECT_FALSE(w.consent.formOnScreen());
    if (!c.initialised) {
        EXPECT_TRUE(w.adnet.requests().empty()) << "an ad request in a run without ads";
    }

    // Index of the first log line not yet used. Each expected line is searched for from here on,
    // so other lines may lie between, but the order must hold. Two equal expected lines also need
    // two separate log lines: if the first matches at index 4, the next search starts at 5.
    std::size_t from = 0;
    const auto& lines = w.log.lines();
    for (const auto& [level, text] : c.lines) {
        auto it = std::find_if(
            lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end(),
            [&](const engine::LogCapture::Line& l) { return l.level == level && l.text == text; });
        // Has to stop the test on a miss, since the position is computed from the iterator next.
        ASSERT_NE(it, lines.end()) << "missing (in order): " << text;
        from = static_cast<std::size_t>(it - lines.begin()) + 1;
    }
}

const LogLevel I = LogLevel::Info;
const LogLevel E = LogLevel::Error;

// The rows differ mainly in which answer comes first. With stored consent and failing
// initialisation, the default consent latency of 0.2 s ends the consent step before initialisation
// answers at 0.5 s, so one failure is final and initCalls is 1. With a latency of 1.0 s the
// failure at 0.5 s comes first, the end of the consent step tries again, and initCalls is 2.
// LowEndCutOff requires consent yet expects no form, because the memory check comes before any
// consent work. A failed update blocks ads only when no consent is stored.
INSTANTIATE_TEST_SUITE_P(
    Ads, StartUpEnds,
    ::testing::Values(
        StartUpCase{.name = "LowEndCutOff",
                    .memoryMB = 512,
                    .stopOnLowEnd = true,
                    .requirement = Requirement::Required,
                    .initCalls = 0,
                    .initialised = false,
                    .lines = {}},
        StartUpCase{.name = "ExactlyOneGigabyteIsNotLowEnd",
                    .memoryMB = 1024,
                    .stopOnLowEnd = true,
                    .lines = {{I, "Mobile Ads consent updated: NotRequired"},
                              {I, "Mobile Ads initialization complete."}}},
        StartUpCase{.name = "LowMemorySwitchClear",
                    .memoryMB = 512,
                    .lines = {{I, "Mobile Ads consent updated: NotRequired"},
                              {I, "Mobile Ads initialization complete."}}},
        StartUpCase{.name = "ConsentNotRequired",
                    .lines = {{I, "Mobile Ads consent updated: NotRequired"},
                              {I, "Mobile Ads initialization complete."}}},
        StartUpCase{.name = "ConsentAccepted",
                    .requirement = Requirement::Required,
                    .consentForms = 1,
                    .lines = {{I, "Mobile Ads consent updated: Obtained"},
                              {I, "Mobile Ads initialization complete."}}},
        StartUpCase{.name = "ConsentRefused",
                    .requirement = Requirement::Required,
                    .answer = Answer::Refuse,
                    .initCalls = 0,
                    .consentForms = 1,
                    .initialised = false,
                    .lines = {{I, "Mobile Ads consent updated: Required"}}},
        StartUpCase{
            .name = "ConsentFormFails",
            .requirement = Requirement::Required,
            .answer = Answer::Error,
            .initCalls = 0,
            .consentForms = 1,
            .initialised = false,
            .lines = {{E, "Failed to gather consent with error: The consent form could not be shown."}}},
        StartUpCase{.name = "UpdateFailsNothingStored",
                    .requirement = Requirement::Required,
                    .updateFails = true,
                    .initCalls = 0,
                    .initialised = false,
                    .lines = {{E,
                               "Failed to gather consent with error: Consent information update failed: no "
                               "network connection."}}},
        StartUpCase{.name = "UpdateFailsConsentStored",
                    .stored = true,
                    .updateFails = true,
                    .lines = {{E,
                               "Failed to gather consent with error: Consent information update failed: no "
                               "network connection."},
                              {I, "Mobile Ads initialization complete."}}},
        StartUpCase{.name = "ConsentStored",
                    .stored = true,
                    .lines = {{I, "Mobile Ads consent updated: Obtained"},
                              {I, "Mobile Ads initialization complete."}}},
        StartUpCase{.name = "InitialisationFailsAfterConsent",
                    .initOk = false,
                    .initialised = false,
                    .lines = {{I, "Mobile Ads consent updated: NotRequired"},
                              {E, "Mobile Ads initialization failed."}}},
        StartUpCase{
            .name = "InitialisationFailsWithConsentStored",
            .stored = true,
            .initOk = false,
            .initialised = false,
            .lines = {{I, "Mobile Ads consent updated: Obtained"}, {E, "Mobile Ads initialization failed."}}},
        // Stored consent starts initialisation before the update; a failure that
        // comes before the consent step ends is retried when it ends, and only the
        // second failure lets the run go on without ads.
        StartUpCase{.name = "InitialisationFailsBeforeASlowConsentUpdate",
                    .stored = true,
                    .initOk = false,
                    .consentLatency = 1.0,
                    .initCalls = 2,
                    .initialised = false,
                    .lines = {{E, "Mobile Ads initialization failed."},
                              {I, "Mobile Ads consent updated: Obtained"},
                              {E, "Mobile Ads initialization failed."}}}),
    [](const ::testing::TestParamInfo<StartUpCase>& info) { return info.param.name; });

TEST(AdsStartUp, LowEndCutOffHandsOffInTheFirstFrameAndLeavesTheSdkAlone) {
    AdsWorld w;
    // One megabyte under the limit. Together with the 1024 MB row of the table this fixes the
    // boundary: below 1024 is low-end, exactly 1024 is not.
    w.app.setSystemMemoryMB(1023);
    w.wiring.stopShowingAdsOnLowEndDevices = true;
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    w.frames(1);
    EXPECT_TRUE(w.world.scenes().loadPending()) << "the hand-off is asked for before any other frame";
    // No consent update was started, and the delivery setting checked next is untouched as well,
    // so the cut-off comes before the first contact with either SDK.
    EXPECT_EQ(w.consent.updateCalls(), 0);
    EXPECT_FALSE(w.adnet.mainThreadDelivery());
    // The measured size and the limit remain readable on the manager after the cut-off.
    EXPECT_FLOAT_EQ(w.ads().memSize, 1023.0f);
    EXPECT_FLOAT_EQ(w.ads().minMemSize, 1024.0f);
}

TEST(AdsStartUp, StoredConsentStartsInitialisationBeforeTheUpdateAndHandsOffFromItsCompletion) {
    AdsWorld w;
    // Must come before the scene loads, because the manager looks for stored consent in its first
    // frame.
    w.consent.storeConsent();
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    w.frames(1);
    // The counterpart of the low-end test, where this stays false: a device that passes the memory
    // check has delivery on the main thread switched on before the SDK is used.
    EXPECT_TRUE(w.adnet.mainThreadDelivery());
    EXPECT_EQ(w.adnet.initializeCalls(), 1) << "initialisation must not wait for the consent update";
    // Stored consent does not replace the update; it is still requested in the same frame.
    EXPECT_EQ(w.consent.updateCalls(), 1);

    // The update answers first (0.2 s against 0.5 s): the handler finds
    // initialisation in progress, starts nothing and does not hand off.
    ASSERT_TRUE(w.runUntil([&] { return w.log.contains("Mobile Ads consent updated: Obtained"); }));
    // Here false means begun but not finished. An empty optional would not compare equal, so the
    // check also proves that initialisation had started.
    EXPECT_EQ(w.runState._isInitialized, std::optional<bool>(false));
    EXPECT_FALSE(w.world.scenes().loadPending());

    ASSERT_TRUE(w.runUntil([&] { return w.world.scenes().loadPending(); }));
    EXPECT_TRUE(w.log.contains("Mobile Ads initialization complete."));
    // Still one call after completion, so the consent handler did not start a second
    // initialisation while the first was running.
    EXPECT_EQ(w.adnet.initializeCalls(), 1);
}

TEST(AdsStartUp, NoConsentManagerWiredStopsTheStartUpWithAnErrorNamingTheField) {
    AdsWorld w;
    // Leaves the manager's reference to the consent manager unset, as a scene with that field
    // missing would.
    w.wiring.wireConsentController = false;
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    // The consent update and initialisation take 0.2 s and 0.5 s, so a start-up still in scene 0
    // after 3 s has stopped rather than being slow.
    w.run(3.0);
    EXPECT_EQ(w.world.scenes().activeIndex(), 0);
    // Exactly one error in 3 s also shows that the failure is reported once and not in every
    // frame.
    EXPECT_EQ(w.log.errorCount(), 1u);
    // The error is expected to be the last line logged, since nothing of the start-up goes on
    // after it.
    const auto& line = w.log.lines().back().text;
    EXPECT_NE(line.find("_consentController"), std::string::npos) << line;
    EXPECT_NE(line.find("/AdsManager"), std::string::npos) << line;
}

TEST(AdsStartUp, InitialisationCompletionSchedulesTheFirstLoadsAtTheirDelays) {
    AdsWorld w;
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    ASSERT_TRUE(w.runUntil([&] { return w.initialised(); }));
    // Read from the network's own clock, because the requests are stamped with that clock and the
    // two are subtracted below.
    const double initialisedAt = w.adnet.now();
    // One second more than the longest delay, so that an extra, unexpected request would have time
    // to appear and break the count.
    w.run(4.0);

    struct Expected {
        AdKind kind;
        std::string unit;
        double delay;
    };
    // Listed in the order the requests must arrive. The last two share the 3.0 s delay, so their
    // relative order is part of the expectation: the rewarded video goes out before the static
    // interstitial.
    const std::vector<Expected> expected = {
        {AdKind::Interstitial, "unit/interstitial", 0.5},
        {AdKind::AppOpen, "unit/app-open", 1.0},
        {AdKind::RewardedInterstitial, "unit/rewarded-interstitial", 2.5},
        {AdKind::Rewarded, "unit/rewarded-video", 3.0},
        {AdKind::Interstitial, "unit/static-interstitial", 3.0},
    };
    const auto& requests = w.adnet.requests();
    // Stops the test on a mismatch, because the loop indexes requests by the size of the expected
    // list.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].unit);
        EXPECT_EQ(requests[i].kind, expected[i].kind);
        EXPECT_EQ(requests[i].adUnitId, expected[i].unit);
        // Delays run out on frame boundaries, so a request can come up to a frame off its nominal
        // time. One and a half frames allows for that and for rounding.
        EXPECT_NEAR(requests[i].time - initialisedAt, expected[i].delay, 1.5 * GameWorld::kFrame);
    }
    EXPECT_EQ(w.adnet.requestCount(AdKind::Banner), 0) << "banners load on their first show only";
}

TEST(AdsStartUp, ASecondAdManagerDestroysItsOwnObjectAndStartsNothing) {
    AdsWorld w;
    ASSERT_TRUE(w.bootInitialised());
    AdsManager* first = &w.ads();
    // The counts after the first start-up are the baseline; any rise would mean that the second
    // manager had begun its own start-up.
    const int updates = w.consent.updateCalls();
    const int inits = w.adnet.initializeCalls();

    // The object gets its own name so that the path lookup below cannot find the first manager's
    // object instead.
    engine::Object& second = w.world.createObject("SecondAdsManager");
    second.addComponent<AdsManager>();
    // Gives the new component time to start, find the existing instance and have its object
    // removed.
    w.frames(2);

    EXPECT_EQ(w.world.find("/SecondAdsManager"), nullptr);
    EXPECT_EQ(w.runState.instance.tryGet(), first);
    EXPECT_EQ(w.consent.updateCalls(), updates);
    EXPECT_EQ(w.adnet.initializeCalls(), inits);
    // The two loads are the launch and the first manager's hand-off. A third, or a pending one,
    // would mean that the duplicate had handed off again.
    EXPECT_EQ(w.world.scenes().loadsCompleted(), 2u);
    EXPECT_FALSE(w.world.scenes().loadPending());
}

TEST(AdsStartUp, TheAdManagerSurvivesLaterSceneLoads) {
    AdsWorld w;
    ASSERT_TRUE(w.bootInitialised());
    AdsManager* m = &w.ads();
    // The request is carried out during the frames that follow, unlike loadNow, which the other
    // tests use to load at once.
    w.world.scenes().loadScene(2);
    w.frames(2);
    ASSERT_EQ(w.world.scenes().activeIndex(), 2);
    // The same address as before the load: the manager was kept, not destroyed and created anew.
    EXPECT_EQ(w.runState.instance.tryGet(), m);
    EXPECT_NE(w.world.find("/AdsManager"), nullptr);
    EXPECT_EQ(w.world.find("/ConsentManager"), nullptr) << "the consent manager lives with its scene";
}

}  // namespace
}  // namespace convoy::testing
