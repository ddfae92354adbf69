#include "platform/sim/simulated_consent.hpp"

#include <algorithm>

#include "platform/sim/consent_file.hpp"

namespace convoy::sim {

using platform::ConsentStatus;
using platform::FormError;

SimulatedConsent::SimulatedConsent(std::optional<std::filesystem::path> storeFile)
    : storeFile_(std::move(storeFile)) {
    if (!storeFile_) return;
    ConsentFileRead read = readConsentFile(*storeFile_);
    storeProblem_ = std::move(read.problem);
    storeWritable_ = read.writable;
    // With no stored status the member's default, Unknown, stays, and ads wait for an update.
    if (read.status) status_ = *read.status;
}

SimulatedConsent::~SimulatedConsent() = default;

void SimulatedConsent::connect(engine::MainThreadQueue& queue) {
    timeline_.setQueue(&queue);
    timeline_.setQueued(true);
}

void SimulatedConsent::setApplicationPauseHandler(std::function<void(bool)> handler) {
    pauseHandler_ = std::move(handler);
}

void SimulatedConsent::advance(double unscaledSeconds) {
    timeline_.advance(unscaledSeconds);
}

void SimulatedConsent::setRequirement(Requirement requirement) {
    requirement_ = requirement;
}
void SimulatedConsent::setAnswer(Answer answer) {
    answer_ = answer;
}
void SimulatedConsent::setUpdateFails(bool fails) {
    updateFails_ = fails;
}
void SimulatedConsent::setLatency(double seconds) {
    latency_ = std::max(0.0, seconds);
}
void SimulatedConsent::storeConsent() {
    // With NotRequired, the next update would overwrite Obtained with NotRequired.
    requirement_ = Requirement::Required;
    setStatus(ConsentStatus::Obtained);
}
void SimulatedConsent::requireConsentAgain() {
    askAgain_ = true;
}

bool SimulatedConsent::canRequestAds() const {
    return status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Obtained;
}

void SimulatedConsent::setStatus(ConsentStatus status) {
    status_ = status;
    if (!storeFile_ || !storeWritable_ || storeKept_) return;
    std::string error;
    if (!writeConsentFile(*storeFile_, status, &error)) storeProblem_ = error;
}

void SimulatedConsent::later(double delay, std::function<void()> event) {
    // An event may still wait in the queue after this object is gone; the weak pointer turns it
    // into a no-op, so the lambdas passed in can capture this.
    timeline_.after(delay, [alive = std::weak_ptr<int>(alive_), event = std::move(event)] {
        if (!alive.expired()) event();
    });
}

void SimulatedConsent::notifyPause(bool paused) const {
    if (auto handler = pauseHandler_) handler(paused);
}

void SimulatedConsent::updateConsentInfo(const platform::ConsentRequestParameters& /*parameters*/,
                                         platform::ConsentHandler onDone) {
    ++updateCalls_;
    later(latency_, [this, onDone = std::move(onDone)] {
        // The knobs are read when the answer falls due, not when the update was requested. A
        // failure leaves the status alone, so a stored Obtained still allows ads.
        if (updateFails_) {
            if (onDone) onDone(FormError{"Consent information update failed: no network connection."});
            return;
        }
        if (requirement_ == Requirement::NotRequired) {
            setStatus(ConsentStatus::NotRequired);
        } else if (status_ == ConsentStatus::Obtained && !askAgain_) {
            setStatus(ConsentStatus::Obtained);
        } else {
            setStatus(ConsentStatus::Required);
        }
        // Reached only by a successful update, so a request to ask again survives failed ones.
        askAgain_ = false;
        if (onDone) onDone(std::nullopt);
    });
}

void SimulatedConsent::showConsentFormIfRequired(platform::ConsentHandler onDismissed) {
    later(latency_, [this, onDismissed = std::move(onDismissed)]() mutable {
        // The status is checked after the latency, so an update that finishes meanwhile counts.
        // Unknown opens no form either: without an update the handler just gets no error.
        if (status_ != ConsentStatus::Required || refusedEarlier_) {
            if (onDismissed) onDismissed(std::nullopt);
            return;
        }
        openForm(false, std::move(onDismissed));
    });
}

void SimulatedConsent::showPrivacyOptionsForm(platform::ConsentHandler onDismissed) {
    later(latency_,
          [this, onDismissed = std::move(onDismissed)]() mutable { openForm(true, std::move(onDismissed)); });
}

void SimulatedConsent::openForm(bool privacyOptions, platform::ConsentHandler onDismissed) {
    formOnScreen_ = true;
    ++(privacyOptions ? privacyFormsShown_ : consentFormsShown_);
    notifyPause(true);
    if (playerAnswers_) {
        // The form stays until the player picks a choice on screen.
        pendingForm_ = PendingForm{privacyOptions, std::move(onDismissed)};
        return;
    }
    timeline_.afterInSdk(kAnswerDelay, [this, alive = std::weak_ptr<int>(alive_), privacyOptions,
                                        onDismissed = std::move(onDismissed)]() mutable {
        if (alive.expired()) return;
        const auto error = takeAnswer(answer_, privacyOptions);
        timeline_.deliver([this, alive, error, onDismissed = std::move(onDismissed)] {
            if (!alive.expired()) dismissed(error, onDismissed);
        });
    });
}

bool SimulatedConsent::answerForm(Answer answer) {
    if (!pendingForm_) return false;
    PendingForm form = std::move(*pendingForm_);
    pendingForm_.reset();
    const auto error = takeAnswer(answer, form.privacyOptions);
    later(0.0, [this, error, onDismissed = std::move(form.onDismissed)] { dismissed(error, onDismissed); });
    return true;
}

std::optional<FormError> SimulatedConsent::takeAnswer(Answer answer, bool privacyOptions) {
    std::optional<FormError> error;
    switch (answer) {
        case Answer::Accept:
            setStatus(ConsentStatus::Obtained);
            break;
        case Answer::Refuse:
            // Refusing in the privacy options withdraws a consent given earlier.
            if (privacyOptions) setStatus(ConsentStatus::Required);
            break;
        case Answer::Error:
            error = FormError{"The consent form could not be shown."};
            break;
    }
    formOnScreen_ = false;
    return error;
}

void SimulatedConsent::dismissed(const std::optional<FormError>& error,
                                 const platform::ConsentHandler& onDismissed) const {
    if (onDismissed) onDismissed(error);
    notifyPause(false);
}

void SimulatedConsent::resetConsent() {
    ++resets_;
    status_ = ConsentStatus::Unknown;
    if (!storeFile_ || !storeWritable_ || storeKept_) return;
    std::string error;
    if (!removeConsentFile(*storeFile_, &error)) storeProblem_ = error;
}

}  // namespace convoy::sim
