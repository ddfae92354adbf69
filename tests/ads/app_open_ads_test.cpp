// App-open ads: the return-to-foreground check, showing and replacing the
// app-open ad, its age limit, and the devices and settings that never show one.

#include <gtest/gtest.h>

#include "support/ads_world.hpp"

namespace convoy::testing {
namespace {

using ads::AdsManager;
using ads::BannerPlacement;
using Look = AdsWorld::Look;
using sim::AdKind;

class AppOpen : public ::testing::Test {
protected:
    /// Initialised, every start-up load delivered, an app-open ad held.
    void boot() {
        ASSERT_TRUE(w.bootInitialised());
        w.run(4.0);
        ASSERT_TRUE(w.facade.IsAppOpenAdAvailable());
    }
    /// The player leaves the game and comes back; the check runs in the next frames.
    void leaveAndReturn() {
        w.background();
        w.foreground();
        w.frames(3);
    }
    bool appOpenOnScreen() const { return w.adnet.showingKind() == AdKind::AppOpen; }

    AdsWorld w;
};

TEST_F(AppOpen, AReturnShowsTheHeldAdAndItsCloseRequestsTheNext) {
    boot();
    const int requests = w.adnet.requestCount(AdKind::AppOpen);
    leaveAndReturn();
    ASSERT_TRUE(appOpenOnScreen());
    EXPECT_TRUE(w.ads().isShowingAppOpenAd);
    EXPECT_TRUE(w.ads().wentToBackgroundState);
    EXPECT_FALSE(w.facade.IsAppOpenAdAvailable());

    ASSERT_TRUE(w.adnet.closeShowingAd());
    w.frames(3);
    EXPECT_FALSE(w.ads().isShowingAppOpenAd);
    EXPECT_FALSE(w.ads().wentToBackgroundState);
    EXPECT_FALSE(appOpenOnScreen()) << "the resume after the close must not show another";
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), requests + 1);
    EXPECT_EQ(w.adnet.liveAds(AdKind::AppOpen), 0)
        << "the shown ad is destroyed, its successor still loading";
    w.run(0.5);
    EXPECT_TRUE(w.facade.IsAppOpenAdAvailable());
    EXPECT_EQ(w.adnet.liveAds(AdKind::AppOpen), 1);
}

TEST_F(AppOpen, AReturnWithNothingLoadedStartsALoadAndTheNextReturnShowsIt) {
    ASSERT_TRUE(w.bootInitialised());  // before the delayed app-open load
    ASSERT_EQ(w.adnet.requestCount(AdKind::AppOpen), 0);
    leaveAndReturn();
    EXPECT_FALSE(appOpenOnScreen());
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), 1);
    w.run(1.0);
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), 1) << "the delayed load finds one ready";
    leaveAndReturn();
    EXPECT_TRUE(appOpenOnScreen());
}

TEST_F(AppOpen, AFailedAppOpenRestoresTheBannersAndReloadsNothing) {
    boot();
    w.facade.showAdsBannerTop();
    w.run(0.5);
    leaveAndReturn();
    ASSERT_TRUE(appOpenOnScreen());
    ASSERT_EQ(w.look(BannerPlacement::Top), Look::Hidden);
    const int requests = w.adnet.requestCount(AdKind::AppOpen);
    ASSERT_TRUE(w.adnet.failShowingAd());
    w.frames(1);  // failed, then resumed
    EXPECT_EQ(w.look(BannerPlacement::Top), Look::Shown);
    EXPECT_FALSE(w.ads().isShowingAppOpenAd);
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), requests) << "the failed handler reloads nothing";
    // The failure left wentToBackgroundState set, so the resume's check tries again:
    // the used ad cannot be shown, so it asks for a new one and shows nothing.
    w.frames(2);
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), requests + 1);
    EXPECT_FALSE(appOpenOnScreen());
}

TEST_F(AppOpen, AResumeWithoutAPauseSchedulesACheckThatDoesNothing) {
    boot();
    w.foreground();
    EXPECT_TRUE(w.ads().isInvoking("DelayInForeGround"));
    w.frames(3);
    EXPECT_FALSE(w.ads().isInvoking("DelayInForeGround"));
    EXPECT_FALSE(appOpenOnScreen());
    EXPECT_TRUE(w.facade.IsAppOpenAdAvailable());
}

TEST_F(AppOpen, TheReturnCheckWaitsFifteenHundredthsOfTheLastFrame) {
    boot();
    w.world.time().setTimeScale(0.0);  // a long last frame without a physics step
    w.frames(1, 1.0);
    w.world.time().setTimeScale(1.0);
    w.background();
    w.foreground();  // the check is due 0.15 s after a frame of 1 s
    w.frames(3, 0.04);
    EXPECT_FALSE(appOpenOnScreen()) << "0.12 s later";
    w.frames(1, 0.04);
    EXPECT_TRUE(appOpenOnScreen()) << "0.16 s later";
}

