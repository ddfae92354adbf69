#include "ads/ads_manager.hpp"

#include "engine/object.hpp"

namespace convoy::ads {

engine::Ref<AdsManager> AdsManager::instance;
std::optional<bool> AdsManager::_isInitialized;

void AdsManager::awake() {
    if (instance.live() && instance.tryGet() != this) {
        object().destroy();
        return;
    }
    instance = this;
    instance.setSite({nullptr, "AdsManager.instance"});
    object().keepAcrossLoads();
}

// Until the start-up flow initialises the SDK every operation does nothing.
void AdsManager::showAdsBannerTop() {}
void AdsManager::showAdsBannerBottom() {}
void AdsManager::showAdsBannerTopLeft() {}
void AdsManager::showAdsBannerTopRight() {}
void AdsManager::showAdsBannerBottomLeft() {}
void AdsManager::showAdsBannerBottomRight() {}
void AdsManager::showAdsRectangleBannerTopLeft() {}
void AdsManager::showAdsRectangleBannerTopRight() {}
void AdsManager::showAdsRectangleBannerBottomLeft() {}
void AdsManager::showAdsRectangleBannerBottomRight() {}
void AdsManager::showAdsFullAdaptiveBannerTop() {}
void AdsManager::showAdsSmartBannerBottom() {}
void AdsManager::showAdsCustomWidthAdaptiveBannerTop() {}
void AdsManager::showAdsCustomWidthAdaptiveBannerBottom() {}
void AdsManager::showAdsCustomWidthAdaptiveBannerTopLeft() {}
void AdsManager::showAdsCustomWidthAdaptiveBannerTopRight() {}
void AdsManager::showAdsCustomWidthAdaptiveBannerBottomLeft() {}
void AdsManager::showAdsCustomWidthAdaptiveBannerBottomRight() {}
void AdsManager::hideAdsTopBanner() {}
void AdsManager::hideAdsBottomBanner() {}
void AdsManager::hideAdsTopLeftBanner() {}
void AdsManager::hideAdsTopRightBanner() {}
void AdsManager::hideAdsBottomLeftBanner() {}
void AdsManager::hideAdsBottomRightBanner() {}
void AdsManager::hideAllAdsBanners() {}
void AdsManager::hideLoadedBannersBeforeShowingAppOpen() {}
void AdsManager::showLoadedBannersAfterClosingAppOpen() {}
void AdsManager::showAdsInterstitial() {}
void AdsManager::ShowAdsStaticInterstitial() {}
void AdsManager::ShowAdsRewardedVideoAd() {}
void AdsManager::ShowAdsRewardedInterstitial() {}
bool AdsManager::checkIfAdsInterIsLoaded() { return false; }
bool AdsManager::checkIfAdsRewardVidAdIsLoaded() { return false; }
bool AdsManager::CheckIfAdsRewardInterAdIsLoaded() { return false; }
bool AdsManager::CheckIfAdsStaticInterIsLoaded() { return false; }
bool AdsManager::checkIfAdsRewardInterRewardVidAdIsLoaded() { return false; }
void AdsManager::showAdsLoadedRewardInterRewardVidAds() {}
void AdsManager::LoadAdsRewardedInterstitialNow() {}
void AdsManager::ShowAdsAppOpenAd() {}
void AdsManager::LoadAppOpenAdNow() {}
bool AdsManager::IsAppOpenAdAvailable() { return false; }

}  // namespace convoy::ads
