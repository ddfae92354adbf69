#pragma once
// A GameWorld that runs the start-up as the game does: the simulated ad
// network and consent SDK are its services (both report the application pause
// to the world), and a build list of three code-built scenes lets the hand-off
// be watched: 0 holds the ad manager and the consent manager, wired from
// `wiring` when the scene is built; 1 and 2 hold one plain object each. Every
// frame moves the sims on before the world's frame, as the app does.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/ads_facade.hpp"
#include "ads/ads_manager.hpp"
#include "ads/consent_manager.hpp"
#include "platform/consent_sdk.hpp"
#include "platform/mobile_ads_sdk.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {

/// The start-up scene's wiring of the ad manager.
struct AdsWiring {
    std::vector<std::string> adsBannerID = {"unit/banner-0", "unit/banner-1", "unit/banner-2"};
    std::string adsInterstitialID = "unit/interstitial";
    std::string _adsStaticInterstitialID = "unit/static-interstitial";
    std::string adsRewardedVideoID = "unit/rewarded-video";
    std::string adsAppOpenId = "unit/app-open";
    std::string adsRewardedInterstitialId = "unit/rewarded-interstitial";
    bool ShowTestAds = false;
    bool ShowAppOpenAd = true;
    bool stopShowingAdsOnLowEndDevices = false;
    bool wireConsentController = true;
};

/// A base ahead of GameWorld, so the sims outlive the world and the ad objects it holds.
struct AdSims {
    sim::SimulatedAdNetwork adnet;
    sim::SimulatedConsent consent;
};

class AdsWorld : public AdSims, public GameWorld {
public:
    AdsWorld() {
        world.services().provide<platform::MobileAdsSdk>(adnet);
        world.services().provide<platform::ConsentSdk>(consent);
        adnet.connect(world.mainThread());
        consent.connect(world.mainThread());
        adnet.setApplicationPauseHandler([this](bool paused) { world.setApplicationPaused(paused); });
        consent.setApplicationPauseHandler([this](bool paused) { world.setApplicationPaused(paused); });
        world.scenes().setBuildList({{"startup", ""}, {"menu", ""}, {"gameplay", ""}});
        world.scenes().setBuilder(
            [this](engine::World& w, const engine::SceneInfo& info) { return build(w, info); });
    }

    void frames(int n, double step = kFrame) {
        for (int i = 0; i < n; ++i) {
            adnet.advance(step);
            consent.advance(step);
            world.tick(step);
        }
    }
    void run(double seconds, double step = kFrame) {
        frames(static_cast<int>(std::llround(seconds / step)), step);
    }

    /// Loads the start-up scene as a launch does and runs frames until another
    /// scene is active; false if none is within `limitSeconds`.
    bool boot(double limitSeconds = 60.0) {
        if (!world.scenes().loadNow(0)) return false;
        const int limit = static_cast<int>(limitSeconds / kFrame);
        for (int i = 0; i < limit && world.scenes().activeIndex() == 0; ++i) frames(1);
        return world.scenes().activeIndex() != 0;
    }
    /// Boots and runs until the ads are initialised; false if they never are.
    bool bootInitialised(double limitSeconds = 60.0) {
        if (!boot(limitSeconds)) return false;
        const int limit = static_cast<int>(limitSeconds / kFrame);
        for (int i = 0; i < limit && !initialised(); ++i) frames(1);
        return initialised();
    }
    /// The ads are initialised (the run state's `_isInitialized` holds true).
    bool initialised() const { return runState._isInitialized.value_or(false); }
    /// Runs frames until `done` holds; false if it does not within `limitSeconds`.
    template <class Pred>
    bool runUntil(Pred done, double limitSeconds = 30.0) {
        const int limit = static_cast<int>(limitSeconds / kFrame);
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        return done();
    }

    ads::AdsManager& ads() {
        ads::AdsManager* m = runState.instance.tryGet();
        if (m == nullptr) throw std::runtime_error("no live ad manager");
        return *m;
    }

    /// What a player sees of a placement, as `expect banner` tells it.
    enum class Look { None, Hidden, Shown };
    Look look(ads::BannerPlacement placement) {
        const platform::BannerView* view = ads().bannerView(placement);
        if (view == nullptr) return Look::None;
        const auto state = adnet.banner(*view);
        return state && state->onScreen ? Look::Shown : Look::Hidden;
    }

    void background() { world.setApplicationPaused(true); }
    void foreground() { world.setApplicationPaused(false); }

    AdsWiring wiring;
    ads::AdsFacade facade{world};

private:
    std::vector<std::unique_ptr<engine::Object>> build(engine::World& w, const engine::SceneInfo& info) {
        std::vector<std::unique_ptr<engine::Object>> roots;
        if (info.name != "startup") {
            roots.push_back(std::make_unique<engine::Object>(w, info.name == "menu" ? "Menu" : "Gameplay"));
            return roots;
        }
        auto consentObject = std::make_unique<engine::Object>(w, "ConsentManager");
        auto& consentManager = consentObject->addComponent<ads::ConsentManager>();
        auto adsObject = std::make_unique<engine::Object>(w, "AdsManager");
        auto& m = adsObject->addComponent<ads::AdsManager>();
        m.adsBannerID = wiring.adsBannerID;
        m.adsInterstitialID = wiring.adsInterstitialID;
        m._adsStaticInterstitialID = wiring._adsStaticInterstitialID;
        m.adsRewardedVideoID = wiring.adsRewardedVideoID;
        m.adsAppOpenId = wiring.adsAppOpenId;
        m.adsRewardedInterstitialId = wiring.adsRewardedInterstitialId;
        m.ShowTestAds = wiring.ShowTestAds;
        m.ShowAppOpenAd = wiring.ShowAppOpenAd;
        m.stopShowingAdsOnLowEndDevices = wiring.stopShowingAdsOnLowEndDevices;
        if (wiring.wireConsentController) m._consentController = &consentManager;
        roots.push_back(std::move(adsObject));
        roots.push_back(std::move(consentObject));
        return roots;
    }
};

}  // namespace convoy::testing
