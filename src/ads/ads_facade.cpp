#include "ads/ads_facade.hpp"

#include "ads/ads_manager.hpp"
#include "engine/world.hpp"

namespace convoy::ads {

bool AdsFacade::call(AdOp op) {
    if (auto* log = world_.services().find<AdCallLog>()) log->record(op);
    // A scene started directly (a test, the editor) has no ad manager: nothing to ask.
    AdsRunState* run = findAdsRunState(world_);
    AdsManager* m = run ? run->instance.tryGet() : nullptr;
    if (!m) return false;
    switch (op) {
        case AdOp::showAdsBannerTop:
            m->showAdsBannerTop();
            return false;
        case AdOp::showAdsBannerBottom:
            m->showAdsBannerBottom();
            return false;
        case AdOp::showAdsBannerTopLeft:
            m->showAdsBannerTopLeft();
            return false;
        case AdOp::showAdsBannerTopRight:
            m->showAdsBannerTopRight();
            return false;
        case AdOp::showAdsBannerBottomLeft:
            m->showAdsBannerBottomLeft();
            return false;
        case AdOp::showAdsBannerBottomRight:
            m->showAdsBannerBottomRight();
            return false;
        case AdOp::showAdsRectangleBannerTopLeft:
            m->showAdsRectangleBannerTopLeft();
            return false;
        case AdOp::showAdsRectangleBannerTopRight:
            m->showAdsRectangleBannerTopRight();
            return false;
        case AdOp::showAdsRectangleBannerBottomLeft:
            m->showAdsRectangleBannerBottomLeft();
            return false;
        case AdOp::showAdsRectangleBannerBottomRight:
            m->showAdsRectangleBannerBottomRight();
            return false;
        case AdOp::showAdsFullAdaptiveBannerTop:
            m->showAdsFullAdaptiveBannerTop();
            return false;
        case AdOp::showAdsSmartBannerBottom:
            m->showAdsSmartBannerBottom();
            return false;
        case AdOp::showAdsCustomWidthAdaptiveBannerTop:
            m->showAdsCustomWidthAdaptiveBannerTop();
            return false;
        case AdOp::showAdsCustomWidthAdaptiveBannerBottom:
            m->showAdsCustomWidthAdaptiveBannerBottom();
            return false;
        case AdOp::showAdsCustomWidthAdaptiveBannerTopLeft:
            m->showAdsCustomWidthAdaptiveBannerTopLeft();
            return false;
        case AdOp::showAdsCustomWidthAdaptiveBannerTopRight:
            m->showAdsCustomWidthAdaptiveBannerTopRight();
            return false;
        case AdOp::showAdsCustomWidthAdaptiveBannerBottomLeft:
            m->showAdsCustomWidthAdaptiveBannerBottomLeft();
            return false;
        case AdOp::showAdsCustomWidthAdaptiveBannerBottomRight:
            m->showAdsCustomWidthAdaptiveBannerBottomRight();
            return false;
        case AdOp::hideAdsTopBanner:
            m->hideAdsTopBanner();
            return false;
        case AdOp::hideAdsBottomBanner:
            m->hideAdsBottomBanner();
            return false;
        case AdOp::hideAdsTopLeftBanner:
            m->hideAdsTopLeftBanner();
            return false;
        case AdOp::hideAdsTopRightBanner:
            m->hideAdsTopRightBanner();
            return false;
        case AdOp::hideAdsBottomLeftBanner:
            m->hideAdsBottomLeftBanner();
            return false;
        case AdOp::hideAdsBottomRightBanner:
            m->hideAdsBottomRightBanner();
            return false;
        case AdOp::hideAllAdsBanners:
            m->hideAllAdsBanners();
            return false;
        case AdOp::hideLoadedBannersBeforeShowingAppOpen:
            m->hideLoadedBannersBeforeShowingAppOpen();
            return false;
        case AdOp::showLoadedBannersAfterClosingAppOpen:
            m->showLoadedBannersAfterClosingAppOpen();
            return false;
        case AdOp::showAdsInterstitial:
            m->showAdsInterstitial();
            return false;
        case AdOp::ShowAdsStaticInterstitial:
            m->ShowAdsStaticInterstitial();
            return false;
        case AdOp::ShowAdsRewardedVideoAd:
            m->ShowAdsRewardedVideoAd();
            return false;
        case AdOp::ShowAdsRewardedInterstitial:
            m->ShowAdsRewardedInterstitial();
            return false;
        case AdOp::checkIfAdsInterIsLoaded:
            return m->checkIfAdsInterIsLoaded();
        case AdOp::checkIfAdsRewardVidAdIsLoaded:
            return m->checkIfAdsRewardVidAdIsLoaded();
        case AdOp::CheckIfAdsRewardInterAdIsLoaded:
            return m->CheckIfAdsRewardInterAdIsLoaded();
        case AdOp::CheckIfAdsStaticInterIsLoaded:
            return m->CheckIfAdsStaticInterIsLoaded();
        case AdOp::checkIfAdsRewardInterRewardVidAdIsLoaded:
            return m->checkIfAdsRewardInterRewardVidAdIsLoaded();
        case AdOp::showAdsLoadedRewardInterRewardVidAds:
            m->showAdsLoadedRewardInterRewardVidAds();
            return false;
        case AdOp::LoadAdsRewardedInterstitialNow:
            m->LoadAdsRewardedInterstitialNow();
            return false;
        case AdOp::ShowAdsAppOpenAd:
            m->ShowAdsAppOpenAd();
            return false;
        case AdOp::LoadAppOpenAdNow:
            m->LoadAppOpenAdNow();
            return false;
        case AdOp::IsAppOpenAdAvailable:
            return m->IsAppOpenAdAvailable();
    }
    return false;
}

}  // namespace convoy::ads
