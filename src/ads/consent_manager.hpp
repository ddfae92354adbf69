#pragma once
// The consent manager: the start-up scene's wrapper around the ad network's
// consent SDK. The ad manager asks it once per run whether ads may already be
// requested and has it gather consent, with the consent form when the SDK says
// one is required. It keeps no state: the SDK stores the user's choices.
//
// Its handlers do not touch the component itself, so a handler that arrives
// after the start-up scene has gone still reaches the caller.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.hpp"

namespace convoy::platform {
class ConsentSdk;
}

namespace convoy::ads {

class ConsentManager : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "ConsentManager";

    /// Gets the message of a consent error, or none when the step ended without one.
    using OnComplete = std::function<void(std::optional<std::string> error)>;

    /// Whether ads may be requested with the consent known now (false without a consent SDK).
    bool CanRequestAds() const;
    /// Updates the consent information and, when required, shows the consent
    /// form; then calls `onComplete` exactly once.
    void GatherConsent(OnComplete onComplete);
    /// Shows the privacy options form; calls `onComplete`, if given, once it is dismissed.
    void ShowPrivacyOptionsForm(OnComplete onComplete);
    void ResetConsentInformation();

private:
    platform::ConsentSdk* sdk() const;
};

}  // namespace convoy::ads
