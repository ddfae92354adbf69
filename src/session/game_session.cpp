#include "session/game_session.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "ads/ads_manager.hpp"
#include "autopilot/autopilot.hpp"
#include "engine/component_registry.hpp"
#include "engine/engine_components.hpp"
#include "engine/main_thread_queue.hpp"
#include "engine/scene_build_list.hpp"
#include "game/game_components.hpp"
#include "game/run_state.hpp"
#include "platform/application_services.hpp"
#include "platform/catalogue.hpp"
#include "platform/desktop_application_services.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"
#include "platform/sim/adnet_settings.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "platform/sqlite_preference_store.hpp"

namespace convoy::session {

namespace {

// The ad manager's start-up wiring a scenario may change, and how each is written.
enum class WireKind { Switch, Identifier, IdentifierList };
// Gives nullopt for a name outside the list. applyWiring dereferences the result unchecked, so a
// field must pass checkAdWiring before it goes into the wiring map; a new field needs its kind
// here and its name in that function's message.
std::optional<WireKind> wireKind(std::string_view field) {
    if (field == "ShowTestAds" || field == "ShowAppOpenAd" || field == "stopShowingAdsOnLowEndDevices") {
        return WireKind::Switch;
    }
    if (field == "adsInterstitialID" || field == "_adsStaticInterstitialID" ||
        field == "adsRewardedVideoID" || field == "adsAppOpenId" || field == "adsRewardedInterstitialId") {
        return WireKind::Identifier;
    }
    if (field == "adsBannerID") return WireKind::IdentifierList;
    return std::nullopt;
}

// Empty text gives an empty list, not a list with one empty entry. Otherwise empty pieces are
// kept: "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
std::vector<std::string> splitCommas(std::string_view text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        parts.emplace_back(
            text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

void applyWiring(ads::AdsManager& manager, const std::map<std::string, std::string, std::less<>>& wiring) {
    const engine::TypeInfo* type = manager.typeInfo();
    for (const auto& [field, value] : wiring) {
        const engine::FieldInfo* info = type ? type->field(field) : nullptr;
        if (!info) continue;
        // checkAdWiring accepted the value for this kind; the registry refuses any other kind of field.
        switch (*wireKind(field)) {
            case WireKind::Switch:
                info->set(manager, value == "true");
                break;
            case WireKind::Identifier:
                info->set(manager, value);
                break;
            case WireKind::IdentifierList:
                info->set(manager, splitCommas(value));
                break;
        }
    }
}

// The stored consent is a small text file, not JSON: it is named for what it
// is. A file of the old name is taken over once.
std::filesystem::path consentFile(const std::filesystem::path& dataDir, engine::Log& log) {
    const auto file = dataDir / "consent.txt";
    const auto old = dataDir / "consent.json";
    std::error_code ec;
    // If both files exist, the new one is used and the old one stays where it is.
    if (std::filesystem::exists(old, ec) && !std::filesystem::exists(file, ec)) {
        std::filesystem::rename(old, file, ec);
        if (ec)
            log.error(fmt::format("cannot rename {} to {}: {}", old.string(), file.string(), ec.message()));
    }
    // After a failed rename the error code is still set, so this run goes on with the old file and
    // a later start can try again. With neither file present the new name is returned.
    return ec ? old : file;
}

// A scene file's build, then the start-up wiring a scenario gave the ad manager in it.
class WiredBuild : public engine::SceneBuild {
public:
    using Wire = std::function<void(const std::vector<std::unique_ptr<engine::Object>>&)>;
    WiredBuild(std::unique_ptr<engine::SceneBuild> file, Wire wire)
        : file_(std::move(file)), wire_(std::move(wire)) {}
    bool step() override { return file_->step(); }
    void stepAll() override { file_->stepAll(); }
    float fraction() const override { return file_->fraction(); }
    std::vector<std::unique_ptr<engine::Object>> finish() override {
        auto roots = file_->finish();
        wire_(roots);
        return roots;
    }

private:
    std::unique_ptr<engine::SceneBuild> file_;
    Wire wire_;
};

}  // namespace

std::filesystem::path defaultAssetsDir() {
    // A variable that is set but empty counts as unset and gives way to the directory fixed at
    // build time.
    if (const char* env = std::getenv("CONVOY_ASSETS"); env && *env) return env;
    return CONVOY_ASSETS_DIR;
}

std::filesystem::path defaultDataDir() {
    // The path must be absolute: a value such as "data" would depend on the working directory, so
    // it falls through to HOME.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::filesystem::path(xdg) / "convoy";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/convoy";
    return std::filesystem::temp_directory_path() / "convoy";
}

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {
    engine::Log& log = world_.log();
    log.setEchoToStderr(options_.echoLog);

    if (options_.makeStore) {
        prefs_ = options_.makeStore(log);
        consent_ = options_.dataDir
                       ? std::make_unique<sim::SimulatedConsent>(*options_.dataDir / "consent.json")
                       : std::make_unique<sim::SimulatedConsent>();
    } else if (options_.dataDir) {
        prefs_ =
            std::make_unique<platform::SqlitePreferenceStore>(log, *options_.dataDir / "preferences.sqlite3");
        consent_ = std::make_unique<sim::SimulatedConsent>(consentFile(*options_.dataDir, log));
    } else {
        prefs_ = std::make_unique<platform::MemoryPreferenceStore>();
        consent_ = std::make_unique<sim::SimulatedConsent>();
    }
    // The consent file keeps no log of its own: a damaged one, moved aside, is told here.
    if (consent_->storeProblem()) log.error(*consent_->storeProblem());
    if (options_.makeApplicationServices) {
        app_ = options_.makeApplicationServices(log);
    } else if (options_.desktopServices) {
        app_ = std::make_unique<platform::DesktopApplicationServices>(log);
    } else {
        auto recorded = std::make_unique<platform::RecordingApplicationServices>();
        recordedApp_ = recorded.get();
        app_ = std::move(recorded);
    }
    adNetwork_ = std::make_unique<sim::SimulatedAdNetwork>();
    settings_ = std::make_unique<platform::Settings>(*prefs_);
    if (!options_.language.empty()) settings_->overrideLanguage(options_.language);
    catalogue_ = std::make_unique<platform::Catalogue>(options_.assetsDir / "lang", *settings_, log);
    switch (options_.consent) {
        case ConsentAsking::Simulated:
            // Nobody was asked, so a folder's stored answer is the player's and stays as it is.
            consent_->keepStoredChoice();
            break;
        case ConsentAsking::AskOnce:
            // Asked until answered; an accepted consent is stored by the SDK, a refusal by the settings.
            consent_->setRequirement(sim::SimulatedConsent::Requirement::Required);
            consent_->setRefusedEarlier(settings_->consentRefused());
            break;
        case ConsentAsking::Required:
            consent_->setRequirement(sim::SimulatedConsent::Requirement::Required);
            consent_->requireConsentAgain();
            break;
        case ConsentAsking::NotRequired:
            consent_->setRequirement(sim::SimulatedConsent::Requirement::NotRequired);
            break;
    }

    engine::Services& services = world_.services();
    game::provideRunState(services, runState_);
    services.provide<platform::PreferenceStore>(*prefs_);
    services.provide<platform::ApplicationServices>(*app_);
    services.provide<platform::MobileAdsSdk>(*adNetwork_);
    services.provide<platform::ConsentSdk>(*consent_);
    services.provide<ads::AdCallLog>(adCalls_);
    services.provide<driving::DrivingInput>(input_);
    services.provide<driving::PlayState>(playState_);
    services.provide<platform::Settings>(*settings_);
    services.provide<platform::Catalogue>(*catalogue_);
    services.provide<engine::TextCatalogue>(*catalogue_);
    if (auto links = platform::loadLinkSettings(options_.assetsDir / "settings.json", log)) {
        links_ = *links;
        services.provide<platform::LinkSettings>(links_);
    }

    adNetwork_->connect(world_.mainThread());
    consent_->connect(world_.mainThread());
    adNetwork_->setApplicationPauseHandler([this](bool paused) { world_.setApplicationPaused(paused); });
    consent_->setApplicationPauseHandler([this](bool paused) { world_.setApplicationPaused(paused); });

    engine::registerEngineComponents(world_.registry());
    game::registerGameComponents(world_.registry());

    try {
        world_.scenes().setBuildList(engine::loadBuildList(options_.assetsDir / "scenes" / "build.json"));
    } catch (const std::exception& e) {
        log.error(e.what());
    }
    fileBuilder_ = engine::makeSteppedFileSceneBuilder();
    world_.scenes().setSteppedBuilder([this](engine::World& world, const engine::SceneInfo& info) {
        return std::make_unique<WiredBuild>(fileBuilder_(world, info),
                                            [this](const auto& roots) { applyStartWiring(roots); });
    });
    // Writing the store out costs a frame nothing at a scene load.
    world_.scenes().onLoaded([this](int) { prefs_->checkpoint(); });

    autopilot_ = std::make_unique<autopilot::Autopilot>(world_, input_);
}

GameSession::~GameSession() {
    // Every object goes while the services it was given are all still here.
    world_.destroyAllObjects();
    // Comes after the objects are gone, so that preferences written during their destruction are
    // included.
    prefs_->checkpoint();
}

void GameSession::applyStartWiring(const std::vector<std::unique_ptr<engine::Object>>& roots) const {
    if (wiring_.empty()) return;
    for (const auto& root : roots) {
        std::vector<engine::Object*> stack{root.get()};
        while (!stack.empty()) {
            engine::Object* o = stack.back();
            stack.pop_back();
            if (auto* manager = o->getComponent<ads::AdsManager>()) applyWiring(*manager, wiring_);
            for (const auto& c : o->children()) stack.push_back(c.get());
        }
    }
}

void GameSession::setMemoryMB(int megabytes) {
    if (recordedApp_) recordedApp_->setSystemMemoryMB(megabytes);
}

std::string checkAdWiring(std::string_view field, std::string_view value) {
    // An empty string means accepted. Switches take exactly "true" or "false", so "TRUE" is
    // refused, while identifiers are taken as they are, even empty.
    auto kind = wireKind(field);
    if (!kind) {
        return fmt::format(
            "'{}' is not a start-up wiring value of the ad manager (ShowTestAds, ShowAppOpenAd, "
            "stopShowingAdsOnLowEndDevices, adsInterstitialID, _adsStaticInterstitialID, "
            "adsRewardedVideoID, adsAppOpenId, adsRewardedInterstitialId or adsBannerID)",
            field);
    }
    if (*kind == WireKind::Switch && value != "true" && value != "false") {
        return fmt::format("{} takes true or false, got '{}'", field, value);
    }
    return {};
}

std::string GameSession::wire(std::string_view field, std::string_view value) {
    if (auto problem = checkAdWiring(field, value); !problem.empty()) return problem;
    // A second value for a field replaces the first. It reaches ad managers when a scene is next
    // built; those already in the world keep what they have.
    wiring_[std::string(field)] = std::string(value);
    return {};
}

std::string GameSession::adnet(std::string_view key, std::string_view value) {
    return sim::applyAdnetSetting(*adNetwork_, *consent_, key, value).value_or(std::string());
}

bool GameSession::loadScene(int buildIndex) {
    return world_.scenes().loadNow(buildIndex);
}

void GameSession::beforeWorldFrame(double unscaledSeconds) {
    // These steps come before the world's tick, so that what the autopilot, the ads and the
    // consent form do can count in the same frame.
    autopilot_->step();
    adNetwork_->advance(unscaledSeconds);
    consent_->advance(unscaledSeconds);
}

void GameSession::frame(double unscaledSeconds) {
    // Decided before the SDKs move on, as the window decides it: a form the player
    // answers in this frame's SDK time lets the world go in the next frame.
    if (holdUnderAds_ && coveredByAds()) {
        holdFrame(unscaledSeconds);
    } else {
        beforeWorldFrame(unscaledSeconds);
        world_.tick(unscaledSeconds);
    }
    if (frameObserver_) frameObserver_();
}

void GameSession::holdFrame(double unscaledSeconds) {
    const bool covered = coveredByAds();
    beforeWorldFrame(unscaledSeconds);
    // Under an ad or the form the SDKs' callbacks still reach the ad manager, so it hears the
    // pause, the impression, the close and the resume when they happen; in the background
    // nothing of the game runs, as a phone stops an app.
    if (covered) {
        world_.mainThread().drain(
            [this](const engine::MainThreadQueue::Event& event) { world_.guarded(event); });
    }
}

bool GameSession::coveredByAds() const {
    return adNetwork_->showingKind().has_value() || consent_->formOnScreen();
}

bool GameSession::quitRequested() const {
    return app_->quitRequested();
}

bool GameSession::answerConsentForm(bool accept) {
    // If the form does not take the answer, the stored refusal is left alone. Otherwise refusing
    // stores true and accepting stores false, which a later AskOnce session reads in its
    // constructor.
    if (!consent_->answerForm(accept ? sim::SimulatedConsent::Answer::Accept
                                     : sim::SimulatedConsent::Answer::Refuse)) {
        return false;
    }
    // A refusal (or a consent withdrawn in the privacy options) is kept so that
    // start-up stops asking; the privacy options form can always change it.
    settings_->setConsentRefused(!accept);
    return true;
}

bool GameSession::consentFormShowing() const {
    return consent_->formOnScreen();
}
bool GameSession::closeAd() {
    return adNetwork_->closeShowingAd();
}
std::string GameSession::startAutopilot() {
    return autopilot_->engage();
}

}  // namespace convoy::session
