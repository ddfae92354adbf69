#pragma once
// The consent SDK, simulated in-process: the consent information update, the
// consent form with the player's answer, the privacy options form and the
// stored choice. The frontend draws the form from formOnScreen().
//
// Model. The status starts as the one stored by an earlier run (Unknown when
// nothing is stored). An update sets it from the requirement knob: NotRequired,
// or, where consent is required, Obtained when it was obtained earlier and
// Required otherwise. Ads may be requested when it is NotRequired or Obtained.
// The form opens only when the status is Required; the player answers one
// second of unscaled time after it opens: accept makes it Obtained, refuse
// leaves it Required (nothing is stored, so the next run asks again), error
// makes the form fail. Every status change is stored at once.
//
// Time and delivery. The update and the form's loading take the latency in
// unscaled seconds moved on by advance(). The consent SDK's handlers always
// arrive on the main thread: once connected to the world's queue every event
// is posted there, before that advance() runs it.
//
// While a form is on screen the game is in the background, as on a phone:
// opening reports the application pause; on dismissal the handler runs first,
// then the resume. The answer itself is the SDK's: the choice is stored and the
// form leaves the screen when the player gives it (or, with a preset answer,
// one second after the form opened), and only the handler and the resume wait
// for the game's main thread; so a frontend that holds the game while a form
// covers it is not left waiting for a frame it does not run.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/consent_sdk.hpp"
#include "platform/sim/sim_timeline.hpp"

namespace convoy::engine {
class MainThreadQueue;
}

namespace convoy::sim {

class SimulatedConsent final : public platform::ConsentSdk {
public:
    enum class Requirement { Required, NotRequired };
    enum class Answer { Accept, Refuse, Error };

    static constexpr double kDefaultLatency = 0.2;
    static constexpr double kAnswerDelay = 1.0;  ///< unscaled seconds from the form opening to the answer

    /// `storeFile`: where the choice is kept across runs (read here); none keeps it in memory.
    explicit SimulatedConsent(std::optional<std::filesystem::path> storeFile = std::nullopt);
    ~SimulatedConsent() override;
    SimulatedConsent(const SimulatedConsent&) = delete;
    SimulatedConsent& operator=(const SimulatedConsent&) = delete;

    // --- Wiring ---------------------------------------------------------------------------
    void connect(engine::MainThreadQueue& queue);
    void setApplicationPauseHandler(std::function<void(bool paused)> handler);
    void advance(double unscaledSeconds);

    // --- Knobs ----------------------------------------------------------------------------
    void setRequirement(Requirement requirement);  ///< default NotRequired
    void setAnswer(Answer answer);                 ///< default Accept
    void setUpdateFails(bool fails);               ///< default false
    void setLatency(double seconds);               ///< default 0.2
    /// The stored choice is read but never written or removed by this run: the
    /// status changes for this run only. A run that plays the game for someone
    /// else (a demo, a scenario) must not change what the player answered.
    void keepStoredChoice() { storeKept_ = true; }
    /// As if the player accepted in an earlier run: Obtained is stored.
    void storeConsent();
    /// The next update drops an obtained consent (the consent text changed), so the form is asked again.
    void requireConsentAgain();
    /// A player who refused the consent form in an earlier run is not asked again
    /// at start-up (the privacy options form stays open to them); ads stay off.
    void setRefusedEarlier(bool refused) { refusedEarlier_ = refused; }
    /// Whether this launch asks a player with no stored answer (a recording says so for its replay).
    bool asksAtStart() const { return requirement_ == Requirement::Required && !refusedEarlier_; }
    // What a recording writes down so that its replay starts from the same consent.
    Requirement requirement() const { return requirement_; }
    bool refusedEarlier() const { return refusedEarlier_; }
    /// The next update drops an obtained consent (requireConsentAgain).
    bool asksAgain() const { return askAgain_; }
    /// A person answers the form on screen (the window): it waits for answerForm
    /// instead of giving the preset answer after kAnswerDelay.
    void setPlayerAnswers(bool player) { playerAnswers_ = player; }
    /// The player's choice on the form on screen; false when none waits for one.
    bool answerForm(Answer answer);

    // --- State ----------------------------------------------------------------------------
    bool formOnScreen() const { return formOnScreen_; }
    int updateCalls() const { return updateCalls_; }
    int consentFormsShown() const { return consentFormsShown_; }
    int privacyFormsShown() const { return privacyFormsShown_; }
    int resets() const { return resets_; }
    /// What went wrong with the stored file, if anything (already handled: read as nothing stored).
    const std::optional<std::string>& storeProblem() const { return storeProblem_; }

    // --- The SDK --------------------------------------------------------------------------
    void updateConsentInfo(const platform::ConsentRequestParameters& parameters,
                           platform::ConsentHandler onDone) override;
    bool canRequestAds() const override;
    platform::ConsentStatus consentStatus() const override { return status_; }
    void showConsentFormIfRequired(platform::ConsentHandler onDismissed) override;
    void showPrivacyOptionsForm(platform::ConsentHandler onDismissed) override;
    void resetConsent() override;

private:
    void setStatus(platform::ConsentStatus status);
    void openForm(bool privacyOptions, platform::ConsentHandler onDismissed);
    /// The SDK's side of an answer: the choice is stored and the form leaves the screen at
    /// once, whether or not the game is running frames; the error the handler will get.
    std::optional<platform::FormError> takeAnswer(Answer answer, bool privacyOptions);
    /// The game's side: the handler, then the resume, on the main thread.
    void dismissed(const std::optional<platform::FormError>& error,
                   const platform::ConsentHandler& onDismissed) const;
    struct PendingForm {
        bool privacyOptions;
        platform::ConsentHandler onDismissed;
    };
    bool playerAnswers_ = false;
    bool refusedEarlier_ = false;
    std::optional<PendingForm> pendingForm_;
    void later(double delay, std::function<void()> event);
    void notifyPause(bool paused) const;

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    SimTimeline timeline_;
    std::function<void(bool)> pauseHandler_;
    std::optional<std::filesystem::path> storeFile_;
    bool storeWritable_ = true;
    bool storeKept_ = false;
    std::optional<std::string> storeProblem_;
    platform::ConsentStatus status_ = platform::ConsentStatus::Unknown;
    Requirement requirement_ = Requirement::NotRequired;
    Answer answer_ = Answer::Accept;
    bool updateFails_ = false;
    bool askAgain_ = false;
    double latency_ = kDefaultLatency;
    bool formOnScreen_ = false;
    int updateCalls_ = 0;
    int consentFormsShown_ = 0;
    int privacyFormsShown_ = 0;
    int resets_ = 0;
};

}  // namespace convoy::sim
