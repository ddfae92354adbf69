// The ground under a truck and what its hits sound like: the surface under the
// wheels is blended into the controller, the highest patch wins where patches
// overlap, a kerb rattles, and a hit's thump and its sparks or dust follow the
// closing speed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "driving/driving_components.hpp"
#include "driving/driving_input.hpp"
#include "driving/ground.hpp"
#include "driving/truck_effects.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/audio.hpp"
#include "engine/collider.hpp"
#include "engine/engine_components.hpp"
#include "engine/physics_body.hpp"
#include "engine/world.hpp"

namespace convoy::driving {
namespace {

using engine::Object;

constexpr double kFrame = 1.0 / 60.0;

struct SoundLog : engine::AudioBackend {
    void play(std::string_view clip, float volume) override { plays.push_back({std::string(clip), volume}); }
    void setPaused(bool) override {}
    void setLoop(std::string_view loop, float level, float) override { loops[std::string(loop)] = level; }
    std::vector<std::pair<std::string, float>> plays;
    std::map<std::string, float> loops;
};

class GroundTest : public ::testing::Test {
protected:
    GroundTest() {
        engine::registerEngineComponents(world.registry());
        registerDrivingComponents(world.registry());
        world.log().setEchoToStderr(false);
        world.services().provide(input);
        world.audio().setBackend(&sound);
    }

    SurfacePatch& patch(const std::string& surface, glm::vec3 at, glm::vec2 size, int priority,
                        float top = 1.0f, bool rattles = false) {
        Object& o = world.createObject(surface);
        o.transform().localPosition = at;
        auto& p = o.addComponent<SurfacePatch>();
        p.surface = surface;
        p.size = glm::vec3(size.x, 1.0f, size.y);
        p.priority = priority;
        p.topSpeedScale = top;
        p.rattles = rattles;
        return p;
    }

    Object& truck(glm::vec3 at) {
        Object& o = world.createObject("Truck");
        o.transform().localPosition = at;
        auto& body = o.addComponent<engine::PhysicsBody>();
        body.mass = 6000.0f;
        o.addComponent<engine::BoxCollider>().size = glm::vec3(2.4f, 2.0f, 6.0f);
        o.addComponent<GroundFollower>();
        o.addComponent<VehicleController>().playerControlled = false;
        o.addComponent<TruckEffects>();
        return o;
    }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i) world.tick(kFrame);
    }

    SoundLog sound;
    DrivingInput input;
    engine::World world;
};

TEST_F(GroundTest, WheelsBlendWhatIsUnderThemAndTheHighestPatchWins) {
    patch("grass", {0, 0, 0}, {400, 400}, 0, 0.5f);
    patch("road", {-20, 0, 0}, {12, 400}, 3, 1.0f);  // the road's right edge at x = -14
    struct Case {
        float x;
        const char* centre;
        float top;
    };
    // Wheels 1.1 m either side of the centre.
    for (const Case c : {Case{-20, "road", 1.0f}, Case{-14, "road", 0.75f}, Case{0, "grass", 0.5f}}) {
        Object& t = truck({c.x, 0, 0});
        run(3 * kFrame);
        const auto& ground = *t.getComponent<GroundFollower>();
        EXPECT_EQ(ground.surface(), c.centre) << "at x " << c.x;
        EXPECT_NEAR(t.getComponent<VehicleController>()->surface().topSpeedScale, c.top, 1e-4f)
            << "at x " << c.x;
        t.destroy();
        run(kFrame);
    }
}

TEST_F(GroundTest, AKerbRattlesAndLooseGroundCrunches) {
    patch("grass", {0, 0, 0}, {400, 400}, 0, 0.5f);
    patch("kerb", {0, 0, 0}, {1, 400}, 2, 0.95f, true);
    // Its left wheels (1.1 m left of its centre) run along the kerb, the rest on the grass.
    Object& t = truck({1.1f, 0, -100});
    t.getComponent<VehicleController>()->setInputs(1, 0, 0);
    run(4);
    EXPECT_TRUE(t.getComponent<GroundFollower>()->rattling());
    EXPECT_EQ(t.getComponent<GroundFollower>()->surface(), "grass");
    EXPECT_GT(sound.loops["kerb"], 0.5f);
    EXPECT_GT(sound.loops["ground"], 0.0f);
    // Back on the grass alone, the drum stops.
    t.getComponent<engine::PhysicsBody>()->setPosition({40, 0, 0});
    run(0.5);
    EXPECT_FALSE(t.getComponent<GroundFollower>()->rattling());
    EXPECT_EQ(sound.loops["kerb"], 0.0f);
}

TEST_F(GroundTest, AHitsThumpAndPuffsFollowItsSpeed) {
    struct Case {
        float speed;
        bool sparks;
    };
    float lastVolume = 0.0f;
    for (const Case c : {Case{3, false}, Case{9, true}, Case{20, true}}) {
        sound.plays.clear();
        Object& wall = world.createObject("Wall");
        wall.transform().localPosition = {0, 0, 5.5f};  // 2 m ahead of the nose
        wall.addComponent<engine::BoxCollider>().size = glm::vec3(20, 2, 1);
        Object& t = truck({0, 0, 0});
        t.getComponent<engine::PhysicsBody>()->setLinearVelocity({0, 0, c.speed});
        run(kFrame);
        world.tick(kFrame);
        int frames = 0;
        while (sound.plays.empty() && frames++ < 600) world.tick(kFrame);
        ASSERT_EQ(sound.plays.size(), 1u) << c.speed << " m/s";
        EXPECT_EQ(sound.plays[0].first, "hit");
        EXPECT_GT(sound.plays[0].second, lastVolume) << c.speed << " m/s: a harder hit is louder";
        lastVolume = sound.plays[0].second;
        const auto& effects = *t.getComponent<TruckEffects>();
        EXPECT_EQ(effects.puffCount(), static_cast<std::size_t>(TruckEffects::puffsFor(
                                           t.getComponent<engine::PhysicsBody>()->lastImpact().speed)));
        bool sparks = false;
        world.forEachActiveObject([&](Object& o) { sparks = sparks || o.name() == "Spark"; });
        EXPECT_EQ(sparks, c.sparks) << c.speed << " m/s";
        run(2);  // every puff is gone in time
        EXPECT_EQ(effects.puffCount(), 0u);
        t.destroy();
        wall.destroy();
        run(kFrame);
    }
}

TEST(TruckEffectsTable, VolumeRisesWithSpeedToFull) {
    EXPECT_EQ(TruckEffects::hitVolume(0.5f), 0.0f);
    EXPECT_EQ(TruckEffects::puffsFor(0.5f), 0);
    EXPECT_GT(TruckEffects::hitVolume(2.0f), 0.0f);
    EXPECT_LT(TruckEffects::hitVolume(2.0f), TruckEffects::hitVolume(8.0f));
    EXPECT_FLOAT_EQ(TruckEffects::hitVolume(TruckEffects::kFullHitSpeed), 1.0f);
    EXPECT_FLOAT_EQ(TruckEffects::hitVolume(40.0f), 1.0f);
}

}  // namespace
}  // namespace convoy::driving
