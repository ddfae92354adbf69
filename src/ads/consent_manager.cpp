#include "ads/consent_manager.hpp"

#include "ads/ads_run_state.hpp"
#include "engine/world.hpp"
#include "platform/consent_sdk.hpp"

namespace convoy::ads {

namespace {

constexpr std::string_view kNoConsentSdk = "This device has no consent service.";

std::optional<std::string> messageOf(const std::optional<platform::FormError>& error) {
    if (!error) return std::nullopt;
    return error->message;
}

// The ad manager tells a form's pause from a trip to the background by this mark.
// It is the run's, not this component's: the handler may outlive the scene.
void formAsked(AdsRunState* run, bool up) {
    if (run) run->consentFormUp = up;
}

}  // namespace

// Looked up on every call, not kept; null when the world provides no such service.
platform::ConsentSdk* ConsentManager::sdk() const {
    return world().services().find<platform::ConsentSdk>();
}

// Without a consent service the answer is no, so requests stay off.
bool ConsentManager::CanRequestAds() const {
    const platform::ConsentSdk* consent = sdk();
    return consent != nullptr && consent->canRequestAds();
}

void ConsentManager::GatherConsent(OnComplete onComplete) {
    platform::ConsentSdk* consent = sdk();
    if (consent == nullptr) {
        if (onComplete) onComplete(std::string(kNoConsentSdk));
        return;
    }
    // The user is not treated as under the age of consent.
    platform::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    AdsRunState* run = findAdsRunState(world());
    consent->updateConsentInfo(parameters, [consent, run, onComplete = std::move(onComplete)](
                                               std::optional<platform::FormError> error) {
        if (error) {
            if (onComplete) onComplete(error->message);
            return;
        }
        if (consent->canRequestAds()) {
            if (onComplete) onComplete(std::nullopt);
            return;
        }
        // Whether the form is shown is the SDK's decision; its handler runs either way.
        formAsked(run, true);
        consent->showConsentFormIfRequired([run, onComplete](std::optional<platform::FormError> formError) {
            formAsked(run, false);
            if (onComplete) onComplete(messageOf(formError));
        });
    });
}

void ConsentManager::ShowPrivacyOptionsForm(OnComplete onComplete) {
    platform::ConsentSdk* consent = sdk();
    if (consent == nullptr) {
        if (onComplete) onComplete(std::string(kNoConsentSdk));
        return;
    }
    AdsRunState* run = findAdsRunState(world());
    formAsked(run, true);
    consent->showPrivacyOptionsForm(
        [run, onComplete = std::move(onComplete)](std::optional<platform::FormError> error) {
            formAsked(run, false);
            if (onComplete) onComplete(messageOf(error));
        });
}

void ConsentManager::ResetConsentInformation() {
    if (platform::ConsentSdk* consent = sdk()) consent->resetConsent();
}

}  // namespace convoy::ads
