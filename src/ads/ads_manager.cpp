#include "ads/ads_manager.hpp"

#include <fmt/format.h>

#include "ads/consent_manager.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "platform/application_services.hpp"
#include "platform/consent_sdk.hpp"

namespace convoy::ads {

AdsRunState& adsRunState(engine::World& world) {
    return world.services().get<AdsRunState>();
}

AdsRunState* findAdsRunState(engine::World& world) {
    return world.services().find<AdsRunState>();
}

// --- Creation -----------------------------------------------------------------------------

void AdsManager::awake() {
    engine::Ref<AdsManager>& instance = run().instance;
    // A duplicate returns before it looks up the SDK or touches the shared instance, so the first
    // manager stays in charge.
    if (instance.live() && instance.tryGet() != this) {
        object().destroy();
        return;
    }
    instance = this;
    instance.setSite({nullptr, "AdsManager.instance"});
    object().keepAcrossLoads();

    minMemSize = kMinMemSizeMB;
    if (const auto* app = world().services().find<platform::ApplicationServices>()) {
        memSize = static_cast<float>(app->systemMemoryMB());
    } else {
        // memSize keeps its 0, and 0 < 1024 counts as low memory: with
        // stopShowingAdsOnLowEndDevices set, the run then has no ads.
        world().log().error(fmt::format(
            "{}: no application services, so the device memory is unknown (taken as 0 MB)", object().path()));
    }
    ads_ = world().services().find<platform::MobileAdsSdk>();
}

// --- Start-up flow ------------------------------------------------------------------------

void AdsManager::start() {
    // A second ad manager has destroyed its own object; its first frame may still come.
    if (!isInstance()) return;
    if (lowEndCutOff()) {
        handOff();
        return;
    }
    if (ads_ == nullptr) {
        world().log().error(fmt::format("{}: no mobile ads SDK on this device; the run goes on without ads",
                                        object().path()));
        handOff();
        return;
    }
    ads_->deliverEventsOnMainThread(true);
    // Consent stored from an earlier run, or not needed: no reason to make the player wait for the update.
    if (_consentController->CanRequestAds()) InitializeMobileAds();
    // Runs even when initialisation has begun above; the second attempt from onConsentGathered
    // then does nothing, unless the first has failed.
    InitializeMobileAdsConsent();
}

void AdsManager::InitializeMobileAdsConsent() {
    // The callback holds a Ref instead of this, so an answer that arrives after the manager is
    // gone is dropped.
    _consentController->GatherConsent(
        [self = engine::Ref<AdsManager>(this)](std::optional<std::string> error) {
            if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->onConsentGathered(error); });
        });
}

void AdsManager::onConsentGathered(const std::optional<std::string>& error) {
    // Set first, because from here on a failed initialisation must hand off itself.
    consentGathered_ = true;
    if (error) {
        world().log().error("Failed to gather consent with error: " + *error);
    } else {
        const auto* consent = world().services().find<platform::ConsentSdk>();
        const auto status = consent ? consent->consentStatus() : platform::ConsentStatus::Unknown;
        world().log().info(
            fmt::format("Mobile Ads consent updated: {}", platform::consentStatusName(status)));
    }
    // Checked after an error too: consent kept from an earlier run can still allow ads.
    if (consentAllowsAds()) {
        InitializeMobileAds();
    } else {
        handOff();
    }
}

bool AdsManager::consentAllowsAds() const {
    // The consent manager lives in the start-up scene, which a hand-off may already have unloaded.
    if (const ConsentManager* consent = _consentController.tryGet()) return consent->CanRequestAds();
    const auto* sdk = world().services().find<platform::ConsentSdk>();
    return sdk != nullptr && sdk->canRequestAds();
}

bool AdsManager::maySendRequests() const {
    return initialised() && ads_ != nullptr && consentAllowsAds();
}

void AdsManager::InitializeMobileAds() {
    if (run()._isInitialized.has_value() || ads_ == nullptr) return;
    // Empty means not started, false running, true done. It is set before the call, so an answer
    // given during initialize is not overwritten.
    run()._isInitialized = false;
    ads_->initialize(
        [self = engine::Ref<AdsManager>(this)](std::optional<platform::InitializationStatus> status) {
            if (AdsManager* m = self.tryGet()) m->world().guarded([&] { m->onInitialized(status); });
        });
}

void AdsManager::onInitialized(const std::optional<platform::InitializationStatus>& status) {
    if (!status) {
        world().log().error("Mobile Ads initialization failed.");
        // Emptied so that onConsentGathered or ConsentChanged can try again.
        run()._isInitialized.reset();
        // After consent handling nothing would try again: go on to the menu without ads.
        if (consentGathered_) handOff();
        return;
    }
    world().log().info("Mobile Ads initialization complete.");
    run()._isInitialized = true;
    OnInitializationComplete();
}

void AdsManager::OnInitializationComplete() {
    invoke("LoadVideoAD", 3.0);
    invoke("loadAdsInterstital", 0.5);
    invoke("loadAdsRewardedInterstitial", 2.5);
    invoke("LoadAppOpenAd", 1.0);
    invoke("loadAdsStaticInterstital", 3.0);
    // Initialised after a consent given on a screen that asked for banners without it.
    showBannersWantedWithoutAds();
    handOff();
}

platform::AdRequest AdsManager::CreateAdRequest() const {
    return platform::AdRequest{};
}

void AdsManager::ConsentChanged() {
    if (lowEndCutOff()) return;
    if (!consentAllowsAds()) {
        forgetBannersLoadedUnderConsent();
        forgetFullScreenAdsLoadedUnderConsent();
        return;
    }
    if (initialised()) {
        showBannersWantedWithoutAds();
    } else {
        InitializeMobileAds();
    }
}

void AdsManager::handOff() {
    // Consent handling and initialisation can both end the start-up; only the first moves on.
    if (handedOff_) return;
    handedOff_ = true;
    world().scenes().loadSceneAsync(world().scenes().activeIndex() + 1);
}

}  // namespace convoy::ads
