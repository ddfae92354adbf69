// The simulated ad network on its own: fill, latency, the two delivery modes,
// the order of the events around a full-screen ad, banners, and ad objects
// that are destroyed or outlive the network.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/main_thread_queue.hpp"
#include "platform/sim/sim_timeline.hpp"
#include "platform/sim/simulated_ad_network.hpp"

namespace convoy::testing {
namespace {

using platform::AdError;
using platform::AdPosition;
using platform::AdRequest;
using platform::AdSize;
using platform::InterstitialAd;
using platform::RewardedAd;
using sim::AdKind;
using sim::SimulatedAdNetwork;

// One frame at 60 frames a second, the unit in which these tests move time. No game runs here: the
// tests drive the timeline and the network directly, and an answer or event is released only when
// an advance passes its due time, either run on the spot or posted to a queue. The full-screen
// tests write ad events and application pauses into one log, so the order between the two sources
// can be compared as a single list. The last groups cover the lifetime of ad objects and the state
// of banners.
constexpr double kStep = 1.0 / 60.0;

void advance(SimulatedAdNetwork& n, double seconds) {
    // Runs whole steps, rounding up. The small margin absorbs rounding in the sum: without it, a
    // total that lands just below the target would cost one step too many.
    for (double t = 0; t < seconds - 1e-9; t += kStep) n.advance(kStep);
}

/// Loads one interstitial and waits for its answer.
std::unique_ptr<InterstitialAd> loadInterstitial(SimulatedAdNetwork& n, const std::string& unit = "u") {
    std::unique_ptr<InterstitialAd> result;
    // Tells a load that was never answered from one answered without an ad; both leave the result
    // null.
    bool answered = false;
    // The callback writes to locals of this helper, so the answer has to come before it returns.
    // Callers must keep the default latency and direct delivery.
    n.loadInterstitial(unit, AdRequest{}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<AdError>) {
        result = std::move(ad);
        answered = true;
    });
    advance(n, SimulatedAdNetwork::kDefaultLoadLatency + kStep);
    EXPECT_TRUE(answered);
    return result;
}

// --- Timeline -----------------------------------------------------------------------------

TEST(SimTimeline, ReleasesInDueOrderAndLeavesWhatIsSetMeanwhileForTheNextAdvance) {
    sim::SimTimeline t;
    std::vector<std::string> ran;
    // Set before "a" but due later, so the order of release follows the due time. "b" and "c"
    // share 0.2 s and keep the order in which they were set.
    t.after(0.2, [&] { ran.push_back("b"); });
    t.after(0.1, [&] { ran.push_back("a"); });
    t.after(0.2, [&] {
        ran.push_back("c");
        // Due at once, yet it was set during an advance, so it waits for the next one. Otherwise
        // an action that keeps setting others could hold one advance for ever.
        t.after(0.0, [&] { ran.push_back("d"); });
    });
    t.advance(0.05);
    EXPECT_TRUE(ran.empty());
    // 0.05 + 0.15 brings the clock to 0.2 s, the due time of "b" and "c".
    t.advance(0.15);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    // No time passes, but "d" is already due and is released.
    t.advance(0.0);
    EXPECT_EQ(ran.back(), "d");
}

TEST(SimTimeline, QueuedDeliveryPostsInsteadOfRunning) {
    sim::SimTimeline t;
    engine::MainThreadQueue queue;
    t.setQueue(&queue);
    t.setQueued(true);
    int ran = 0;
    t.after(0.0, [&] { ++ran; });
    // Makes the order visible: adding first gives 1 * 10 = 10, the reverse would give 0 * 10 + 1 =
    // 1.
    t.after(0.0, [&] { ran *= 10; });
    t.advance(0.1);
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(queue.pending(), 2u);
    queue.drain();
    EXPECT_EQ(ran, 10) << "posted in order";
}

// --- Fill and latency ---------------------------------------------------------------------

struct FillCase {
    std::string name;
    double fill;
    // Loads that fail first, whatever the fill rate.
    int forced;
    // Expected result of each load in turn, true for an ad. Its length also sets how many loads
    // the test makes.
    std::vector<bool> pattern;
};

std::ostream& operator<<(std::ostream& os, const FillCase& c) {
    return os << c.name;
}

class SimFill : public ::testing::TestWithParam<FillCase> {};

// The patterns match a share added up at each load, with an ad given whenever the sum reaches 1.
// At 0.75 the sums run 0.75, 1.5, 1.25 and 1.0, each ad taking 1 away, which gives one miss and
// then three ads. Nothing is random, so the sequence can be compared exactly.
TEST_P(SimFill, DecidesLoadsByARunningShare) {
    const FillCase& c = GetParam();
    SimulatedAdNetwork n;
    n.setFillRate(c.fill);
    n.failNextLoads(c.forced);
    std::vector<bool> got;
    // Each load is answered before the next one starts, so the results come in request order.
    for (std::size_t i = 0; i < c.pattern.size(); ++i) got.push_back(loadInterstitial(n) != nullptr);
    EXPECT_EQ(got, c.pattern);
    // Loads that bring no ad are counted as requests too.
    EXPECT_EQ(n.requestCount(AdKind::Interstitial), static_cast<int>(c.pattern.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Ads, SimFill,
    ::testing::Values(FillCase{"Full", 1.0, 0, {true, true, true}},
                      FillCase{"None", 0.0, 0, {false, false, false}},
                      FillCase{"Half", 0.5, 0, {false, true, false, true}},
                      FillCase{"Quarter", 0.25, 0, {false, false, false, true, false, false, false, true}},
                      FillCase{"ThreeQuarters", 0.75, 0, {false, true, true, true}},
                      FillCase{"ForcedFailuresFirst", 1.0, 2, {false, false, true, true}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST(SimNetwork, ALoadAnswersAfterTheLatencyAndNotBefore) {
    SimulatedAdNetwork n;
    n.setLoadLatency(0.5);
    bool answered = false;
    n.loadRewarded("r", AdRequest{}, [&](std::unique_ptr<RewardedAd> ad, std::optional<AdError> error) {
        // True only for an ad without an error, so a failed load would not pass as an answer.
        answered = ad != nullptr && !error;
    });
    advance(n, 0.45);
    EXPECT_FALSE(answered);
    advance(n, 0.1);
    EXPECT_TRUE(answered);
    ASSERT_EQ(n.requests().size(), 1u);
    EXPECT_EQ(n.requests()[0].kind, AdKind::Rewarded);
    EXPECT_EQ(n.units(AdKind::Rewarded), std::vector<std::string>{"r"});
}

TEST(SimNetwork, InitialisationAnswersWithAStatusOrNone) {
    for (const bool ok : {true, false}) {
        SimulatedAdNetwork n;
        n.setInitSucceeds(ok);
        // Three states: empty while unanswered, false when answered without a status, true with
        // one.
        std::optional<bool> gotStatus;
        n.initialize([&](std::optional<platform::InitializationStatus> s) { gotStatus = s.has_value(); });
        // Two steps short of the latency; the three steps that follow end one step past it.
        advance(n, SimulatedAdNetwork::kDefaultInitLatency - 2 * kStep);
        EXPECT_FALSE(gotStatus.has_value());
        advance(n, 3 * kStep);
        EXPECT_EQ(gotStatus, ok);
        EXPECT_EQ(n.initialized(), ok);
    }
}

TEST(SimNetwork, EventsRunAtAdvanceUntilMainThreadDeliveryIsOnThenInTheQueue) {
    SimulatedAdNetwork n;
    engine::MainThreadQueue queue;
    // Connecting the queue does not yet redirect anything: the first load below still answers
    // inside advance().
    n.connect(queue);
    int answers = 0;
    auto count = [&](std::unique_ptr<InterstitialAd>, std::optional<AdError>) { ++answers; };
    n.loadInterstitial("u", AdRequest{}, count);
    advance(n, 0.3);
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(queue.pending(), 0u);

    n.deliverEventsOnMainThread(true);
    n.loadInterstitial("u", AdRequest{}, count);
    advance(n, 0.3);
    // The second answer is due but waits in the queue, so the count moves only at the drain.
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(queue.pending(), 1u);
    queue.drain();
    EXPECT_EQ(answers, 2);
}

// --- Full-screen events -------------------------------------------------------------------

class SimShow : public ::testing::Test {
protected:
    void SetUp() override {
        // Pauses go into the same log as the ad events, which is what makes their relative order
        // testable.
        n.setApplicationPauseHandler([this](bool paused) { log.push_back(paused ? "paused" : "resumed"); });
    }
    void listen(platform::FullScreenAd& ad, const std::string& name) {
        // The handlers are given in the order impression, closed, failed. They copy the name
        // because they run long after this call has returned.
        ad.setEvents({[this, name] { log.push_back(name + " impression"); },
                      [this, name] { log.push_back(name + " closed"); },
                      [this, name](const AdError& e) { log.push_back(name + " failed: " + e.message); }});
    }
    std::unique_ptr<RewardedAd> loadRewarded() {
        std::unique_ptr<RewardedAd> result;
        n.loadRewarded("r", AdRequest{},
                       [&](std::unique_ptr<RewardedAd> ad, auto) { result = std::move(ad); });
        // Must outlast the default latency, since the callback writes to a local of this function.
        advance(n, 0.3);
        return result;
    }

    SimulatedAdNetwork n;
    std::vector<std::string> log;
};

TEST_F(SimShow, ShowPausesThenRecordsTheImpressionAndCloseRewardsClosesThenResumes) {
    auto ad = loadRewarded();
    ASSERT_TRUE(ad);
    listen(*ad, "r");
    EXPECT_TRUE(ad->canShow());
    ad->show([this](const platform::Reward&) { log.push_back("reward"); });
    // The ad is used up by the show call itself, before any event has been delivered.
    EXPECT_FALSE(ad->canShow());
    EXPECT_EQ(n.showingKind(), AdKind::Rewarded);
    EXPECT_TRUE(log.empty()) << "events come at the next advance";
    n.advance(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"paused", "r impression"}));

    log.clear();
    ASSERT_TRUE(n.closeShowingAd());
    EXPECT_FALSE(n.showingKind().has_value());
    n.advance(kStep);
    // The reward comes before the close, so a closed handler can already rely on it, and the game
    // resumes last.
    EXPECT_EQ(log, (std::vector<std::string>{"reward", "r closed", "resumed"}));
    EXPECT_FALSE(n.closeShowingAd()) << "nothing left to close";
    EXPECT_EQ(n.shows(AdKind::Rewarded), 1);
}

TEST_F(SimShow, AFailureOnScreenReportsFailedThenResumes) {
    auto ad = loadInterstitial(n);
    ASSERT_TRUE(ad);
    listen(*ad, "i");
    ad->show();
    n.advance(kStep);
    log.clear();
    ASSERT_TRUE(n.failShowingAd());
    n.advance(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"i failed: The ad failed while on screen.", "resumed"}));
    // An ad that failed on screen is spent, unlike one whose show was refused.
    EXPECT_FALSE(ad->canShow());
}

TEST_F(SimShow, ASecondShowFailsAtOnceAndLeavesTheScreenAlone) {
    auto first = loadInterstitial(n, "first");
    auto second = loadInterstitial(n, "second");
    listen(*first, "first");
    listen(*second, "second");
    first->show();
    second->show();
    // The first ad is on screen itself at this point. It gets the message about the occupied
    // screen, so that test comes before the one for an ad already shown.
    first->show();
    n.advance(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"paused", "first impression",
                                             "second failed: Another full-screen ad is already on screen.",
                                             "first failed: Another full-screen ad is already on screen."}));
    EXPECT_EQ(n.showingAdUnit(), "first");
    EXPECT_TRUE(second->canShow()) << "a refused show does not use the ad up";
    ASSERT_TRUE(n.closeShowingAd());
    // Delivers the close and the resume first, so that clearing the log leaves only the last
    // failure to compare.
    n.advance(kStep);
    log.clear();
    first->show();
    n.advance(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"first failed: The ad has already been shown."}));
}

