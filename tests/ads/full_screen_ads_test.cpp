// Full-screen ads: loads ahead of use, shows and checks, replacement after a
// close, and the flags that keep the pause and resume around an ad of the
// game from leading to an app-open ad.
//
// The simulated network's order of delivery is what these tests pin:
//   show  -> application paused, then impression;
//   close -> closed, then resumed.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ads_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdOp;
using ads::AdsManager;
using sim::AdKind;

// Calls the ad manager through the facade of an AdsWorld, then reads both the manager's flags and
// the simulated network's request log. The usual course is to initialise, run 4 s so that the
// start-up loads arrive, show an ad, close or fail it, and step a few frames, because the events
// reach the manager in those frames and not in the call. This fixture holds that common start.
// Tests that need other latency, wiring or memory make a world of their own and set it up before
// initialisation.
class FullScreen : public ::testing::Test {
protected:
    /// Initialised, every start-up load delivered.
    void boot() {
        // An ASSERT that fails in this helper returns from boot() only; the calling test carries
        // on.
        ASSERT_TRUE(w.bootInitialised());
        w.run(4.0);
        // This check is not a pure query: when no ad is ready it also requests one. Here an ad is
        // ready, so the counts stay as they were.
        ASSERT_TRUE(w.facade.checkIfAdsInterIsLoaded());
    }
    AdsWorld w;
};

// --- Loads --------------------------------------------------------------------------------

struct EarlyShowCase {
    std::string name;
    // Seconds a load takes, to be set against the delayed call at 0.5 s.
    double latency;
    // A total that includes the load started by the show itself, so 1 means the delayed call added
    // none.
    int requestsAfterTheDelayedCall;
};

// Lets GoogleTest print the case by its name when a test fails.
std::ostream& operator<<(std::ostream& os, const EarlyShowCase& c) {
    return os << c.name;
}

class EarlyInterstitial : public ::testing::TestWithParam<EarlyShowCase> {};

TEST_P(EarlyInterstitial, StartsALoadAtOnceAndTheDelayedCallOnlyIfNothingArrived) {
    const EarlyShowCase& c = GetParam();
    AdsWorld w;
    w.adnet.setLoadLatency(c.latency);
    ASSERT_TRUE(w.world.scenes().loadNow(0));
    // Stops as soon as initialisation is done, before any start-up interstitial load, so the
    // single request counted below belongs to the show.
    ASSERT_TRUE(w.runUntil([&] { return w.initialised(); }));

    w.frames(1);
    w.facade.showAdsInterstitial();
    EXPECT_FALSE(w.adnet.showingKind().has_value()) << "nothing was ready to show";
    EXPECT_EQ(w.adnet.requestCount(AdKind::Interstitial), 1) << "the show starts a load at once";

    w.run(0.6);  // past the delayed call at 0.5 s
    // With a latency of 0.2 s the ad is there at 0.5 s and the list holds one unit. With 1.0 s the
    // first load is still out, so a second request follows. Comparing the whole list also proves
    // that the static interstitial's unit was not requested.
    EXPECT_EQ(w.adnet.units(AdKind::Interstitial),
              std::vector<std::string>(static_cast<std::size_t>(c.requestsAfterTheDelayedCall),
                                       "unit/interstitial"));
}

INSTANTIATE_TEST_SUITE_P(Ads, EarlyInterstitial,
                         ::testing::Values(EarlyShowCase{"ArrivedBeforeTheDelayedCall", 0.2, 1},
                                           EarlyShowCase{"StillLoadingAtTheDelayedCall", 1.0, 2}),
                         [](const ::testing::TestParamInfo<EarlyShowCase>& info) { return info.param.name; });

