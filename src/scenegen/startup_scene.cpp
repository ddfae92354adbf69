// The start-up scene (build index 0): the ad manager, which keeps itself alive
// for the whole run and hands off to the menu, the consent manager it asks
// first, and a splash screen to look at meanwhile.

#include "scenegen/props.hpp"
#include "scenegen/scenes.hpp"

namespace convoy::scenegen {

Json startupScene() {
    // Empty identifiers fall back to the network's sample units; no banner unit is wired.
    Component ads("AdsManager");
    ads.set("adsBannerID", Json::array())
        .set("adsInterstitialID", "")
        .set("_adsStaticInterstitialID", "")
        .set("adsRewardedVideoID", "")
        .set("adsAppOpenId", "")
        .set("adsRewardedInterstitialId", "")
        .set("ShowTestAds", true)
        .set("ShowAppOpenAd", true)
        .set("stopShowingAdsOnLowEndDevices", true)
        .ref("_consentController", "/ConsentManager");
    Node adsManager("AdsManager");
    adsManager.add(std::move(ads));

    Node consent("ConsentManager");
    consent.add(Component("ConsentManager"));

    Node splash = canvas();
    splash.add(panel("Splash", kFullScreen, {0.12, 0.16, 0.1, 1}))
        .add(label("Title", "CONVOY", {0.5, 0.4, 0, 0, 800, 160}, 120))
        .add(label("Loading", "LOADING...", {0.5, 0.75, 0, 0, 600, 60}, 32));

    return sceneDocument("startup", {}, {adsManager, consent, camera("SplashCamera", 1, {0, 0}, 60), splash});
}

}  // namespace convoy::scenegen