TEST_F(SimShow, ADestroyedAdHearsNothingAndLeavesTheScreen) {
    auto ad = loadInterstitial(n);
    listen(*ad, "i");
    ad->show();
    // Destroyed before the next advance, while its impression is still waiting to be delivered.
    // That event must be dropped.
    ad.reset();
    n.advance(kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"paused"})) << "only the pause, which is the game's";
    EXPECT_FALSE(n.showingKind().has_value());
    EXPECT_EQ(n.liveAds(AdKind::Interstitial), 0);
}

TEST_F(SimShow, AHandlerMayDestroyItsOwnAd) {
    auto ad = loadInterstitial(n);
    // Destroys the ad from inside its own closed event, so the network may not touch the ad or its
    // handlers once the call returns.
    ad->setEvents({{}, [&] { ad.reset(); }, {}});
    ad->show();
    n.advance(kStep);
    ASSERT_TRUE(n.closeShowingAd());
    n.advance(kStep);
    EXPECT_EQ(ad, nullptr);
    EXPECT_EQ(n.liveAds(AdKind::Interstitial), 0);
}

TEST(SimNetwork, AdObjectsOutlivingTheNetworkDoNothing) {
    std::unique_ptr<InterstitialAd> ad;
    std::unique_ptr<platform::BannerView> view;
    {
        // The inner scope ends the network first, with a banner load still unanswered. The ad and
        // the view must then cope without it.
        SimulatedAdNetwork n;
        ad = loadInterstitial(n);
        view = n.createBannerView("b", AdSize::standardBanner(), AdPosition::Top);
        view->loadAd(AdRequest{});
    }
    EXPECT_FALSE(ad->canShow());
    ad->show();
    view->show();
    view->hide();
    view.reset();
    ad.reset();
}

