// The ad manager's app-open ads: shown when the player comes back to the game
// from the background, never for the pause and resume that a full-screen ad
// of the game itself causes (the flags below tell the two apart).

#include "ads/ads_manager.hpp"
#include "engine/world.hpp"

namespace convoy::ads {

void AdsManager::onApplicationPause(bool paused) {
    if (!isInstance()) return;
    // A consent form covers the game as a full-screen ad does, but the player has not
    // left: its pause and resume are neither a trip to the background nor a return.
    if (paused && run().consentFormUp) {
        pausedForConsentForm_ = true;
        return;
    }
    if (!paused && pausedForConsentForm_) {
        pausedForConsentForm_ = false;
        return;
    }
    if (paused) {
        wentToBackgroundState = true;
        return;
    }
    if (ShowAppOpenAd && !isAdAlreadyShowing && !otherOutOfGameAdCalled) {
        // A fraction of a frame: the check runs in the next frame, on scaled
        // time, so it also waits while the game stands at time scale 0.
        cancelInvoke("DelayInForeGround");
        invoke("DelayInForeGround", kForegroundCheckShare * world().time().unscaledDeltaTime());
    } else {
        otherOutOfGameAdCalled = false;
    }
}

void AdsManager::DelayInForeGround() {
    if (otherOutOfGameAdCalled) {
        otherOutOfGameAdCalled = false;
        return;
    }
    if (wentToBackgroundState) ShowAdsAppOpenAd();
}

bool AdsManager::appOpenReady() const {
    return appOpenAd.ready() && world().time().unscaledTime() < appOpenExpireTime;
}

bool AdsManager::IsAppOpenAdAvailable() {
    return appOpenReady();
}

void AdsManager::ShowAdsAppOpenAd() {
    if (lowMemoryDevice() || isShowingAppOpenAd || isAdAlreadyShowing) return;
    if (adsHeldBackByConsent()) return;  // an ad loaded before a withdrawal is not shown after it
    if (!appOpenReady()) {
        // An ad held past its time goes rather than being shown stale.
        if (appOpenAd.ready()) appOpenAd.drop();
        // What this loads waits for a later return to the foreground.
        LoadAppOpenAd();
        return;
    }
    appOpenAd.markShown();
    appOpenAd->show();
    hideLoadedBannersBeforeShowingAppOpen();
}

void AdsManager::LoadAppOpenAd() {
    if (!initialised() || lowEndCutOff()) return;
    if (!appOpenReady()) LoadAppOpenAdNow();
}

void AdsManager::LoadAppOpenAdNow() {
    loadNow(FullScreenKind::AppOpen);
}

void AdsManager::RegisterEventHandlers(platform::AppOpenAd& ad) {
    attachEvents(ad, FullScreenKind::AppOpen);
}

}  // namespace convoy::ads
