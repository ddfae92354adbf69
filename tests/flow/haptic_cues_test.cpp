// The buzzes of play in the real game: level 0 played by its scenario buzzes
// for its three checkpoints and its win, a hit buzzes once it is hard enough,
// and the setting off silences all of them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics_body.hpp"
#include "platform/device_services.hpp"
#include "platform/settings.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/session_probes.hpp"
#include "session/game_session.hpp"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using platform::Buzz;

class BuzzRecorder final : public platform::DeviceServices {
public:
    void buzz(Buzz buzz) override { buzzes.push_back(buzz); }
    std::vector<Buzz> buzzes;
};

struct Play {
    session::GameSession session;
    std::shared_ptr<BuzzRecorder> device = std::make_shared<BuzzRecorder>();

    static session::SessionOptions options() {
        session::SessionOptions o;
        o.assetsDir = fs::path(CONVOY_SOURCE_DIR) / "assets";
        o.echoLog = false;
        return o;
    }
    Play() : session(options()) { session.world().services().provide<platform::DeviceServices>(device); }

    bool playLevel0() {
        const fs::path file = fs::path(CONVOY_SOURCE_DIR) / "tests/scenarios/level0_troop_pickup.scn";
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<scenario::ScenarioError> errors;
        const auto script = scenario::parseScenario(file.string(), text.str(), errors);
        if (!errors.empty()) return false;
        return scenario::ScenarioRunner(script, session).run().passed();
    }
};

TEST(HapticCues, AWonLevelBuzzesForEachCheckpointAndTheWin) {
    Play play;
    ASSERT_TRUE(play.playLevel0());
    EXPECT_EQ(play.device->buzzes,
              (std::vector<Buzz>{Buzz::Checkpoint, Buzz::Checkpoint, Buzz::Checkpoint, Buzz::Win}));
}

TEST(HapticCues, TheSettingOffSilencesThem) {
    Play play;
    play.session.settings().setVibration(false);
    ASSERT_TRUE(play.playLevel0());
    EXPECT_TRUE(play.device->buzzes.empty());
}

TEST(HapticCues, AHitBuzzesOnceItIsHardEnough) {
    Play play;
    ASSERT_TRUE(play.session.loadScene(2));
    for (int i = 0; i < 10; ++i) play.session.frame(1.0 / 60);
    engine::Object* truck = scenario::playerTruck(play.session);
    ASSERT_NE(truck, nullptr);
    auto* body = truck->getComponent<engine::PhysicsBody>();
    ASSERT_NE(body, nullptr);
    body->noteImpact(0.5f, {});  // a scrape
    play.session.frame(1.0 / 60);
    EXPECT_TRUE(play.device->buzzes.empty());
    body->noteImpact(6.0f, {});
    play.session.frame(1.0 / 60);
    play.session.frame(1.0 / 60);
    EXPECT_EQ(play.device->buzzes, (std::vector<Buzz>{Buzz::Hit}));
}

}  // namespace
}  // namespace convoy
