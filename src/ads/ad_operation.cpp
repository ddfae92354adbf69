#include "ads/ad_operation.hpp"

namespace convoy::ads {

std::string_view adOpName(AdOp op) {
    switch (op) {
        case AdOp::showAdsBannerTop:
            return "showAdsBannerTop";
        case AdOp::showAdsBannerBottom:
            return "showAdsBannerBottom";
        case AdOp::showAdsBannerTopLeft:
            return "showAdsBannerTopLeft";
        case AdOp::showAdsBannerTopRight:
            return "showAdsBannerTopRight";
        case AdOp::showAdsBannerBottomLeft:
            return "showAdsBannerBottomLeft";
        case AdOp::showAdsBannerBottomRight:
            return "showAdsBannerBottomRight";
        case AdOp::showAdsRectangleBannerTopLeft:
            return "showAdsRectangleBannerTopLeft";
        case AdOp::showAdsRectangleBannerTopRight:
            return "showAdsRectangleBannerTopRight";
        case AdOp::showAdsRectangleBannerBottomLeft:
            return "showAdsRectangleBannerBottomLeft";
        case AdOp::showAdsRectangleBannerBottomRight:
            return "showAdsRectangleBannerBottomRight";
        case AdOp::showAdsFullAdaptiveBannerTop:
            return "showAdsFullAdaptiveBannerTop";
        case AdOp::showAdsSmartBannerBottom:
            return "showAdsSmartBannerBottom";
        case AdOp::showAdsCustomWidthAdaptiveBannerTop:
            return "showAdsCustomWidthAdaptiveBannerTop";
        case AdOp::showAdsCustomWidthAdaptiveBannerBottom:
            return "showAdsCustomWidthAdaptiveBannerBottom";
        case AdOp::showAdsCustomWidthAdaptiveBannerTopLeft:
            return "showAdsCustomWidthAdaptiveBannerTopLeft";
        case AdOp::showAdsCustomWidthAdaptiveBannerTopRight:
            return "showAdsCustomWidthAdaptiveBannerTopRight";
        case AdOp::showAdsCustomWidthAdaptiveBannerBottomLeft:
            return "showAdsCustomWidthAdaptiveBannerBottomLeft";
        case AdOp::showAdsCustomWidthAdaptiveBannerBottomRight:
            return "showAdsCustomWidthAdaptiveBannerBottomRight";
        case AdOp::hideAdsTopBanner:
            return "hideAdsTopBanner";
        case AdOp::hideAdsBottomBanner:
            return "hideAdsBottomBanner";
        case AdOp::hideAdsTopLeftBanner:
            return "hideAdsTopLeftBanner";
        case AdOp::hideAdsTopRightBanner:
            return "hideAdsTopRightBanner";
        case AdOp::hideAdsBottomLeftBanner:
            return "hideAdsBottomLeftBanner";
        case AdOp::hideAdsBottomRightBanner:
            return "hideAdsBottomRightBanner";
        case AdOp::hideAllAdsBanners:
            return "hideAllAdsBanners";
        case AdOp::hideLoadedBannersBeforeShowingAppOpen:
            return "hideLoadedBannersBeforeShowingAppOpen";
        case AdOp::showLoadedBannersAfterClosingAppOpen:
            return "showLoadedBannersAfterClosingAppOpen";
        case AdOp::showAdsInterstitial:
            return "showAdsInterstitial";
        case AdOp::ShowAdsStaticInterstitial:
            return "ShowAdsStaticInterstitial";
        case AdOp::ShowAdsRewardedVideoAd:
            return "ShowAdsRewardedVideoAd";
        case AdOp::ShowAdsRewardedInterstitial:
            return "ShowAdsRewardedInterstitial";
        case AdOp::checkIfAdsInterIsLoaded:
            return "checkIfAdsInterIsLoaded";
        case AdOp::checkIfAdsRewardVidAdIsLoaded:
            return "checkIfAdsRewardVidAdIsLoaded";
        case AdOp::CheckIfAdsRewardInterAdIsLoaded:
            return "CheckIfAdsRewardInterAdIsLoaded";
        case AdOp::CheckIfAdsStaticInterIsLoaded:
            return "CheckIfAdsStaticInterIsLoaded";
        case AdOp::checkIfAdsRewardInterRewardVidAdIsLoaded:
            return "checkIfAdsRewardInterRewardVidAdIsLoaded";
        case AdOp::showAdsLoadedRewardInterRewardVidAds:
            return "showAdsLoadedRewardInterRewardVidAds";
        case AdOp::LoadAdsRewardedInterstitialNow:
            return "LoadAdsRewardedInterstitialNow";
        case AdOp::ShowAdsAppOpenAd:
            return "ShowAdsAppOpenAd";
        case AdOp::LoadAppOpenAdNow:
            return "LoadAppOpenAdNow";
        case AdOp::IsAppOpenAdAvailable:
            return "IsAppOpenAdAvailable";
    }
    return "?";
}

std::optional<AdOp> adOpFromName(std::string_view name) {
    for (int i = 0; i < kAdOpCount; ++i) {
        const auto op = static_cast<AdOp>(i);
        if (adOpName(op) == name) return op;
    }
    return std::nullopt;
}

bool adOpIsCheck(AdOp op) {
    switch (op) {
        case AdOp::checkIfAdsInterIsLoaded:
        case AdOp::checkIfAdsRewardVidAdIsLoaded:
        case AdOp::CheckIfAdsRewardInterAdIsLoaded:
        case AdOp::CheckIfAdsStaticInterIsLoaded:
        case AdOp::checkIfAdsRewardInterRewardVidAdIsLoaded:
        case AdOp::IsAppOpenAdAvailable:
            return true;
        default:
            return false;
    }
}

}  // namespace convoy::ads