TEST_F(FullScreen, EmptyOrTestIdentifiersFallBackToTheSamplesAndTheTwoInterstitialsKeepTheirOwnSlots) {
    AdsWorld t;
    t.wiring.ShowTestAds = true;
    ASSERT_TRUE(t.bootInitialised());
    t.run(4.0);
    // One request for each of the two slots. Both use the same sample unit, so the log alone
    // cannot tell them apart, and the pointers are compared below.
    EXPECT_EQ(t.adnet.units(AdKind::Interstitial),
              (std::vector<std::string>{"sample-unit/interstitial", "sample-unit/interstitial"}));
    EXPECT_EQ(t.adnet.units(AdKind::Rewarded), (std::vector<std::string>{"sample-unit/rewarded-video"}));
    EXPECT_EQ(t.adnet.units(AdKind::AppOpen), (std::vector<std::string>{"sample-unit/app-open"}));
    ASSERT_NE(t.ads().interstitialAd.get(), nullptr);
    ASSERT_NE(t.ads()._staticInterstitialAd.get(), nullptr);
    // The casts allow a comparison by address whatever the declared types of the two slots are.
    EXPECT_NE(static_cast<const void*>(t.ads().interstitialAd.get()),
              static_cast<const void*>(t.ads()._staticInterstitialAd.get()));

    AdsWorld e;
    // Only these two identifiers change. The interstitials still request their own units below, so
    // the fallback is decided for each identifier separately.
    e.wiring.adsRewardedInterstitialId = "";
    e.wiring.adsAppOpenId = "";
    ASSERT_TRUE(e.bootInitialised());
    e.run(4.0);
    EXPECT_EQ(e.adnet.units(AdKind::RewardedInterstitial),
              (std::vector<std::string>{"sample-unit/rewarded-interstitial"}));
    EXPECT_EQ(e.adnet.units(AdKind::AppOpen), (std::vector<std::string>{"sample-unit/app-open"}));
    EXPECT_EQ(e.adnet.units(AdKind::Interstitial),
              (std::vector<std::string>{"unit/interstitial", "unit/static-interstitial"}));
}

TEST_F(FullScreen, TwoLoadsInFlightKeepTheAdThatArrivedLastAndDestroyTheOther) {
    ASSERT_TRUE(w.bootInitialised());
    // Neither call waits for the other, so two loads are out at once. Both have arrived after the
    // 0.5 s run, and the one that came second has taken the slot.
    w.ads().LoadAdsRewardedInterstitialNow();
    w.ads().LoadAdsRewardedInterstitialNow();
    w.run(0.5);
    EXPECT_EQ(w.adnet.requestCount(AdKind::RewardedInterstitial), 2);
    EXPECT_EQ(w.adnet.liveAds(AdKind::RewardedInterstitial), 1) << "a load-now discards what it replaces";

    // Two interstitial loads deliver one after the other: the second one held replaces the first.
    w.adnet.setLoadLatency(0.3);
    // Emptying the slot makes the next show find nothing ready, and a show with nothing ready
    // starts a load.
    w.ads().interstitialAd.drop();
    w.facade.showAdsInterstitial();
    // Fewer frames than the 0.3 s latency needs, so the slot is still empty at the second show and
    // the two loads overlap.
    w.frames(6);
    w.facade.showAdsInterstitial();
    w.run(0.5);
    EXPECT_EQ(w.adnet.liveAds(AdKind::Interstitial), 1) << "the older delivered ad must be destroyed";
    EXPECT_TRUE(w.facade.checkIfAdsInterIsLoaded());
}

// --- Show and close -----------------------------------------------------------------------

struct ShowCase {
    std::string name;
    AdOp show;
    AdKind kind;
    // Value of wentToBackgroundState once the close and the resume have both been delivered.
    bool keepsBackgroundFlag;  // after its close
    // Whether the show call itself sets otherOutOfGameAdCalled, before any frame has run.
    bool marksOutOfGame;
    bool appOpenFollows;  // the resume after its close shows the app-open ad
};

std::ostream& operator<<(std::ostream& os, const ShowCase& c) {
    return os << c.name;
}

class FullScreenShow : public ::testing::TestWithParam<ShowCase> {};

