#pragma once
// What the app tests share: a temporary assets folder holding a build list and
// three tiny scenes, the small components those scenes are written with, and a
// fixture that runs scenario text against a fresh game session on them.
//
// The scenes:
//   0 startup   the ad manager and the consent manager, as the game's start-up has them
//   1 menu      a Probe wired to a panel, a label, a sound and a door; buttons that
//               call it (one not pressable); a second Probe on a hidden object
//   2 gameplay  a level without a gameplay controller: a truck the level's placement
//               puts at its start, a route of three waypoints ending at a Gate whose
//               entry by the truck shows /Level/Won, two markers and the gas pedal

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/animator.hpp"
#include "engine/audio_source.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy::testing {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Components the scenes are written with

/// A menu script in miniature: every kind of field and operation a scenario reaches.
class Probe : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Probe";

    void Say(std::string word) {
        world().log().info(fmt::format("Probe says {}", word));
        labelRef->setText(word);
    }
    void Add(std::int32_t n) { count += n; }
    void Open() { panel->setActive(true); }
    void OpenDoor() { door->setBool("open", true); }
    void Beep() { sound->play(); }
    void Fault() { missing->setActive(true); }  // `missing` is never wired
    void Quiet() { world().log().info("Probe was told to be quiet"); }
    void Crash() { throw std::runtime_error("the probe broke"); }  // no scene fault: nothing catches it

    /// Opens the panel after a second of game time.
    engine::Sequence Countdown() {
        world().log().info("countdown started");
        co_await engine::wait(1.0);
        world().log().info("countdown ended");
        panel->setActive(true);
    }

    std::int32_t count = 0;
    float speed = 0.0f;
    bool armed = false;
    std::string label;
    glm::vec3 offset{0.0f};
    engine::Ref<engine::Object> panel;
    engine::Ref<engine::Object> missing;
    engine::Ref<engine::TextLabel> labelRef;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::Animator> door;
    engine::RefArray<engine::Object> panels;
};

/// A finish line: the player's truck entering shows the prize; a marker
/// entering is routed and so switched off, as the mission scripts do with theirs.
class Gate : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Gate";

    void onTriggerEnter(engine::Collider& other) override {
        engine::Object& o = other.object();
        world().log().info(fmt::format("gate entered by {} ({})", o.name(), o.tag()));
        if (o.tag() == "Player") prize->setActive(true);
        if (o.tag() == "Marker") o.setActive(false);
    }
    void onTriggerExit(engine::Collider& other) override {
        world().log().info(fmt::format("gate left by {} ({})", other.object().name(), other.object().tag()));
    }

    engine::Ref<engine::Object> prize;
};

inline void registerScenarioTestComponents(engine::ComponentRegistry& registry) {
    registry.add<Probe>("Probe")
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("armed", &Probe::armed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("panel", &Probe::panel)
        .field("missing", &Probe::missing)
        .field("labelRef", &Probe::labelRef)
        .field("sound", &Probe::sound)
        .field("door", &Probe::door)
        .field("panels", &Probe::panels)
        .op("Say", &Probe::Say)
        .op("Add", &Probe::Add)
        .op("Open", &Probe::Open)
        .op("OpenDoor", &Probe::OpenDoor)
        .op("Beep", &Probe::Beep)
        .op("Fault", &Probe::Fault)
        .privateOp("Quiet", &Probe::Quiet)
        .op("Crash", &Probe::Crash)
        .sequence("Countdown", &Probe::Countdown);
    registry.add<Gate>("Gate").field("prize", &Gate::prize);
}

// ---------------------------------------------------------------------------
// The scenes

inline constexpr std::string_view kSettings = R"({"links": {
  "rate": "https://store.example/rate", "moreGames": "https://store.example/more",
  "privacy": "https://store.example/privacy"}})";

inline constexpr std::string_view kBuildList = R"({"scenes": [
  {"name": "startup", "file": "startup.json"},
  {"name": "menu", "file": "menu.json"},
  {"name": "gameplay", "file": "gameplay.json"}]})";

inline constexpr std::string_view kStartupScene = R"({"name": "startup", "objects": [
  {"name": "AdsManager", "components": [{"type": "AdsManager", "fields": {
     "adsBannerID": ["unit/banner-0", "unit/banner-1"],
     "adsInterstitialID": "unit/interstitial",
     "_adsStaticInterstitialID": "unit/static-interstitial",
     "adsRewardedVideoID": "unit/rewarded",
     "adsAppOpenId": "unit/app-open",
     "adsRewardedInterstitialId": "unit/rewarded-interstitial",
     "_consentController": "/ConsentManager"}}]},
  {"name": "ConsentManager", "components": [{"type": "ConsentManager"}]}]})";

// Only engine parts: convoy-scenario, a process of its own, knows no test component.
inline constexpr std::string_view kPlainMenuScene = R"({"name": "menu", "objects": [
  {"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "TextLabel", "fields": {"text": "Main menu"}}]},
    {"name": "Click", "components": [{"type": "AudioSource", "fields": {"clip": "click"}}]},
    {"name": "Horn", "components": [{"type": "Button", "fields": {"onClick": [
       {"target": "/Canvas/Click", "op": "Play"}]}}]}]}]})";

