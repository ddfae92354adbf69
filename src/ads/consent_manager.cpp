/*
 * Puts the platform's consent service behind a few calls that report through one callback: no
 * value means success, a text is the error message. GatherConsent refreshes the consent
 * information first and turns to the form only if ads may not yet be requested. A device without
 * the service gets an error message or a plain no.
 */
#include "ads/consent_manager.hpp"

#include "engine/world.hpp"
#include "platform/consent_sdk.hpp"

namespace convoy::ads {

namespace {

constexpr std::string_view kNoConsentSdk = "This device has no consent service.";

std::optional<std::string> messageOf(const std::optional<platform::FormError>& error) {
    if (!error) return std::nullopt;
    return error->message;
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
    consent->updateConsentInfo(
        parameters, [consent, onComplete = std::move(onComplete)](std::optional<platform::FormError> error) {
            if (error) {
                if (onComplete) onComplete(error->message);
                return;
            }
            // Consent that already allows requests ends here, with no form.
            if (consent->canRequestAds()) {
                if (onComplete) onComplete(std::nullopt);
                return;
            }
            // Whether the form is shown is the SDK's decision; its handler runs either way.
            consent->showConsentFormIfRequired([onComplete](std::optional<platform::FormError> formError) {
                // No value means only that the form step had no error; whether ads may be
                // requested is still for CanRequestAds to say.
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
    consent->showPrivacyOptionsForm(
        [onComplete = std::move(onComplete)](std::optional<platform::FormError> error) {
            if (onComplete) onComplete(messageOf(error));
        });
}

void ConsentManager::ResetConsentInformation() {
    if (platform::ConsentSdk* consent = sdk()) consent->resetConsent();
}

}  // namespace convoy::ads
