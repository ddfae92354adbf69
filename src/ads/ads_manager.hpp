#pragma once
// The ad manager: the one owner of every ad object, alive for the whole run.
// Screens reach it only through AdsFacade (ads_facade.hpp); every operation
// returns at once and does nothing until the ads are initialised.

#include <optional>
#include <string_view>

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace convoy::ads {

class AdsManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "AdsManager";

    /// The single live ad manager; empty until the first one is created, never cleared.
    static engine::Ref<AdsManager> instance;
    /// No value: not started; false: in progress; true: initialised. Shared by every ad manager.
    static std::optional<bool> _isInitialized;

    void awake() override;

    // --- Facade operations --------------------------------------------------------
    void showAdsBannerTop();
    void showAdsBannerBottom();
    void showAdsBannerTopLeft();
    void showAdsBannerTopRight();
    void showAdsBannerBottomLeft();
    void showAdsBannerBottomRight();
    void showAdsRectangleBannerTopLeft();
    void showAdsRectangleBannerTopRight();
    void showAdsRectangleBannerBottomLeft();
    void showAdsRectangleBannerBottomRight();
    void showAdsFullAdaptiveBannerTop();
    void showAdsSmartBannerBottom();
    void showAdsCustomWidthAdaptiveBannerTop();
    void showAdsCustomWidthAdaptiveBannerBottom();
    void showAdsCustomWidthAdaptiveBannerTopLeft();
    void showAdsCustomWidthAdaptiveBannerTopRight();
    void showAdsCustomWidthAdaptiveBannerBottomLeft();
    void showAdsCustomWidthAdaptiveBannerBottomRight();
    void hideAdsTopBanner();
    void hideAdsBottomBanner();
    void hideAdsTopLeftBanner();
    void hideAdsTopRightBanner();
    void hideAdsBottomLeftBanner();
    void hideAdsBottomRightBanner();
    void hideAllAdsBanners();
    void hideLoadedBannersBeforeShowingAppOpen();
    void showLoadedBannersAfterClosingAppOpen();
    void showAdsInterstitial();
    void ShowAdsStaticInterstitial();
    void ShowAdsRewardedVideoAd();
    void ShowAdsRewardedInterstitial();
    bool checkIfAdsInterIsLoaded();
    bool checkIfAdsRewardVidAdIsLoaded();
    bool CheckIfAdsRewardInterAdIsLoaded();
    bool CheckIfAdsStaticInterIsLoaded();
    bool checkIfAdsRewardInterRewardVidAdIsLoaded();
    void showAdsLoadedRewardInterRewardVidAds();
    void LoadAdsRewardedInterstitialNow();
    void ShowAdsAppOpenAd();
    void LoadAppOpenAdNow();
    bool IsAppOpenAdAvailable();
};

}  // namespace convoy::ads
