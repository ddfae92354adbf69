// Tilt mode: the phone's turn away from how it was held when driving began
// steers, through the same driving input as the wheel and the buttons, and
// only while the driving controls it sits with are on screen.

#include <gtest/gtest.h>

#include <cmath>

#include "driving/driving_button.hpp"
#include "driving/driving_components.hpp"
#include "driving/driving_input.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/tilt_steering.hpp"
#include "engine/component_registry.hpp"
#include "engine/engine_components.hpp"
#include "engine/world.hpp"

namespace convoy::driving {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct SteerCase {
    float degrees, zero;
    float steer;
};

TEST(TiltSteerFor, TurnsTheTiltAwayFromTheHeldPositionIntoSteer) {
    // Full tilt 30, dead zone 2: the 28 degrees between them are the whole range.
    const SteerCase cases[] = {
        {0, 0, 0},
        {2, 0, 0},
        {-1.5f, 0, 0},
        {16, 0, 0.5f},
        {-16, 0, -0.5f},
        {30, 0, 1},
        {75, 0, 1},
        {-90, 0, -1},
        {26, 10, 0.5f},
        {-6, 10, -0.5f},
        {-169, 175, 0.5f},  // past the half
                            // turn: 16
                            // degrees
                            // clockwise, not
                            // 344 back
        {NAN, 0, 0},
        {INFINITY, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(TiltSteer::steerFor(c.degrees, c.zero, 30.0f, 2.0f), c.steer, 1e-5f)
            << c.degrees << " held at " << c.zero;
    }
    // A scene that gives no room between the dead zone and full tilt still steers, fully.
    EXPECT_EQ(TiltSteer::steerFor(10.0f, 0.0f, 1.0f, 5.0f), 1.0f);
}

class TiltSteerTest : public ::testing::Test {
protected:
    TiltSteerTest() {
        engine::registerEngineComponents(world.registry());
        registerDrivingComponents(world.registry());
        world.log().setEchoToStderr(false);
        world.services().provide(input);
        world.services().provide(sensor);
        input.setMode(MobileControlMode::Tilt);
    }
    void frames(int n = 2) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    float steer() { return input.read(world.time().frameCount()).steer; }

    DrivingInput input;
    TiltSensor sensor;
    engine::World world;
};

TEST_F(TiltSteerTest, TheFirstReadingIsStraightAheadForTheWholeLevel) {
    engine::Object& controls = world.createObject("Controls");
    auto& tilt = controls.addComponent<TiltSteer>();
    frames();
    EXPECT_TRUE(sensor.wanted()) << "tilt mode did not ask for the sensor";
    EXPECT_EQ(steer(), 0.0f) << "no reading yet";

    sensor.report(-20.0f);  // held turned a little to the left
    frames();
    EXPECT_EQ(tilt.zero(), -20.0f);
    EXPECT_EQ(steer(), 0.0f);
    sensor.report(-4.0f);  // 16 degrees clockwise from there
    frames();
    EXPECT_NEAR(steer(), 0.5f, 1e-5f);

    // Hidden (a cut scene), it stops steering; back, it keeps the level's calibration.
    controls.setActive(false);
    frames();
    EXPECT_EQ(steer(), 0.0f);
    controls.setActive(true);
    sensor.report(-36.0f);
    frames();
    EXPECT_NEAR(steer(), -0.5f, 1e-5f);
    EXPECT_EQ(tilt.zero(), -20.0f);
}

TEST_F(TiltSteerTest, OnlyTiltModeTiltsAndItsButtonsAndWheelGiveWay) {
    world.createObject("Controls").addComponent<TiltSteer>();
    auto& right = world.createObject("Right").addComponent<DriveButton>();
    right.action = "right";
    auto& gas = world.createObject("Gas").addComponent<DriveButton>();
    gas.action = "gas";
    auto& wheel = world.createObject("Wheel").addComponent<SteeringWheel>();
    wheel.grab();
    wheel.setAngle(-135.0f);
    right.setHeld(true);
    gas.setHeld(true);
    sensor.report(0.0f);
    frames();
    sensor.report(-30.0f);
    frames();
    // Tilt: the pedals drive, the phone steers, the buttons and the wheel do not.
    EXPECT_EQ(input.read(world.time().frameCount()), (DrivingCommand{1.0f, 0.0f, -1.0f}));

    input.setMode(MobileControlMode::TouchPedals);
    frames();
    EXPECT_EQ(input.read(world.time().frameCount()), (DrivingCommand{1.0f, 0.0f, 1.0f}));
    input.setMode(MobileControlMode::SteeringWheel);
    frames();
    EXPECT_EQ(input.read(world.time().frameCount()), (DrivingCommand{1.0f, 0.0f, -1.0f}));
    wheel.letGo();
    wheel.setAngle(0.0f);
    frames();
    EXPECT_EQ(input.read(world.time().frameCount()), (DrivingCommand{1.0f, 0.0f, 0.0f}));
}

TEST_F(TiltSteerTest, ARefusedSensorSteersNothingAndTheKeysStillDo) {
    world.createObject("Controls").addComponent<TiltSteer>();
    sensor.report(0.0f);
    frames();
    sensor.report(25.0f);
    sensor.setAccess(TiltSensor::Access::Refused);
    input.setLevels({0.0f, 0.0f, -1.0f});
    frames();
    EXPECT_EQ(steer(), -1.0f);
}

}  // namespace
}  // namespace convoy::driving
