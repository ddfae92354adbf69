#pragma once
// A run of the game as the executables assemble it: one world with every
// component registered, its services chosen (a file or in-memory store, the
// simulated ad network and consent SDK, recorded or desktop application
// services), the build list of the three scenes, and the frame that moves the
// simulated SDKs and the world together. The window, the headless demo, the
// scenario runner and the screenshot tool all run the game through this.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_facade.hpp"
#include "driving/driving_input.hpp"
#include "driving/play_state.hpp"
#include "engine/log.hpp"
#include "engine/world.hpp"
#include "game/run_state.hpp"
#include "platform/link_settings.hpp"

namespace convoy::platform {
class PreferenceStore;
class ApplicationServices;
class RecordingApplicationServices;
class Settings;
class Catalogue;
}  // namespace convoy::platform

namespace convoy::sim {
class SimulatedAdNetwork;
class SimulatedConsent;
}  // namespace convoy::sim

namespace convoy::autopilot {
class Autopilot;
}

namespace convoy::session {

/// Who the consent SDK asks, and when.
enum class ConsentAsking {
    Simulated,    ///< as the scenario's knobs say (default: consent not required)
    AskOnce,      ///< the desktop game: a player with no stored answer is asked, then never again
    Required,     ///< --consent required: the form is asked at every launch
    NotRequired,  ///< --consent not-required
};

struct SessionOptions {
    std::filesystem::path assetsDir;  ///< holds scenes/build.json, settings.json and lang/*.po
    /// Where the store and the stored consent live; none: both in memory (tests, scenarios).
    std::optional<std::filesystem::path> dataDir;
    /// Open links and read the machine's memory for real; otherwise record them.
    bool desktopServices = false;
    bool echoLog = true;  ///< also write log lines to stderr
    ConsentAsking consent = ConsentAsking::Simulated;
    /// A language for this run only (--lang); empty: the player's stored choice.
    std::string language;
    /// A build that keeps its store or reaches the device its own way (the browser)
    /// supplies them here; they replace the choices above.
    std::function<std::unique_ptr<platform::PreferenceStore>(engine::Log&)> makeStore;
    std::function<std::unique_ptr<platform::ApplicationServices>(engine::Log&)> makeApplicationServices;
};

/// The folder a checkout or an installed game keeps its assets in.
std::filesystem::path defaultAssetsDir();
/// $XDG_DATA_HOME/convoy, else ~/.local/share/convoy.
std::filesystem::path defaultDataDir();

/// Whether `field` is a start-up wiring value of the ad manager that `value`
/// suits (see GameSession::wire); "" or the problem.
std::string checkAdWiring(std::string_view field, std::string_view value);

class GameSession {
public:
    explicit GameSession(SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& world() { return world_; }
    platform::PreferenceStore& prefs() { return *prefs_; }
    platform::ApplicationServices& applicationServices() { return *app_; }
    ads::AdCallLog& adCalls() { return adCalls_; }
    sim::SimulatedAdNetwork& adNetwork() { return *adNetwork_; }
    sim::SimulatedConsent& consent() { return *consent_; }
    driving::DrivingInput& drivingInput() { return input_; }
    const driving::PlayState& playState() const { return playState_; }
    platform::Settings& settings() { return *settings_; }
    const platform::Catalogue& catalogue() const { return *catalogue_; }
    /// The player's answer on the consent form on screen (the window); false when none waits.
    bool answerConsentForm(bool accept);
    autopilot::Autopilot& autopilot() { return *autopilot_; }
    /// The level index, controller and ads state this run carries across scenes.
    game::RunState& runState() { return runState_; }
    const std::vector<engine::LogCapture::Line>& logLines() const { return log_.lines(); }

    // --- Set-up before launch ------------------------------------------------------
    void setMemoryMB(int megabytes);  ///< the device's system memory (recorded services only)
    /// A start-up wiring value of the ad manager, applied when scene 0 is built.
    /// Returns the problem, or "" when accepted.
    std::string wire(std::string_view field, std::string_view value);
    /// A knob of the simulated network or consent SDK; returns the problem or "".
    std::string adnet(std::string_view key, std::string_view value);

    // --- Running ------------------------------------------------------------------------
    bool loadScene(int buildIndex);  ///< at once, as a launch or a developer would
    /// One frame: the autopilot reads the world, the simulated SDKs move on, the world ticks
    /// (unless the hold under ads holds it).
    void frame(double unscaledSeconds);
    /// A frame the window held (see DesktopLoop::worldHeld): the autopilot and the SDKs move
    /// on, the world does not tick. Under a full-screen ad or the consent form the SDKs'
    /// main-thread callbacks are still delivered (the ad manager hears what the SDK tells it
    /// when it tells it); in the background nothing of the game runs.
    void holdFrame(double unscaledSeconds);
    /// As a phone does (and the window): while a full-screen ad or the consent form covers
    /// the game, every frame is a held frame: no game time, physics, sequences or delayed
    /// calls. Off by default, so a scenario plays as it always has.
    void setHoldUnderAds(bool on) { holdUnderAds_ = on; }
    bool holdUnderAds() const { return holdUnderAds_; }
    /// A full-screen ad or the consent form is on screen now.
    bool coveredByAds() const;
    /// The part of a frame that comes before the world's own tick (the autopilot,
    /// the simulated SDKs); a window loop that ticks the world itself calls this.
    void beforeWorldFrame(double unscaledSeconds);
    bool quitRequested() const;
    /// Called after every frame (a trace picks up ad calls and requests there).
    void setFrameObserver(std::function<void()> observer) { frameObserver_ = std::move(observer); }

    // --- What the player's screens do -------------------------------------------------
    // (What only a tester looks at is in scenario/session_probes.hpp.)
    bool consentFormShowing() const;
    /// Closes the full-screen ad on screen; false when none is.
    bool closeAd();
    std::string startAutopilot();

private:
    /// The ad manager in a scene just built takes the start-up wiring a scenario gave.
    void applyStartWiring(const std::vector<std::unique_ptr<engine::Object>>& roots) const;

    SessionOptions options_;
    // Before the world: objects may still look at it while the world goes.
    game::RunState runState_;
    // The world comes first: the store logs through it. Every object is destroyed
    // in the destructor's body, before any service below goes.
    engine::World world_;
    engine::LogCapture log_{world_.log()};
    std::unique_ptr<platform::PreferenceStore> prefs_;
    std::unique_ptr<platform::Settings> settings_;
    std::unique_ptr<platform::Catalogue> catalogue_;
    std::unique_ptr<platform::ApplicationServices> app_;
    platform::RecordingApplicationServices* recordedApp_ = nullptr;
    std::unique_ptr<sim::SimulatedAdNetwork> adNetwork_;
    std::unique_ptr<sim::SimulatedConsent> consent_;
    ads::AdCallLog adCalls_;
    driving::DrivingInput input_;
    driving::PlayState playState_;
    platform::LinkSettings links_;
    std::map<std::string, std::string, std::less<>> wiring_;
    engine::SteppedSceneBuilder fileBuilder_;
    std::function<void()> frameObserver_;
    std::unique_ptr<autopilot::Autopilot> autopilot_;
    bool holdUnderAds_ = false;
};

}  // namespace convoy::session
