// The ad manager's full-screen kinds: each is loaded ahead of use (first by
// the delayed calls of the start-up), shown on request, and replaced as soon
// as the shown one closes. A show that finds nothing ready only starts a load;
// the caller is never made to wait.

#include <type_traits>

#include "ads/ads_manager.hpp"
#include "engine/world.hpp"

namespace convoy::ads {

using platform::AdError;

namespace {

// The identifier is a pointer to a member, not a string, so one shared record serves every manager
// and the text is read from the manager at the moment of a load.
struct KindInfo {
    std::string AdsManager::*identifier;
    std::string_view sampleId;
};

// The records are function statics, built on first use and shared by all managers. AppOpen leaves
// the switch by break and takes the last return, so a value outside the enum also yields the
// app-open record.
const KindInfo& infoOf(FullScreenKind kind) {
    static const KindInfo interstitial{&AdsManager::adsInterstitialID, AdsManager::kSampleInterstitialId};
    // Both interstitial slots share the sample identifier, never an ad object.
    static const KindInfo staticInterstitial{&AdsManager::_adsStaticInterstitialID,
                                             AdsManager::kSampleInterstitialId};
    static const KindInfo rewardedVideo{&AdsManager::adsRewardedVideoID, AdsManager::kSampleRewardedVideoId};
    static const KindInfo rewardedInterstitial{&AdsManager::adsRewardedInterstitialId,
                                               AdsManager::kSampleRewardedInterstitialId};
    static const KindInfo appOpen{&AdsManager::adsAppOpenId, AdsManager::kSampleAppOpenId};
    switch (kind) {
        case FullScreenKind::Interstitial:
            return interstitial;
        case FullScreenKind::StaticInterstitial:
            return staticInterstitial;
        case FullScreenKind::RewardedVideo:
            return rewardedVideo;
        case FullScreenKind::RewardedInterstitial:
            return rewardedInterstitial;
        case FullScreenKind::AppOpen:
            break;
    }
    return appOpen;
}

// Picks the SDK call from the ad type at compile time. The branches not taken are discarded, which
// matters because each call accepts a handler for its own ad type only; the static_assert turns an
// unsupported type into a build error.
template <class Ad>
void requestLoad(platform::MobileAdsSdk& sdk, const std::string& unit, const platform::AdRequest& request,
                 platform::AdLoadHandler<Ad> onLoaded) {
    if constexpr (std::is_same_v<Ad, platform::InterstitialAd>) {
        sdk.loadInterstitial(unit, request, std::move(onLoaded));
    } else if constexpr (std::is_same_v<Ad, platform::RewardedAd>) {
        sdk.loadRewarded(unit, request, std::move(onLoaded));
    } else if constexpr (std::is_same_v<Ad, platform::RewardedInterstitialAd>) {
        sdk.loadRewardedInterstitial(unit, request, std::move(onLoaded));
    } else {
        static_assert(std::is_same_v<Ad, platform::AppOpenAd>);
        sdk.loadAppOpen(unit, request, std::move(onLoaded));
    }
}

// Earning a reward has no effect in this game.
void ignoreReward(const platform::Reward&) {}

}  // namespace

// --- Load ---------------------------------------------------------------------------------

bool AdsManager::ready(FullScreenKind kind) const {
    // AppOpen is the one kind with an age limit: an ad still held past its expiry counts as not
    // ready here, so loadIfNeeded would replace it. The other kinds ask only their slot.
    switch (kind) {
        case FullScreenKind::Interstitial:
            return interstitialAd.ready();
        case FullScreenKind::StaticInterstitial:
            return _staticInterstitialAd.ready();
        case FullScreenKind::RewardedVideo:
            return rewardedAd.ready();
        case FullScreenKind::RewardedInterstitial:
            return rewardedInterstitialAd.ready();
        case FullScreenKind::AppOpen:
            return appOpenReady();
    }
    return false;
}

// The unconditional load: it asks neither whether an ad is ready nor lowEndCutOff, which
// loadIfNeeded does before coming here. The request goes out at once and the ad arrives later
// through storeLoaded.
void AdsManager::loadNow(FullScreenKind kind) {
    if (!initialised()) return;
    if (!maySendRequests()) return;  // consent withdrawn since initialisation
    const KindInfo& info = infoOf(kind);
    const std::string& wired = this->*info.identifier;
    // The condition groups as (ShowTestAds || wired.empty()), so the wired identifier is used only
    // when test ads are off and it has text.
    const std::string unit = ShowTestAds || wired.empty() ? std::string(info.sampleId) : wired;
    withSlot(kind, [&](auto& slot) {
        using Ad = typename std::remove_reference_t<decltype(slot)>::AdType;
        // The slot is emptied before the request, so until the new ad is delivered the kind is not
        // ready and a show in between only asks for another load.
        slot.drop();
        // The handler keeps a Ref and asks it again on delivery. If no manager comes back, nothing
        // is stored and the ad is destroyed with the handler's own parameter.
        requestLoad<Ad>(*ads_, unit, CreateAdRequest(),
                        [self = engine::Ref<AdsManager>(this), kind](std::unique_ptr<Ad> ad,
                                                                     std::optional<AdError> error) {
                            // A failed load is silent; the next show, check or close tries again.
                            if (!ad || error) return;
                            if (AdsManager* m = self.tryGet()) {
                                m->world().guarded([&] { m->storeLoaded<Ad>(kind, std::move(ad)); });
                            }
                        });
    });
}

// Receives a delivered ad: gives it to the slot of its kind, then attaches the events. An app-open
// ad also gets its expiry here.
template <class Ad>
void AdsManager::storeLoaded(FullScreenKind kind, std::unique_ptr<Ad> ad) {
    // Taken before the move below. Only ownership moves, not the ad itself, so the reference stays
    // good as long as the slot took the ad.
    Ad& stored = *ad;
    bool held = false;
    // The lambda is compiled for every slot type, so the type test keeps the mismatched ones from
    // having to accept this ad. With a mismatch held stays false, and the return below comes
    // before the reference is used.
    withSlot(kind, [&](auto& slot) {
        if constexpr (std::is_same_v<typename std::remove_reference_t<decltype(slot)>::AdType, Ad>) {
            // A second load of the kind may deliver after the first: the older ad goes.
            slot.hold(std::move(ad));
            held = true;
        }
    });
    if (!held) return;
    if (kind == FullScreenKind::AppOpen) {
        // The time runs from delivery, not from the request, and on the unscaled clock, so a game
        // standing at time scale 0 still ages the ad. Delivered at second 100, it is ready while
        // the clock is below 100 + APPOPEN_TIMEOUT.
        appOpenExpireTime = world().time().unscaledTime() + APPOPEN_TIMEOUT;
        if constexpr (std::is_same_v<Ad, platform::AppOpenAd>) RegisterEventHandlers(stored);
    } else {
        attachEvents(stored, kind);
    }
}

// A load still under way does not count as ready, so two calls before the first delivery send two
// requests; storeLoaded copes with the second ad.
void AdsManager::loadIfNeeded(FullScreenKind kind) {
    if (!initialised() || lowEndCutOff()) return;
    if (!ready(kind)) loadNow(kind);
}

// The Now form of each kind goes straight to loadNow and gives up an ad already held; its partner
// without Now keeps a ready ad and sends nothing.
void AdsManager::loadAdsInterstitialNow() {
    loadNow(FullScreenKind::Interstitial);
}
void AdsManager::loadAdsInterstital() {
    loadIfNeeded(FullScreenKind::Interstitial);
}
void AdsManager::loadAdsStaticInterstitialNow() {
    loadNow(FullScreenKind::StaticInterstitial);
}
void AdsManager::loadAdsStaticInterstital() {
    loadIfNeeded(FullScreenKind::StaticInterstitial);
}
void AdsManager::loadVideoAdNow() {
    loadNow(FullScreenKind::RewardedVideo);
}
void AdsManager::LoadVideoAD() {
    loadIfNeeded(FullScreenKind::RewardedVideo);
}
void AdsManager::LoadAdsRewardedInterstitialNow() {
    loadNow(FullScreenKind::RewardedInterstitial);
}
void AdsManager::loadAdsRewardedInterstitial() {
    loadIfNeeded(FullScreenKind::RewardedInterstitial);
}

// --- Events -------------------------------------------------------------------------------

void AdsManager::attachEvents(platform::FullScreenAd& ad, FullScreenKind kind) {
    // The address tells settle which ad an event belongs to, as a later load may have put another
    // ad in the slot by then.
    const platform::FullScreenAd* identity = &ad;
    auto self = engine::Ref<AdsManager>(this);
    platform::FullScreenEvents events;
    events.impression = [self, kind] {
        if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->onImpression(kind); });
    };
    events.closed = [self, kind, identity] {
        if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->onClosed(kind, identity); });
    };
    events.failed = [self, kind, identity](const AdError&) {
        if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->onFailed(kind, identity); });
    };
    ad.setEvents(std::move(events));
}

