#pragma once
// The public operations of the ad manager facade, by name, for the call log
// that tests and scenarios read.

#include <optional>
#include <string_view>

namespace convoy::ads {

enum class AdOp {
    // Banners
    showAdsBannerTop,
    showAdsBannerBottom,
    showAdsBannerTopLeft,
    showAdsBannerTopRight,
    showAdsBannerBottomLeft,
    showAdsBannerBottomRight,
    showAdsRectangleBannerTopLeft,
    showAdsRectangleBannerTopRight,
    showAdsRectangleBannerBottomLeft,
    showAdsRectangleBannerBottomRight,
    showAdsFullAdaptiveBannerTop,
    showAdsSmartBannerBottom,
    showAdsCustomWidthAdaptiveBannerTop,
    showAdsCustomWidthAdaptiveBannerBottom,
    showAdsCustomWidthAdaptiveBannerTopLeft,
    showAdsCustomWidthAdaptiveBannerTopRight,
    showAdsCustomWidthAdaptiveBannerBottomLeft,
    showAdsCustomWidthAdaptiveBannerBottomRight,
    hideAdsTopBanner,
    hideAdsBottomBanner,
    hideAdsTopLeftBanner,
    hideAdsTopRightBanner,
    hideAdsBottomLeftBanner,
    hideAdsBottomRightBanner,
    hideAllAdsBanners,
    hideLoadedBannersBeforeShowingAppOpen,
    showLoadedBannersAfterClosingAppOpen,
    // Interstitial and rewarded ads
    showAdsInterstitial,
    ShowAdsStaticInterstitial,
    ShowAdsRewardedVideoAd,
    ShowAdsRewardedInterstitial,
    checkIfAdsInterIsLoaded,
    checkIfAdsRewardVidAdIsLoaded,
    CheckIfAdsRewardInterAdIsLoaded,
    CheckIfAdsStaticInterIsLoaded,
    checkIfAdsRewardInterRewardVidAdIsLoaded,
    showAdsLoadedRewardInterRewardVidAds,
    LoadAdsRewardedInterstitialNow,
    // App-open ads
    ShowAdsAppOpenAd,
    LoadAppOpenAdNow,
    IsAppOpenAdAvailable,
};

inline constexpr int kAdOpCount = static_cast<int>(AdOp::IsAppOpenAdAvailable) + 1;

std::string_view adOpName(AdOp op);
std::optional<AdOp> adOpFromName(std::string_view name);
/// True for the operations that answer with a boolean.
bool adOpIsCheck(AdOp op);

}  // namespace convoy::ads