// --- Banners ------------------------------------------------------------------------------

TEST(SimBanners, AViewAppearsOnceLoadedAndHideAndShowToggleIt) {
    SimulatedAdNetwork n;
    auto view = n.createBannerView("b1", AdSize::mediumRectangle(), AdPosition::BottomRight);
    int loaded = 0;
    view->setEvents({[&] { ++loaded; }, {}});
    view->loadAd(AdRequest{});
    auto state = n.banner(*view);
    // The view is known to the network before its ad arrives, but it is not on screen yet.
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->onScreen);
    advance(n, 0.3);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(n.banner(*view)->onScreen) << "no show call needed";
    EXPECT_EQ(n.banner(*view)->position, AdPosition::BottomRight);
    EXPECT_EQ(n.banner(*view)->size, AdSize::mediumRectangle());
    view->hide();
    EXPECT_FALSE(n.banner(*view)->onScreen);
    // Hiding changes visibility only; the loaded ad stays, so show() needs no new load.
    EXPECT_TRUE(n.banner(*view)->loaded);
    view->show();
    EXPECT_TRUE(n.banner(*view)->onScreen);
    EXPECT_EQ(n.banners().size(), 1u);
}

TEST(SimBanners, AFailedOrDestroyedViewIsNeverOnScreen) {
    SimulatedAdNetwork n;
    // Taken up by the first load, that of "f". The load of "p" would succeed, so its silence comes
    // from the view being destroyed.
    n.failNextLoads(1);
    auto failed = n.createBannerView("f", AdSize::standardBanner(), AdPosition::Top);
    std::string why;
    failed->setEvents({{}, [&](const AdError& e) { why = e.message; }});
    failed->loadAd(AdRequest{});
    auto pending = n.createBannerView("p", AdSize::standardBanner(), AdPosition::Bottom);
    bool pendingLoaded = false;
    pending->setEvents({[&] { pendingLoaded = true; }, {}});
    pending->loadAd(AdRequest{});
    pending.reset();
    advance(n, 0.3);
    EXPECT_EQ(why, "No fill.");
    EXPECT_TRUE(n.banner(*failed)->failed);
    failed->show();
    EXPECT_FALSE(n.banner(*failed)->onScreen);
    EXPECT_FALSE(pendingLoaded);
    // A destroyed view leaves the list of banners, while the request log below still names it.
    EXPECT_EQ(n.banners().size(), 1u);
    EXPECT_EQ(n.units(AdKind::Banner), (std::vector<std::string>{"f", "p"}));
}

TEST(SimBanners, AdaptiveSizesFollowTheScreen) {
    SimulatedAdNetwork n;
    n.setScreenSize(780, 360);
    const AdSize landscape = n.fullWidthAdaptiveBannerSize();
    EXPECT_EQ(landscape.width, 780);
    EXPECT_TRUE(landscape.adaptive);
    EXPECT_GE(landscape.height, 50);
    EXPECT_LE(landscape.height, 90);
    // A width asked for is kept and not widened to the screen's 780.
    EXPECT_EQ(n.adaptiveBannerSize(500).width, 500);
    n.setScreenSize(360, 780);
    EXPECT_EQ(n.fullWidthAdaptiveBannerSize().width, 360);
    // Large enough in both directions to reach the upper height limit of 90.
    n.setScreenSize(2000, 1200);
    EXPECT_EQ(n.fullWidthAdaptiveBannerSize().height, 90);
}

}  // namespace
}  // namespace convoy::testing
