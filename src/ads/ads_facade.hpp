#pragma once
// The ad manager facade as screens and scripts use it: every call is recorded
// in the world's AdCallLog (when one is provided) and forwarded to the live
// ad manager. Without one (a scene started directly, a test) a call does
// nothing and a check answers false, instead of failing.

#include <cstddef>
#include <vector>

#include "ads/ad_operation.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::ads {

/// Every facade call made from outside the ad manager, in order.
class AdCallLog {
public:
    void record(AdOp op) { calls_.push_back(op); }
    const std::vector<AdOp>& calls() const { return calls_; }
    /// The calls recorded since `mark` (an earlier size()).
    std::vector<AdOp> since(std::size_t mark) const {
        return {calls_.begin() + static_cast<std::ptrdiff_t>(mark < calls_.size() ? mark : calls_.size()),
                calls_.end()};
    }
    std::size_t size() const { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    std::vector<AdOp> calls_;
};

class AdsFacade {
public:
    explicit AdsFacade(engine::World& world) : world_(world) {}

    /// Records `op` and runs it on the ad manager; a check's answer, false otherwise.
    bool call(AdOp op);

    void showAdsBannerTop() { call(AdOp::showAdsBannerTop); }
    void showAdsBannerBottom() { call(AdOp::showAdsBannerBottom); }
    void showAdsBannerTopLeft() { call(AdOp::showAdsBannerTopLeft); }
    void showAdsBannerTopRight() { call(AdOp::showAdsBannerTopRight); }
    void showAdsBannerBottomLeft() { call(AdOp::showAdsBannerBottomLeft); }
    void showAdsBannerBottomRight() { call(AdOp::showAdsBannerBottomRight); }
    void showAdsRectangleBannerTopLeft() { call(AdOp::showAdsRectangleBannerTopLeft); }
    void showAdsRectangleBannerTopRight() { call(AdOp::showAdsRectangleBannerTopRight); }
    void showAdsRectangleBannerBottomLeft() { call(AdOp::showAdsRectangleBannerBottomLeft); }
    void showAdsRectangleBannerBottomRight() { call(AdOp::showAdsRectangleBannerBottomRight); }
    void showAdsFullAdaptiveBannerTop() { call(AdOp::showAdsFullAdaptiveBannerTop); }
    void showAdsSmartBannerBottom() { call(AdOp::showAdsSmartBannerBottom); }
    void showAdsCustomWidthAdaptiveBannerTop() { call(AdOp::showAdsCustomWidthAdaptiveBannerTop); }
    void showAdsCustomWidthAdaptiveBannerBottom() { call(AdOp::showAdsCustomWidthAdaptiveBannerBottom); }
    void showAdsCustomWidthAdaptiveBannerTopLeft() { call(AdOp::showAdsCustomWidthAdaptiveBannerTopLeft); }
    void showAdsCustomWidthAdaptiveBannerTopRight() { call(AdOp::showAdsCustomWidthAdaptiveBannerTopRight); }
    void showAdsCustomWidthAdaptiveBannerBottomLeft() {
        call(AdOp::showAdsCustomWidthAdaptiveBannerBottomLeft);
    }
    void showAdsCustomWidthAdaptiveBannerBottomRight() {
        call(AdOp::showAdsCustomWidthAdaptiveBannerBottomRight);
    }
    void hideAdsTopBanner() { call(AdOp::hideAdsTopBanner); }
    void hideAdsBottomBanner() { call(AdOp::hideAdsBottomBanner); }
    void hideAdsTopLeftBanner() { call(AdOp::hideAdsTopLeftBanner); }
    void hideAdsTopRightBanner() { call(AdOp::hideAdsTopRightBanner); }
    void hideAdsBottomLeftBanner() { call(AdOp::hideAdsBottomLeftBanner); }
    void hideAdsBottomRightBanner() { call(AdOp::hideAdsBottomRightBanner); }
    void hideAllAdsBanners() { call(AdOp::hideAllAdsBanners); }
    void hideLoadedBannersBeforeShowingAppOpen() { call(AdOp::hideLoadedBannersBeforeShowingAppOpen); }
    void showLoadedBannersAfterClosingAppOpen() { call(AdOp::showLoadedBannersAfterClosingAppOpen); }
    void showAdsInterstitial() { call(AdOp::showAdsInterstitial); }
    void ShowAdsStaticInterstitial() { call(AdOp::ShowAdsStaticInterstitial); }
    void ShowAdsRewardedVideoAd() { call(AdOp::ShowAdsRewardedVideoAd); }
    void ShowAdsRewardedInterstitial() { call(AdOp::ShowAdsRewardedInterstitial); }
    bool checkIfAdsInterIsLoaded() { return call(AdOp::checkIfAdsInterIsLoaded); }
    bool checkIfAdsRewardVidAdIsLoaded() { return call(AdOp::checkIfAdsRewardVidAdIsLoaded); }
    bool CheckIfAdsRewardInterAdIsLoaded() { return call(AdOp::CheckIfAdsRewardInterAdIsLoaded); }
    bool CheckIfAdsStaticInterIsLoaded() { return call(AdOp::CheckIfAdsStaticInterIsLoaded); }
    bool checkIfAdsRewardInterRewardVidAdIsLoaded() {
        return call(AdOp::checkIfAdsRewardInterRewardVidAdIsLoaded);
    }
    void showAdsLoadedRewardInterRewardVidAds() { call(AdOp::showAdsLoadedRewardInterRewardVidAds); }
    void LoadAdsRewardedInterstitialNow() { call(AdOp::LoadAdsRewardedInterstitialNow); }
    void ShowAdsAppOpenAd() { call(AdOp::ShowAdsAppOpenAd); }
    void LoadAppOpenAdNow() { call(AdOp::LoadAppOpenAdNow); }
    bool IsAppOpenAdAvailable() { return call(AdOp::IsAppOpenAdAvailable); }

private:
    engine::World& world_;
};

}  // namespace convoy::ads