TEST_P(FullScreenShow, FlagsFollowThePauseImpressionCloseResumeOrder) {
    const ShowCase& c = GetParam();
    AdsWorld w;
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    // An app-open ad must be ready. Without one, the cases that expect none to follow would pass
    // for the wrong reason.
    ASSERT_TRUE(w.ads().IsAppOpenAdAvailable());
    // Taken as a baseline because the start-up loads differ by kind: an interstitial case starts
    // from two requests, one for each slot.
    const int requestsBefore = w.adnet.requestCount(c.kind);

    w.facade.call(c.show);
    EXPECT_EQ(w.ads().otherOutOfGameAdCalled, c.marksOutOfGame);
    w.frames(2);
    ASSERT_EQ(w.adnet.showingKind(), c.kind);
    EXPECT_TRUE(w.world.applicationPaused());
    EXPECT_TRUE(w.ads().isAdAlreadyShowing);
    EXPECT_TRUE(w.ads().wentToBackgroundState) << "the pause comes with the show";
    EXPECT_FALSE(w.ads().isShowingAppOpenAd);

    ASSERT_TRUE(w.adnet.closeShowingAd());
    // One frame only, so the flags are read after the close and resume but before the
    // return-to-foreground check has acted on them.
    w.frames(1);  // closed, then resumed
    EXPECT_FALSE(w.world.applicationPaused());
    EXPECT_FALSE(w.ads().isAdAlreadyShowing);
    EXPECT_EQ(w.ads().wentToBackgroundState, c.keepsBackgroundFlag);
    EXPECT_FALSE(w.ads().otherOutOfGameAdCalled) << "the resume clears it, or the check does";
    EXPECT_EQ(w.adnet.requestCount(c.kind), requestsBefore + 1) << "a new ad is requested after every close";

    w.frames(3);  // the return-to-foreground check
    // An empty showingKind() compares unequal to AppOpen, so a clear screen counts as no app-open
    // ad.
    EXPECT_EQ(w.adnet.showingKind() == AdKind::AppOpen, c.appOpenFollows);
    EXPECT_EQ(w.ads().isShowingAppOpenAd, c.appOpenFollows);
}

// In each row the first and last flags agree. A close that leaves the background flag set makes
// the following check take the resume for a return to the game, which brings up the app-open ad.
// Only the rewarded interstitial does that here.
INSTANTIATE_TEST_SUITE_P(Ads, FullScreenShow,
                         ::testing::Values(ShowCase{"Interstitial", AdOp::showAdsInterstitial,
                                                    AdKind::Interstitial, false, false, false},
                                           ShowCase{"StaticInterstitial", AdOp::ShowAdsStaticInterstitial,
                                                    AdKind::Interstitial, false, true, false},
                                           ShowCase{"RewardedVideo", AdOp::ShowAdsRewardedVideoAd,
                                                    AdKind::Rewarded, false, false, false},
                                           ShowCase{"RewardedInterstitial", AdOp::ShowAdsRewardedInterstitial,
                                                    AdKind::RewardedInterstitial, true, false, true}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) { return info.param.name; });

TEST_F(FullScreen, AFailedShowReloadsNothingAndTheNextCheckReplacesTheUsedAd) {
    boot();
    // Kept for comparing identity after the failure; it owns nothing.
    const platform::InterstitialAd* shown = w.ads().interstitialAd.get();
    w.facade.showAdsInterstitial();
    w.frames(2);
    ASSERT_TRUE(w.adnet.failShowingAd());
    w.frames(1);  // failed, then resumed
    EXPECT_FALSE(w.ads().isAdAlreadyShowing);
    EXPECT_FALSE(w.world.applicationPaused());
    EXPECT_FALSE(w.adnet.showingKind().has_value());
    EXPECT_TRUE(w.ads().wentToBackgroundState) << "only a close clears it";
    // Time for the foreground check, which finds the background flag still set because no close
    // came.
    w.frames(2);
    EXPECT_EQ(w.adnet.showingKind(), AdKind::AppOpen) << "so the resume's check counts it as a return";
    EXPECT_EQ(w.ads().interstitialAd.get(), shown) << "a failure keeps the ad and requests nothing";

    // Read before the check below, since that check is what sends the replacement request.
    const int requests = w.adnet.requestCount(AdKind::Interstitial);
    EXPECT_FALSE(w.facade.checkIfAdsInterIsLoaded()) << "an ad that has been on screen cannot be shown again";
    EXPECT_EQ(w.adnet.requestCount(AdKind::Interstitial), requests + 1);
}

