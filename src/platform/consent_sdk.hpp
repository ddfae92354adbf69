#pragma once
// The ad network's consent SDK as the consent manager uses it: update the
// consent information, ask whether ads may be requested, show the consent
// form when one is required, the privacy options form, and reset. The SDK
// keeps the user's choice across runs. Handlers run later, on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace convoy::platform {

struct FormError {
    std::string message;
};

/// Receives a form error, or none when the step ended without one.
using ConsentHandler = std::function<void(std::optional<FormError> error)>;

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

/// The SDK's own spelling of a status: "Unknown", "NotRequired", "Required", "Obtained".
inline std::string_view consentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown:
            return "Unknown";
        case ConsentStatus::NotRequired:
            return "NotRequired";
        case ConsentStatus::Required:
            return "Required";
        case ConsentStatus::Obtained:
            return "Obtained";
    }
    return "?";
}

inline std::optional<ConsentStatus> consentStatusFromName(std::string_view name) {
    for (auto s : {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
                   ConsentStatus::Obtained}) {
        if (consentStatusName(s) == name) return s;
    }
    return std::nullopt;
}

class ConsentSdk {
public:
    virtual ~ConsentSdk() = default;

    virtual void updateConsentInfo(const ConsentRequestParameters& parameters, ConsentHandler onDone) = 0;
    /// Whether ads may be requested with the consent known now.
    virtual bool canRequestAds() const = 0;
    virtual ConsentStatus consentStatus() const = 0;
    /// Loads the consent form and shows it when the SDK says one is required;
    /// the handler runs once the form is dismissed (at once when none is needed).
    virtual void showConsentFormIfRequired(ConsentHandler onDismissed) = 0;
    virtual void showPrivacyOptionsForm(ConsentHandler onDismissed) = 0;
    /// Forgets the stored consent information.
    virtual void resetConsent() = 0;
};

}  // namespace convoy::platform