TEST_F(AppOpen, TwoQuickResumesLeaveOneCheck) {
    boot();
    const std::size_t pending = w.world.scheduler().pendingCalls();
    w.background();
    w.foreground();
    w.foreground();
    EXPECT_EQ(w.world.scheduler().pendingCalls(), pending + 1);
    w.frames(3);
    EXPECT_EQ(w.adnet.shows(AdKind::AppOpen), 1);
}

TEST_F(AppOpen, TheCheckWaitsWhileTheGameStandsAtTimeScaleZero) {
    boot();
    w.world.time().setTimeScale(0.0);
    w.background();
    w.foreground();
    w.run(2.0);
    EXPECT_FALSE(appOpenOnScreen());
    EXPECT_TRUE(w.ads().isInvoking("DelayInForeGround"));
    w.world.time().setTimeScale(1.0);
    w.frames(3);
    EXPECT_TRUE(appOpenOnScreen());
}

// The age limit is four hours. The ad arrived a few seconds into boot(), so a
// jump of 3 h 59 min keeps it just inside the limit and one of 4 h 1 min takes
// it just past it.
constexpr double kThreeHoursFiftyNine = (3 * 60 + 59) * 60.0;
constexpr double kFourHoursOne = (4 * 60 + 1) * 60.0;

TEST_F(AppOpen, AnAdHeldJustUnderFourHoursIsStillShown) {
    boot();
    const int requests = w.adnet.requestCount(AdKind::AppOpen);
    w.world.time().setTimeScale(0.0);  // the hours pass without a physics step
    w.frames(1, kThreeHoursFiftyNine);
    w.world.time().setTimeScale(1.0);
    w.frames(2);  // ordinary frames again: the check waits a share of the last one
    EXPECT_TRUE(w.facade.IsAppOpenAdAvailable());

    leaveAndReturn();
    EXPECT_TRUE(appOpenOnScreen());
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), requests) << "the held ad is used, not replaced";
}

TEST_F(AppOpen, AnAdHeldLongerThanFourHoursIsReplacedInsteadOfShown) {
    boot();
    const int requests = w.adnet.requestCount(AdKind::AppOpen);
    w.world.time().setTimeScale(0.0);  // the hours pass without a physics step
    w.frames(1, kFourHoursOne);
    w.world.time().setTimeScale(1.0);
    w.frames(2);  // ordinary frames again: the check waits a share of the last one
    EXPECT_FALSE(w.facade.IsAppOpenAdAvailable());

    leaveAndReturn();
    EXPECT_FALSE(appOpenOnScreen());
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), requests + 1);
    w.run(0.5);
    EXPECT_EQ(w.adnet.liveAds(AdKind::AppOpen), 1) << "the stale ad was destroyed";
    leaveAndReturn();
    EXPECT_TRUE(appOpenOnScreen());
}

TEST_F(AppOpen, NothingShowsOverAFullScreenAdOfTheGame) {
    boot();
    w.facade.showAdsInterstitial();
    w.frames(2);
    ASSERT_TRUE(w.ads().isAdAlreadyShowing);
    w.facade.ShowAdsAppOpenAd();
    // A resume reported while it is up schedules nothing.
    w.foreground();
    EXPECT_FALSE(w.ads().isInvoking("DelayInForeGround"));
    w.frames(2);
    EXPECT_EQ(w.adnet.showingKind(), AdKind::Interstitial);
    EXPECT_EQ(w.adnet.shows(AdKind::AppOpen), 0);
}

TEST(AppOpenSwitchedOff, NeverShowsAndEveryResumeClearsTheOutOfGameMark) {
    AdsWorld w;
    w.wiring.ShowAppOpenAd = false;
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    ASSERT_TRUE(w.facade.IsAppOpenAdAvailable()) << "it is still loaded";
    for (int i = 0; i < 3; ++i) {
        w.ads().otherOutOfGameAdCalled = true;
        w.background();
        w.foreground();
        EXPECT_FALSE(w.ads().otherOutOfGameAdCalled);
        EXPECT_FALSE(w.ads().isInvoking("DelayInForeGround"));
        w.frames(3);
    }
    EXPECT_EQ(w.adnet.shows(AdKind::AppOpen), 0);
}

TEST(AppOpenLowMemory, LoadsButNeverShowsOnALowMemoryDeviceWithTheSwitchClear) {
    AdsWorld w;
    w.app.setSystemMemoryMB(512);
    ASSERT_TRUE(w.bootInitialised());
    w.run(4.0);
    ASSERT_TRUE(w.facade.IsAppOpenAdAvailable());
    w.background();
    w.foreground();
    w.frames(3);
    w.facade.ShowAdsAppOpenAd();
    w.frames(3);
    EXPECT_EQ(w.adnet.shows(AdKind::AppOpen), 0);
    EXPECT_EQ(w.adnet.requestCount(AdKind::AppOpen), 1);
}

}  // namespace
}  // namespace convoy::testing