TEST_F(FullScreen, AShowWhileAnotherAdIsOnScreenFailsAndLeavesTheScreenAlone) {
    boot();
    // Proves the rewarded ad is ready, so the refusal that follows is due to the occupied screen
    // and not to a missing ad.
    ASSERT_TRUE(w.facade.checkIfAdsRewardVidAdIsLoaded());
    w.facade.showAdsInterstitial();
    w.frames(2);
    w.facade.ShowAdsRewardedVideoAd();
    w.frames(2);
    EXPECT_EQ(w.adnet.showingKind(), AdKind::Interstitial);
    EXPECT_TRUE(w.facade.checkIfAdsRewardVidAdIsLoaded()) << "the refused rewarded ad can still be shown";
    // The refused show's failed event cleared the shared flag while the interstitial is still up.
    EXPECT_FALSE(w.ads().isAdAlreadyShowing);
}

TEST_F(FullScreen, AnAdReplacedWhileOnScreenStillDeliversItsCloseAndIsThenDestroyed) {
    boot();
    w.facade.showAdsInterstitial();
    w.frames(2);
    ASSERT_TRUE(w.ads().isAdAlreadyShowing);
    // A screen asks again while the ad is up: nothing is ready, so a load replaces the slot.
    w.facade.showAdsInterstitial();
    // Long enough for the replacement to arrive while the first ad is still up.
    w.run(0.5);
    // The displaced ad is held apart instead of being destroyed. Destroying an ad takes it off the
    // screen and silences its events, so the manager would never hear the close.
    EXPECT_EQ(w.ads().interstitialAd.setAside(), 1u);
    EXPECT_EQ(w.adnet.showingKind(), AdKind::Interstitial) << "the shown ad stays on screen";
    EXPECT_EQ(w.adnet.liveAds(AdKind::Interstitial), 3) << "on screen, replacement, and the static one";

    ASSERT_TRUE(w.adnet.closeShowingAd());
    w.frames(2);
    EXPECT_FALSE(w.ads().isAdAlreadyShowing) << "the close reached the manager";
    EXPECT_FALSE(w.ads().wentToBackgroundState);
    EXPECT_EQ(w.ads().interstitialAd.setAside(), 0u);
    // The close releases the ad set aside, which leaves the replacement and the static
    // interstitial.
    EXPECT_EQ(w.adnet.liveAds(AdKind::Interstitial), 2);
    EXPECT_TRUE(w.facade.checkIfAdsInterIsLoaded());
}

// --- Combined operations and low-memory devices ---------------------------------------------

TEST_F(FullScreen, CombinedCheckIsTrueForAnInterstitialWhileTheCombinedShowShowsNothing) {
    ASSERT_TRUE(w.bootInitialised());
    w.run(1.0);  // only the interstitial and app-open loads have run
    ASSERT_EQ(w.adnet.requestCount(AdKind::RewardedInterstitial), 0);
    EXPECT_TRUE(w.facade.checkIfAdsRewardInterRewardVidAdIsLoaded());
    EXPECT_EQ(w.adnet.requestCount(AdKind::RewardedInterstitial), 0) << "stops at the first ready kind";
    // The combined show considers the two rewarded kinds only, so the interstitial that made the
    // combined check true is not used.
    w.facade.showAdsLoadedRewardInterRewardVidAds();
    w.frames(2);
    EXPECT_FALSE(w.adnet.showingKind().has_value());
    // The combined show checked both rewarded kinds, starting their loads.
    EXPECT_EQ(w.adnet.requestCount(AdKind::RewardedInterstitial), 1);
    EXPECT_EQ(w.adnet.requestCount(AdKind::Rewarded), 1);

    // Lets both rewarded loads arrive, so the next show has a real choice between them.
    w.run(0.5);
    w.facade.showAdsLoadedRewardInterRewardVidAds();
    w.frames(2);
    EXPECT_EQ(w.adnet.showingKind(), AdKind::RewardedInterstitial) << "the rewarded interstitial goes first";
}

