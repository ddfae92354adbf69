// The trucks as the game ships them: each truck's VehicleController fields as
// the generated gameplay scene gives them, driven with the real controller and
// physics on flat road. The three garage trucks and the tanker must feel as the
// handling table says: the troop carrier quick, the hauler and the tanker heavy.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "driving/driving_components.hpp"
#include "driving/driving_input.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/engine_components.hpp"
#include "engine/physics_body.hpp"
#include "engine/world.hpp"

namespace convoy::driving {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kFifty = 50.0f / 3.6f;  // m/s

/// The VehicleController fields of every truck in the shipped gameplay scene, by object name.
std::map<std::string, nlohmann::json> shippedTrucks() {
    const auto file = std::filesystem::path(CONVOY_SOURCE_DIR) / "assets" / "scenes" / "gameplay.json";
    std::ifstream in(file);
    const nlohmann::json scene = nlohmann::json::parse(in);
    std::map<std::string, nlohmann::json> found;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c["type"] == "VehicleController") found[o["name"].get<std::string>()] = c["fields"];
        for (const auto& child : o.value("children", nlohmann::json::array())) walk(child);
    };
    for (const auto& o : scene["objects"]) walk(o);
    return found;
}

struct Figures {
    float topSpeed = 0;   ///< m/s reached after a minute of full throttle
    float toFifty = 0;    ///< seconds from rest to 50 km/h
    float stopFifty = 0;  ///< metres from 50 km/h to a stop at full brake
    float coastTen = 0;   ///< m/s lost in the first second off the gas at 50 km/h
};

class TruckTable : public ::testing::Test {
protected:
    TruckTable() {
        engine::registerEngineComponents(world.registry());
        registerDrivingComponents(world.registry());
        world.log().setEchoToStderr(false);
        world.services().provide(input);
    }

    Figures measure(const std::string& name, const nlohmann::json& fields) {
        engine::Object& o = world.createObject(name);
        o.transform().setPosition({static_cast<float>(placed_++) * 50.0f, 0.0f, 0.0f});
        o.addComponent<engine::PhysicsBody>().mass = 6000.0f;
        o.addComponent<engine::BoxCollider>().size = glm::vec3(2.4f, 2.0f, 6.0f);
        auto& c = o.addComponent<VehicleController>();
        c.playerControlled = false;
        const auto field = [&](const char* key, float& into) {
            ASSERT_TRUE(fields.contains(key)) << name << " has no " << key;
            into = fields[key].get<float>();
        };
        field("topSpeed", c.topSpeed);
        field("reverseSpeed", c.reverseSpeed);
        field("enginePower", c.enginePower);
        field("brakePower", c.brakePower);
        field("steerRate", c.steerRate);
        field("grip", c.grip);
        field("drag", c.drag);
        field("engineBraking", c.engineBraking);
        field("steerRampSeconds", c.steerRampSeconds);
        field("steerAtTopSpeed", c.steerAtTopSpeed);

        Figures f;
        c.setInputs(1.0f, 0.0f, 0.0f);
        int frames = 0;
        while (c.forwardSpeed() < kFifty && frames < 60 * 60) world.tick(kFrame), ++frames;
        f.toFifty = static_cast<float>(frames * kFrame);
        // Off the gas for a second at 50 km/h, then back up to it.
        c.setInputs(0.0f, 0.0f, 0.0f);
        const float before = c.forwardSpeed();
        for (int i = 0; i < 60; ++i) world.tick(kFrame);
        f.coastTen = before - c.forwardSpeed();
        c.setInputs(1.0f, 0.0f, 0.0f);
        while (c.forwardSpeed() < kFifty) world.tick(kFrame);
        c.setInputs(0.0f, 1.0f, 0.0f);
        const glm::vec3 from = o.transform().position();
        while (c.forwardSpeed() > VehicleController::kStopSpeed) world.tick(kFrame);
        f.stopFifty = glm::length(o.transform().position() - from);
        c.setInputs(1.0f, 0.0f, 0.0f);
        for (int i = 0; i < 60 * 60; ++i) world.tick(kFrame);
        f.topSpeed = c.forwardSpeed();
        return f;
    }

    DrivingInput input;
    engine::World world;
    int placed_ = 0;
};

TEST_F(TruckTable, TheTrucksFeelAsTheTableSays) {
    const auto trucks = shippedTrucks();
    std::map<std::string, Figures> figures;
    for (const auto& [name, fields] : trucks) {
        figures[name] = measure(name, fields);
        if (HasFatalFailure()) return;
        const Figures& f = figures[name];
        RecordProperty(name, fmt::format("top {:.1f} km/h, 0-50 km/h {:.1f} s, stop from 50 km/h {:.1f} m",
                                         f.topSpeed * 3.6f, f.toFifty, f.stopFifty));
        // Believable for an army truck, whichever it is.
        EXPECT_GT(f.topSpeed * 3.6f, 50.0f) << name;
        EXPECT_LT(f.topSpeed * 3.6f, 90.0f) << name;
        EXPECT_NEAR(f.topSpeed, fields["topSpeed"].get<float>(), 0.05f)
            << name << " never reaches its top speed";
        EXPECT_GT(f.toFifty, 2.5f) << name;
        EXPECT_LT(f.toFifty, 9.0f) << name;
        EXPECT_GT(f.stopFifty, 9.0f) << name;
        EXPECT_LT(f.stopFifty, 22.0f) << name;
        EXPECT_GT(f.coastTen, 1.0f) << name << " coasts on as if on ice";
    }
    for (const char* name : {"T1", "T2", "T3", "Tanker"}) ASSERT_TRUE(figures.count(name)) << name;
    const Figures &supply = figures["T1"], &troop = figures["T2"], &hauler = figures["T3"],
                  &tanker = figures["Tanker"];
    // Quicker to go, quicker to stop, faster at the top: troop carrier, supply truck, hauler, tanker.
    EXPECT_LT(troop.toFifty, supply.toFifty * 0.85f);
    EXPECT_LT(supply.toFifty, hauler.toFifty * 0.85f);
    EXPECT_LE(hauler.toFifty, tanker.toFifty);
    EXPECT_LT(troop.stopFifty, supply.stopFifty);
    EXPECT_LT(supply.stopFifty, hauler.stopFifty);
    EXPECT_LT(hauler.stopFifty, tanker.stopFifty);
    EXPECT_GT(troop.topSpeed, supply.topSpeed + 1.0f);
    EXPECT_GT(supply.topSpeed, hauler.topSpeed + 1.0f);
    EXPECT_GT(hauler.topSpeed, tanker.topSpeed);
}

}  // namespace
}  // namespace convoy::driving
