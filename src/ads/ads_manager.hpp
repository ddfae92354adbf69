#pragma once
// The ad manager: the one owner of every ad object, alive for the whole run.
// Screens reach it only through AdsFacade (ads_facade.hpp); every operation
// returns at once, and nothing is loaded or shown until the ads are
// initialised, which the start-up flow does once consent allows it.
//
// The class is one component with the fields and operations the scenes and
// screens know; its definitions are split by topic:
//   ads_manager.cpp             creation, start-up flow, consent, initialisation, hand-off
//   ads_manager_banners.cpp     the 18 banner placements (banner_placement.hpp)
//   ads_manager_full_screen.cpp loading, showing and checking the full-screen kinds
//   ads_manager_app_open.cpp    app-open ads and the return to the foreground
//
// Choices where the rules leave a case open:
//   - the hand-off to the next scene happens at most once per run, and also when
//     initialisation fails after consent was gathered (the run goes on without ads);
//   - a load that delivers while an ad of its kind is held destroys the held one;
//   - an ad replaced while it is on screen is kept until its closed or failed
//     event arrives (AdSlot), so that event still clears the flags;
//   - an app-open ad held longer than APPOPEN_TIMEOUT (measured in unscaled run
//     time) is discarded instead of shown, and a new one is requested;
//   - no ad request of any kind is sent while the consent SDK says ads may not
//     be requested, even after initialisation (consent withdrawn or reset), and
//     no ad loaded before a withdrawal is shown after it;
//   - a banner position hidden while its placement is loading stays hidden when
//     the load lands (the flags are set as the load's event always sets them);
//   - the pause and resume around a consent or privacy options form are not a
//     trip to the background: they set no flag and lead to no app-open ad.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ad_operation.hpp"
#include "ads/ad_slot.hpp"
#include "ads/ads_run_state.hpp"
#include "ads/banner_placement.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "platform/mobile_ads_sdk.hpp"

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::ads {

class ConsentManager;

/// The kinds the ad manager loads into slots.
enum class FullScreenKind { Interstitial, StaticInterstitial, RewardedVideo, RewardedInterstitial, AppOpen };

class AdsManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AdsManager";
    static constexpr float kMinMemSizeMB = 1024.0f;
    /// The return-to-foreground check waits this share of the last frame's unscaled duration.
    static constexpr double kForegroundCheckShare = 0.15;

    static constexpr std::string_view kSampleBannerId = "sample-unit/banner";
    static constexpr std::string_view kSampleInterstitialId = "sample-unit/interstitial";
    static constexpr std::string_view kSampleRewardedVideoId = "sample-unit/rewarded-video";
    static constexpr std::string_view kSampleRewardedInterstitialId = "sample-unit/rewarded-interstitial";
    static constexpr std::string_view kSampleAppOpenId = "sample-unit/app-open";

    void awake() override;
    void start() override;
    void onApplicationPause(bool paused) override;

    // --- Facade operations (the table in ad_operation.hpp) ------------------------------
    // A banner show or hide only names its placement or position; the others are
    // defined by topic in the files listed above.
#define CONVOY_AD_DECLARE_ShowBanner(name, where) \
    void name() {                                 \
        showPlacement(BannerPlacement::where);    \
    }
#define CONVOY_AD_DECLARE_HideBanner(name, where)  \
    void name() {                                  \
        hidePosition(platform::AdPosition::where); \
    }
#define CONVOY_AD_DECLARE_Action(name, where) void name();
#define CONVOY_AD_DECLARE_Check(name, where) bool name();
#define CONVOY_AD_DECLARE(name, kind, where) CONVOY_AD_DECLARE_##kind(name, where)
    CONVOY_AD_OPERATIONS(CONVOY_AD_DECLARE)
#undef CONVOY_AD_DECLARE
#undef CONVOY_AD_DECLARE_Check
#undef CONVOY_AD_DECLARE_Action
#undef CONVOY_AD_DECLARE_HideBanner
#undef CONVOY_AD_DECLARE_ShowBanner

    // --- Fields, in declaration order ---------------------------------------------------
    /// The banner placements' views and flags, indexed by BannerPlacement; their
    /// flags are the scene fields named in banner_placement.cpp.
    std::array<BannerSlot, kBannerPlacementCount> banners;

    AdSlot<platform::InterstitialAd> interstitialAd;
    AdSlot<platform::InterstitialAd> _staticInterstitialAd;
    AdSlot<platform::RewardedInterstitialAd> rewardedInterstitialAd;
    AdSlot<platform::RewardedAd> rewardedAd;

    // Wired in the start-up scene.
    std::vector<std::string> adsBannerID;  ///< banner ad unit identifiers, used in turn
    std::string adsInterstitialID;
    std::string _adsStaticInterstitialID;
    std::string adsRewardedVideoID;
    std::string adsAppOpenId;
    std::string adsRewardedInterstitialId;
    bool ShowTestAds = false;  ///< every load uses its format's sample identifier

    float memSize = 0.0f;     ///< the device's system memory in MB, measured at creation
    float minMemSize = 0.0f;  ///< kMinMemSizeMB, set at creation
    AdSlot<platform::AppOpenAd> appOpenAd;
    bool ShowAppOpenAd = false;                  ///< wired: app-open ads on return to the foreground
    bool stopShowingAdsOnLowEndDevices = false;  ///< wired: see lowEndCutOff()
    /// A full-screen ad other than app-open recorded an impression and has not closed or failed since.
    bool isAdAlreadyShowing = false;
    engine::Ref<ConsentManager> _consentController;  ///< wired; required by the start-up flow
    /// An app-open ad recorded an impression and has not closed or failed since.
    bool isShowingAppOpenAd = false;
    /// The application has been paused since the last close of a full-screen ad.
    bool wentToBackgroundState = false;
    /// A static interstitial was shown: the next resume must not lead to an app-open ad.
    bool otherOutOfGameAdCalled = false;
    std::int32_t count = 0;  ///< the entry of adsBannerID the next banner uses

    double appOpenExpireTime = 0.0;  ///< unscaled run time at which the held app-open ad is too old
    const double APPOPEN_TIMEOUT = 4.0 * 60.0 * 60.0;  ///< four hours, in seconds

    // --- Conditions -----------------------------------------------------------------------
    /// The ads are initialised (the run state's `_isInitialized` holds true).
    bool initialised() const {
        return run()._isInitialized.value_or(false);
    }
    /// This manager is the run's `instance`.
    bool isInstance() const {
        return run().instance.tryGet() == this;
    }
    /// The device has less than minMemSize of memory.
    bool lowMemoryDevice() const {
        return memSize < minMemSize;
    }
    /// A low-memory device with stopShowingAdsOnLowEndDevices set: no ads at all this run.
    bool lowEndCutOff() const {
        return stopShowingAdsOnLowEndDevices && lowMemoryDevice();
    }
    bool handedOff() const {
        return handedOff_;
    }

    /// The player changed their consent (the privacy options form): a consent given now
    /// starts the ads this run, as it would have at start-up, and brings the banners the
    /// screens asked for meanwhile. A withdrawn one drops every ad loaded under it, so none
    /// is shown after it; every request asks the consent SDK first anyway.
    void ConsentChanged();

    // --- Banner placements, for the frontend and tests -------------------------------------
    const platform::BannerView* bannerView(BannerPlacement placement) const {
        return slot(placement).view.get();
    }
    bool bannerLoaded(BannerPlacement placement) const {
        return slot(placement).loaded;
    }
    bool bannerShowing(BannerPlacement placement) const {
        return slot(placement).showing;
    }

private:
    /// `instance` and `_isInitialized`, kept for the run by the game session.
    AdsRunState& run() const {
        return adsRunState(world());
    }

    friend void registerAdsComponents(engine::ComponentRegistry& registry);

    // Start-up and initialisation
    void InitializeMobileAdsConsent();
    void InitializeMobileAds();
    void OnInitializationComplete();
    platform::AdRequest CreateAdRequest() const;
    void onConsentGathered(const std::optional<std::string>& error);
    void onInitialized(const std::optional<platform::InitializationStatus>& status);
    void handOff();
    /// What the consent SDK says now, also once the consent manager's scene has gone.
    bool consentAllowsAds() const;
    /// Ad requests may be sent: initialised, and consent allows it.
    bool maySendRequests() const;

    // App-open ads and the foreground
    void DelayInForeGround();
    void LoadAppOpenAd();
    void RegisterEventHandlers(platform::AppOpenAd& ad);
    bool appOpenReady() const;

    // Banners
    BannerSlot& slot(BannerPlacement placement) {
        return banners[static_cast<std::size_t>(placement)];
    }
    const BannerSlot& slot(BannerPlacement placement) const {
        return banners[static_cast<std::size_t>(placement)];
    }
    void showPlacement(BannerPlacement placement);
    void hidePosition(platform::AdPosition position);
    platform::AdSize sizeFor(BannerSizeKind kind) const;
    std::unique_ptr<platform::BannerView> showAdsBanner(std::unique_ptr<platform::BannerView> view,
                                                        platform::AdSize size, platform::AdPosition position);
    void ListenToAdEvents(platform::BannerView& view);
    /// Consent gathered (or ads initialised) and the consent SDK says no: nothing is
    /// requested or shown, and a banner asked for is kept as wanted.
    bool adsHeldBackByConsent() const;
    void showBannersWantedWithoutAds();
    /// A withdrawn consent: the banners loaded under it go (those on screen are wanted again).
    void forgetBannersLoadedUnderConsent();
    /// A withdrawn consent: the full-screen ads loaded under it go.
    void forgetFullScreenAdsLoadedUnderConsent();
    void SetBannerState(const platform::BannerView* view, bool state);
    static void hideAdsBanner(platform::BannerView* view);

    // Full-screen kinds
    void loadAdsInterstitialNow();
    void loadAdsInterstital();
    void loadAdsStaticInterstitialNow();
    void loadAdsStaticInterstital();
    void loadVideoAdNow();
    void LoadVideoAD();
    void loadAdsRewardedInterstitial();
    void loadNow(FullScreenKind kind);
    void loadIfNeeded(FullScreenKind kind);
    bool ready(FullScreenKind kind) const;
    template <class Ad>
    void storeLoaded(FullScreenKind kind, std::unique_ptr<Ad> ad);
    void attachEvents(platform::FullScreenAd& ad, FullScreenKind kind);
    void onImpression(FullScreenKind kind);
    void onClosed(FullScreenKind kind, const platform::FullScreenAd* ad);
    void onFailed(FullScreenKind kind, const platform::FullScreenAd* ad);

    /// Calls `f` with the slot of `kind`.
    template <class F>
    decltype(auto) withSlot(FullScreenKind kind, F&& f) {
        switch (kind) {
            case FullScreenKind::Interstitial:
                return f(interstitialAd);
            case FullScreenKind::StaticInterstitial:
                return f(_staticInterstitialAd);
            case FullScreenKind::RewardedVideo:
                return f(rewardedAd);
            case FullScreenKind::RewardedInterstitial:
                return f(rewardedInterstitialAd);
            case FullScreenKind::AppOpen:
                break;
        }
        return f(appOpenAd);
    }

    platform::MobileAdsSdk* ads_ = nullptr;
    bool handedOff_ = false;
    bool consentGathered_ = false;  // the consent-completion handler has run
    // A consent or privacy options form paused the application: the resume that
    // follows its dismissal is the form's, not a return from the background.
    bool pausedForConsentForm_ = false;
};

}  // namespace convoy::ads