inline constexpr std::string_view kMenuScene = R"({"name": "menu", "objects": [
  {"name": "Canvas", "children": [
    {"name": "Board", "components": [{"type": "Probe", "fields": {
       "count": 3, "speed": 1.5, "label": "hello",
       "panel": "/Canvas/Panel", "labelRef": "/Canvas/Title", "sound": "/Canvas/Click",
       "door": "/Canvas/Door", "panels": ["/Canvas/Panel", "/Canvas/Hidden"]}}]},
    {"name": "Title", "components": [{"type": "TextLabel", "fields": {"text": "Main menu"}}]},
    {"name": "Click", "components": [{"type": "AudioSource", "fields": {"clip": "click"}}]},
    {"name": "Door", "components": [{"type": "Animator", "fields": {"parameters": ["open"], "duration": 1}}]},
    {"name": "Panel", "active": false, "children": [{"name": "Inner"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Probe"}]},
    {"name": "PlayButton", "components": [{"type": "Button", "fields": {"onClick": [
       {"target": "/Canvas/Board", "op": "Say", "arg": "PLAY"},
       {"target": "/Canvas/Click", "op": "Play"}]}}]},
    {"name": "OpenButton", "components": [{"type": "Button", "fields": {"onClick": [
       {"target": "/Canvas/Board", "op": "Open"}]}}]},
    {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false, "onClick": [
       {"target": "/Canvas/Board", "op": "Say", "arg": "LOCKED"}]}}]},
    {"name": "Twin"},
    {"name": "Twin"}]}]})";

inline constexpr std::string_view kGameplayScene = R"({"name": "gameplay", "objects": [
  {"name": "Level", "components": [{"type": "TruckPlacement", "fields": {
     "truck": "/Level/Truck", "startPoint": "/Level/Start", "route": "/Level/Route"}}],
   "children": [
    {"name": "Start"},
    {"name": "Truck", "tag": "Player", "active": false, "components": [
       {"type": "PhysicsBody", "fields": {"mass": 1000}},
       {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}},
       {"type": "VehicleController"}]},
    {"name": "Route", "children": [
       {"name": "W1", "transform": {"position": [0, 0, 20]}},
       {"name": "W2", "transform": {"position": [15, 0, 35]}},
       {"name": "W3", "transform": {"position": [15, 0, 55]}}]},
    {"name": "Finish", "tag": "Finish", "transform": {"position": [15, 0, 55]}, "components": [
       {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 1, 8]}},
       {"type": "Gate", "fields": {"prize": "/Level/Won"}}]},
    {"name": "Marker1", "tag": "Marker", "transform": {"position": [-30, 0, 0]}, "components": [
       {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
    {"name": "Marker2", "tag": "Marker", "active": false, "transform": {"position": [-40, 0, 0]}, "components": [
       {"type": "BoxCollider", "fields": {"isTrigger": true}}]},
    {"name": "Won", "active": false},
    {"name": "Controls", "children": [
       {"name": "Gas", "components": [{"type": "DriveButton", "fields": {"action": "gas"}}]}]}]}]})";

/// Writes the settings, the build list and the three scenes (the menu and start-up given).
inline void writeAssets(const TempDir& dir, std::string_view menu = kMenuScene,
                        std::string_view startup = kStartupScene) {
    dir.write("settings.json", kSettings);
    dir.write("scenes/build.json", kBuildList);
    dir.write("scenes/startup.json", startup);
    dir.write("scenes/menu.json", menu);
    dir.write("scenes/gameplay.json", kGameplayScene);
}

// ---------------------------------------------------------------------------

/// A game session on the test scenes, with the test components registered, and
/// the scenario file name every report line starts with.
class ScenarioFixture : public ::testing::Test {
protected:
    static constexpr const char* kFile = "test.scn";

    ScenarioFixture() {
        writeAssets(assets);
        restart();
    }

    /// A new session, as a new process would start it.
    void restart() {
        session.reset();
        session::SessionOptions options;
        options.assetsDir = assets.path();
        options.echoLog = false;
        session = std::make_unique<session::GameSession>(options);
        registerScenarioTestComponents(session->world().registry());
    }

    /// Parses `text` (which must be well formed) and runs it on the session.
    scenario::ScenarioResult run(std::string_view text) {
        std::vector<scenario::ScenarioError> errors;
        script = scenario::parseScenario(kFile, text, errors);
        for (const auto& e : errors) ADD_FAILURE() << "the scenario does not parse: " << e.text();
        return scenario::ScenarioRunner(script, *session).run();
    }

    engine::World& world() { return session->world(); }
    engine::Object& find(std::string_view path) {
        engine::Object* o = world().find(path);
        if (!o) throw std::runtime_error(fmt::format("no object at {}", path));
        return *o;
    }

    TempDir assets;
    std::unique_ptr<session::GameSession> session;
    scenario::ScenarioScript script;
};

}  // namespace convoy::testing