// The flags go up on the SDK's impression event, not on the call to show. App-open ads have their
// own flag; the other four kinds share one, which onApplicationPause reads to leave their resume
// alone.
void AdsManager::onImpression(FullScreenKind kind) {
    if (kind == FullScreenKind::AppOpen) {
        isShowingAppOpenAd = true;
    } else {
        isAdAlreadyShowing = true;
    }
}

void AdsManager::onClosed(FullScreenKind kind, const platform::FullScreenAd* ad) {
    // Settle first, so that the load below destroys the closed ad instead of keeping it aside.
    withSlot(kind, [&](auto& slot) { slot.settle(ad); });
    switch (kind) {
        case FullScreenKind::AppOpen:
            // DelayInForeGround shows an ad only while this is set, so clearing it keeps the pause
            // caused by this ad from bringing up the next one.
            wentToBackgroundState = false;
            LoadAppOpenAd();
            // Hiding for the ad left the showing flags untouched, so they still say which banners
            // to bring back. One hidden through hidePosition meanwhile has lost its flag and stays
            // hidden.
            showLoadedBannersAfterClosingAppOpen();
            isShowingAppOpenAd = false;
            return;
        case FullScreenKind::RewardedInterstitial:
            // Leaves wentToBackgroundState as it was: a resume that follows may show an app-open ad.
            loadIfNeeded(kind);
            isAdAlreadyShowing = false;
            return;
        case FullScreenKind::Interstitial:
        case FullScreenKind::StaticInterstitial:
        case FullScreenKind::RewardedVideo:
            wentToBackgroundState = false;
            loadIfNeeded(kind);
            isAdAlreadyShowing = false;
            return;
    }
}

