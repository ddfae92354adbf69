/*
 * Publishes the consent manager and the ad manager to the component registry, pairing fields and
 * operations with the names they are reached by. The ad manager's banner flags come from the
 * placement table, its public calls from the operations table, and the rest are listed by hand.
 * The methods registered last are there so that delayed calls can find them.
 */
#include "ads/ads_components.hpp"

#include "ads/ads_manager.hpp"
#include "ads/consent_manager.hpp"
#include "engine/component_registry.hpp"

namespace convoy::ads {

// AdsManager declares this function a friend, which lets it take the addresses of private methods
// such as LoadVideoAD.
void registerAdsComponents(engine::ComponentRegistry& registry) {
    registry.add<ConsentManager>("ConsentManager")
        .op("ResetConsentInformation", &ConsentManager::ResetConsentInformation);

    // Fields in declaration order. The banner views and ad objects are the
    // SDK's, not scene data, so only their flags are fields.
    using A = AdsManager;
    auto type = registry.add<A>("AdsManager");
    for (BannerPlacement p : kFlagFieldOrder) {
        // p is captured by value, so each accessor keeps its own placement once the loop has moved
        // on.
        type.fieldAt(std::string(placementInfo(p).loadedField),
                     [p](A& a) -> bool& { return a.banners[static_cast<std::size_t>(p)].loaded; });
    }
    // A separate pass, because every loaded flag has to precede the first showing flag.
    for (BannerPlacement p : kFlagFieldOrder) {
        type.fieldAt(std::string(placementInfo(p).showingField),
                     [p](A& a) -> bool& { return a.banners[static_cast<std::size_t>(p)].showing; });
    }
    type.field("adsBannerID", &A::adsBannerID)
        .field("adsInterstitialID", &A::adsInterstitialID)
        .field("_adsStaticInterstitialID", &A::_adsStaticInterstitialID)
        .field("adsRewardedVideoID", &A::adsRewardedVideoID)
        .field("adsAppOpenId", &A::adsAppOpenId)
        .field("adsRewardedInterstitialId", &A::adsRewardedInterstitialId)
        .field("ShowTestAds", &A::ShowTestAds)
        .field("memSize", &A::memSize)
        .field("minMemSize", &A::minMemSize)
        .field("ShowAppOpenAd", &A::ShowAppOpenAd)
        .field("stopShowingAdsOnLowEndDevices", &A::stopShowingAdsOnLowEndDevices)
        .field("isAdAlreadyShowing", &A::isAdAlreadyShowing)
        .field("_consentController", &A::_consentController)
        .field("isShowingAppOpenAd", &A::isShowingAppOpenAd)
        .field("wentToBackgroundState", &A::wentToBackgroundState)
        .field("otherOutOfGameAdCalled", &A::otherOutOfGameAdCalled)
        .field("count", &A::count);
    // The public operations, from the table
#define CONVOY_AD_REGISTER(name, kind, where) type.op(#name, &A::name);
    // The row for hideAllAdsBanners becomes type.op("hideAllAdsBanners", &A::hideAllAdsBanners);
    // kind and where are ignored, so a row added to the table is registered with no change here.
    CONVOY_AD_OPERATIONS(CONVOY_AD_REGISTER)
#undef CONVOY_AD_REGISTER
    // The delayed calls, run by name
    type.privateOp("LoadVideoAD", &A::LoadVideoAD)
        .privateOp("loadAdsInterstital", &A::loadAdsInterstital)
        .privateOp("loadAdsRewardedInterstitial", &A::loadAdsRewardedInterstitial)
        .privateOp("LoadAppOpenAd", &A::LoadAppOpenAd)
        .privateOp("loadAdsStaticInterstital", &A::loadAdsStaticInterstital)
        .privateOp("DelayInForeGround", &A::DelayInForeGround);
}

}  // namespace convoy::ads