TEST_F(FullScreen, CombinedCheckWithNothingReadyStartsALoadOfEachKindInTurn) {
    // Must come before initialisation, so that no start-up load yields an ad either.
    w.adnet.setFillRate(0.0);
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    // The log only grows, so its present size is also the index of the first request the check
    // will send.
    const auto before = w.adnet.requests().size();
    EXPECT_FALSE(w.facade.checkIfAdsRewardInterRewardVidAdIsLoaded());
    const auto& requests = w.adnet.requests();
    ASSERT_EQ(requests.size(), before + 3);
    EXPECT_EQ(requests[before].kind, AdKind::Interstitial);
    EXPECT_EQ(requests[before + 1].kind, AdKind::RewardedInterstitial);
    EXPECT_EQ(requests[before + 2].kind, AdKind::Rewarded);
}

TEST(FullScreenLowMemory, ShowsInterstitialsAndRewardedVideosButEveryCheckIsFalse) {
    AdsWorld w;
    // Set before initialisation, so the whole run sees a low-memory device.
    w.app.setSystemMemoryMB(512);
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    // The start-up loads all ran: the cut-off is off.
    for (AdKind k : {AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial, AdKind::AppOpen}) {
        EXPECT_GE(w.adnet.requestCount(k), 1) << sim::adKindName(k);
    }
    EXPECT_EQ(w.adnet.requestCount(AdKind::Interstitial), 2);
    // Baseline for the five checks below. On other devices a check that finds nothing ready would
    // add a request.
    const auto requests = w.adnet.requests().size();
    EXPECT_FALSE(w.facade.checkIfAdsInterIsLoaded());
    EXPECT_FALSE(w.facade.CheckIfAdsStaticInterIsLoaded());
    EXPECT_FALSE(w.facade.checkIfAdsRewardVidAdIsLoaded());
    EXPECT_FALSE(w.facade.CheckIfAdsRewardInterAdIsLoaded());
    EXPECT_FALSE(w.facade.checkIfAdsRewardInterRewardVidAdIsLoaded());
    EXPECT_EQ(w.adnet.requests().size(), requests) << "a check on a low-memory device starts nothing";

    struct Case {
        AdOp show;
        // Empty when the call must leave the screen clear.
        std::optional<AdKind> shown;
    };
    // The three calls that show nothing come first. Each ad that does appear is closed before the
    // next case, since a second show would be refused while one is up.
    for (const Case c : {Case{AdOp::ShowAdsStaticInterstitial, std::nullopt},
                         Case{AdOp::ShowAdsRewardedInterstitial, std::nullopt},
                         Case{AdOp::showAdsLoadedRewardInterRewardVidAds, std::nullopt},
                         Case{AdOp::showAdsInterstitial, AdKind::Interstitial},
                         Case{AdOp::ShowAdsRewardedVideoAd, AdKind::Rewarded}}) {
        SCOPED_TRACE(std::string(ads::adOpName(c.show)));
        w.facade.call(c.show);
        w.frames(2);
        EXPECT_EQ(w.adnet.showingKind(), c.shown);
        if (c.shown) {
            ASSERT_TRUE(w.adnet.closeShowingAd());
            // Gives the close, the resume and the new load time to finish before the next case.
            w.run(0.5);
        }
    }

    // Banners are not held back by low memory.
    w.facade.showAdsBannerTop();
    w.run(0.5);
    EXPECT_EQ(w.look(ads::BannerPlacement::Top), AdsWorld::Look::Shown);
}

}  // namespace
}  // namespace convoy::testing