void AdsManager::onFailed(FullScreenKind kind, const platform::FullScreenAd* ad) {
    // The ad stays held: the next show shows it again if the SDK still can.
    withSlot(kind, [&](auto& slot) { slot.settle(ad); });
    // No load starts here and wentToBackgroundState is left alone. The banners must return on this
    // path too, since no closed event can be counted on after a failure.
    if (kind == FullScreenKind::AppOpen) {
        showLoadedBannersAfterClosingAppOpen();
        isShowingAppOpenAd = false;
    } else {
        isAdAlreadyShowing = false;
    }
}

// --- Show ---------------------------------------------------------------------------------

void AdsManager::showAdsInterstitial() {
    if (lowEndCutOff()) return;
    if (adsHeldBackByConsent()) return;  // nothing loaded before a withdrawal is shown after it
    if (!interstitialAd.ready()) {
        loadAdsInterstital();
        return;
    }
    interstitialAd.markShown();
    interstitialAd->show();
}

void AdsManager::ShowAdsStaticInterstitial() {
    if (!initialised() || lowMemoryDevice()) return;
    if (adsHeldBackByConsent()) return;  // nothing loaded before a withdrawal is shown after it
    if (!_staticInterstitialAd.ready()) {
        loadAdsStaticInterstital();
        return;
    }
    otherOutOfGameAdCalled = true;
    _staticInterstitialAd.markShown();
    _staticInterstitialAd->show();
}

void AdsManager::ShowAdsRewardedVideoAd() {
    if (lowEndCutOff()) return;
    if (adsHeldBackByConsent()) return;  // nothing loaded before a withdrawal is shown after it
    if (!rewardedAd.ready()) {
        LoadVideoAD();
        return;
    }
    rewardedAd.markShown();
    rewardedAd->show(ignoreReward);
}

void AdsManager::ShowAdsRewardedInterstitial() {
    if (lowMemoryDevice()) return;
    if (adsHeldBackByConsent()) return;  // nothing loaded before a withdrawal is shown after it
    if (!rewardedInterstitialAd.ready()) {
        loadAdsRewardedInterstitial();
        return;
    }
    rewardedInterstitialAd.markShown();
    rewardedInterstitialAd->show(ignoreReward);
}

void AdsManager::forgetFullScreenAdsLoadedUnderConsent() {
    interstitialAd.drop();
    _staticInterstitialAd.drop();
    rewardedInterstitialAd.drop();
    rewardedAd.drop();
    appOpenAd.drop();
}

// --- Checks -------------------------------------------------------------------------------

bool AdsManager::checkIfAdsInterIsLoaded() {
    // The checks are not pure questions: a false answer for want of an ad also starts a load, so
    // asking again later may succeed.
    if (lowMemoryDevice()) return false;
    if (interstitialAd.ready()) return true;
    loadAdsInterstital();
    return false;
}

bool AdsManager::CheckIfAdsStaticInterIsLoaded() {
    if (!initialised() || lowMemoryDevice()) return false;
    if (_staticInterstitialAd.ready()) return true;
    loadAdsStaticInterstital();
    return false;
}

bool AdsManager::checkIfAdsRewardVidAdIsLoaded() {
    if (lowMemoryDevice()) return false;
    if (rewardedAd.ready()) return true;
    LoadVideoAD();
    return false;
}

bool AdsManager::CheckIfAdsRewardInterAdIsLoaded() {
    if (lowMemoryDevice()) return false;
    if (rewardedInterstitialAd.ready()) return true;
    loadAdsRewardedInterstitial();
    return false;
}

bool AdsManager::checkIfAdsRewardInterRewardVidAdIsLoaded() {
    if (lowMemoryDevice()) return false;
    // Evaluation stops at the first ready kind, and each kind asked before it starts loading. With
    // only the rewarded interstitial ready, an interstitial load starts, the answer is true and
    // the rewarded video is never asked.
    return checkIfAdsInterIsLoaded() || CheckIfAdsRewardInterAdIsLoaded() || checkIfAdsRewardVidAdIsLoaded();
}

void AdsManager::showAdsLoadedRewardInterRewardVidAds() {
    if (lowMemoryDevice()) return;
    // The rewarded interstitial goes first and the video is the fallback. With neither ready, both
    // checks start their loads and nothing is shown.
    if (CheckIfAdsRewardInterAdIsLoaded()) {
        ShowAdsRewardedInterstitial();
    } else if (checkIfAdsRewardVidAdIsLoaded()) {
        ShowAdsRewardedVideoAd();
    }
}

}  // namespace convoy::ads
