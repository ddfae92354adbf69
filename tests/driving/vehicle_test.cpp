// The truck model, its inputs and the driving controls: throttle up to top
// speed, braking and reverse, speed-dependent steering with grip, freezing, the
// on-screen buttons and wheel, and the camera that follows.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "driving/driving_button.hpp"
#include "driving/driving_camera.hpp"
#include "driving/driving_components.hpp"
#include "driving/driving_input.hpp"
#include "driving/driving_wheel.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/engine_components.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

namespace convoy::driving {
namespace {

using engine::Object;
using engine::PhysicsBody;

// The tests build trucks in a bare World, set inputs and tick it, then read speed, heading and
// position back. Inputs reach a truck by two routes: setInputs on its own controller, which stays
// in force until changed, and the DrivingInput service, which on-screen controls write to and
// player-controlled trucks read. Since a control's hold must pass through that service, tests
// usually run two frames after pressing one. Later tests check the camera and the registered field
// names.
constexpr double kFrame = 1.0 / 60.0;

// Zero faces +Z and positive angles turn toward +X, so 90 points along +X.
float headingDegrees(const Object& o) {
    return glm::degrees(engine::groundYaw(o.transform().rotation()));
}

class VehicleTest : public ::testing::Test {
protected:
    // The registry is filled before any object exists, and the world gets this fixture's own input
    // object as its service, so a test can change input directly and the trucks see it.
    VehicleTest() {
        engine::registerEngineComponents(world.registry());
        registerDrivingComponents(world.registry());
        world.log().setEchoToStderr(false);
        world.services().provide(input);
    }

    struct Truck {
        Object* object;
        PhysicsBody* body;
        VehicleController* controller;
    };

    // Trucks start at the origin, so a test with two of them moves one aside before the first tick
    // to keep their colliders apart.
    Truck truck(const std::string& name = "Truck", float headingDegrees = 0.0f) {
        Object& o = world.createObject(name);
        o.transform().localRotation =
            glm::angleAxis(glm::radians(headingDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
        auto& body = o.addComponent<PhysicsBody>();
        body.mass = 1200.0f;
        o.addComponent<engine::BoxCollider>().size = glm::vec3(2.5f, 1.0f, 6.0f);
        auto& controller = o.addComponent<VehicleController>();
        return {&o, &body, &controller};
    }

    // Runs frames; `each` sees the world after every frame.
    void run(double seconds, const std::function<void()>& each = {}, double frame = kFrame) {
        // Rounding instead of truncating keeps a quotient such as 179.9999 from losing a frame;
        // 3.0 seconds gives 180.
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            world.tick(frame);
            if (each) each();
        }
    }

    // Drives with full throttle until the truck is at `speed`.
    void reach(const Truck& t, float speed) {
        // Full throttle is still on when this returns, so callers set the inputs they want next.
        // The speed asked for must lie below the truck's topSpeed.
        t.controller->setInputs(1.0f, 0.0f, 0.0f);
        // The cap of 6000 frames, 100 simulated seconds, turns a truck that cannot reach the speed
        // into a failure instead of an endless loop.
        for (int i = 0; i < 6000 && t.controller->forwardSpeed() < speed; ++i) world.tick(kFrame);
        ASSERT_GE(t.controller->forwardSpeed(), speed);
    }

    DrivingInput input;  // before the world: its objects' controls release it as they go
    engine::World world;
};

// --- Throttle ------------------------------------------------------------------

class HeadingTest : public VehicleTest, public ::testing::WithParamInterface<float> {};

TEST_P(HeadingTest, ThrottleDrivesAlongItsHeading) {
    Truck t = truck("Truck", GetParam());
    t.controller->setInputs(1.0f, 0.0f, 0.0f);
    run(3.0);
    const glm::vec3 moved = t.object->transform().position();
    // Proves real movement first, because normalizing a zero vector below would give no usable
    // direction.
    ASSERT_GT(glm::length(moved), 10.0f);
    const float yaw = glm::radians(GetParam());
    const glm::vec3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
    // A larger cosine means a smaller angle, so this demands a path within half a degree of the
    // heading.
    EXPECT_GT(glm::dot(glm::normalize(moved), forward), std::cos(glm::radians(0.5f)));
    EXPECT_NEAR(t.controller->lateralSpeed(), 0.0f, 1e-3f);
    EXPECT_NEAR(headingDegrees(*t.object), GetParam(), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Headings, HeadingTest, ::testing::Values(0.0f, 90.0f, -135.0f, 170.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // index stands in for values such as -135.
                             return "Heading" + std::to_string(info.index);
                         });

// enginePower is treated as an acceleration, not a force: the tests expect speed to be about power
// x time, whatever the mass.
struct PowerCase {
    const char* name;
    float topSpeed;
    float enginePower;
};

class PowerTest : public VehicleTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerTest, AcceleratesWithThrottleUpToTopSpeedAndNoFurther) {
    const PowerCase& c = GetParam();
    Truck t = truck();
    t.controller->topSpeed = c.topSpeed;
    t.controller->enginePower = c.enginePower;
    t.controller->setInputs(1.0f, 0.0f, 0.0f);
    run(0.5);
    // Nearly the engine's acceleration at first; drag takes a little.
    const float early = t.controller->forwardSpeed();
    // With a power of 7, half a second gives at most 3.5, and drag may take up to a tenth of that,
    // so the speed must lie between 3.15 and 3.5.
    EXPECT_GT(early, 0.5f * c.enginePower * 0.9f);
    EXPECT_LE(early, 0.5f * c.enginePower + 1e-3f);

    float previous = early;
    float fastest = early;
    // The callback sees every frame, so a brief overshoot or dip on the way is caught as well as a
    // wrong final speed.
    run(30.0, [&] {
        const float v = t.controller->forwardSpeed();
        EXPECT_GE(v, previous - 1e-4f);
        previous = v;
        fastest = std::max(fastest, v);
    });
    EXPECT_LE(fastest, c.topSpeed + 1e-3f);
    EXPECT_NEAR(t.controller->forwardSpeed(), c.topSpeed, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Powers, PowerTest,
                         ::testing::Values(PowerCase{"Default", 22.0f, 7.0f},
                                           PowerCase{"SlowTruck", 10.0f, 4.0f},
                                           PowerCase{"FastTruck", 35.0f, 12.0f}),
                         [](const ::testing::TestParamInfo<PowerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VehicleTest, HalfThrottleAcceleratesAboutHalfAsHard) {
    Truck full = truck("Full");
    Truck half = truck("Half");
    // Both trucks drive along +Z, so a sideways gap of 20 keeps the 2.5 wide colliders from
    // meeting.
    half.object->transform().setPosition(glm::vec3(20.0f, 0.0f, 0.0f));
    full.controller->setInputs(1.0f, 0.0f, 0.0f);
    half.controller->setInputs(0.5f, 0.0f, 0.0f);
    run(1.0);
    // Drag depends on how each truck moves, so the ratio is allowed to lie anywhere from 0.48 to
    // 0.52.
    EXPECT_NEAR(half.controller->forwardSpeed() / full.controller->forwardSpeed(), 0.5f, 0.02f);
}

TEST_F(VehicleTest, HeavierTruckDrivesTheSame) {
    Truck light = truck("Light");
    Truck heavy = truck("Heavy");
    heavy.body->mass = 9000.0f;
    heavy.object->transform().setPosition(glm::vec3(20.0f, 0.0f, 0.0f));
    // Steering is applied too, so turning as well as acceleration has to be independent of mass.
    light.controller->setInputs(1.0f, 0.0f, 0.4f);
    heavy.controller->setInputs(1.0f, 0.0f, 0.4f);
    run(2.0);
    EXPECT_NEAR(light.controller->forwardSpeed(), heavy.controller->forwardSpeed(), 1e-3f);
    EXPECT_NEAR(headingDegrees(*light.object), headingDegrees(*heavy.object), 1e-2f);
}

// --- Steering ------------------------------------------------------------------

struct SteerCase {
    const char* name;
    float steer;
    bool reverse;
    // Multiplying the measured turn by this makes a turn in the expected direction positive, so
    // one check serves left and right: -20 degrees x -1 is 20.
    float turnSign;  // of the heading change
};

class SteerTest : public VehicleTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(SteerTest, SteerTurnsItTheWayItsSpeedSays) {
    const SteerCase& c = GetParam();
    Truck t = truck();
    if (c.reverse) {
        t.controller->setInputs(0.0f, 1.0f, 0.0f);
        run(3.0);
        ASSERT_LT(t.controller->forwardSpeed(), -3.0f);
        t.controller->setInputs(0.0f, 1.0f, c.steer);
    } else {
        reach(t, 10.0f);
        t.controller->setInputs(1.0f, 0.0f, c.steer);
    }
    // Once the road wheels have come round, it turns at the full-lock rate.
    run(t.controller->steerRampSeconds);
    const float before = headingDegrees(*t.object);
    const float speed = t.controller->forwardSpeed();
    run(0.5);
    const float turned = headingDegrees(*t.object) - before;
    EXPECT_GT(turned * c.turnSign, 5.0f);
    // About the full-lock rate at that speed, for half a second.
    EXPECT_NEAR(std::abs(turned), std::abs(t.controller->fullLockRate(speed)) * 0.5f * std::abs(c.steer),
                0.15f * std::abs(turned));
}

INSTANTIATE_TEST_SUITE_P(Steering, SteerTest,
                         ::testing::Values(SteerCase{"RightTurnsTowardPlusX", 1.0f, false, 1.0f},
                                           SteerCase{"LeftTurnsTheOtherWay", -1.0f, false, -1.0f},
                                           SteerCase{"HalfRight", 0.5f, false, 1.0f},
                                           SteerCase{"RightInReverseIsMirrored", 1.0f, true, -1.0f}),
                         [](const ::testing::TestParamInfo<SteerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(VehicleTest, KeySteeringRampsInAndComesBackToCentre) {
    Truck t = truck();
    reach(t, 10.0f);
    const float ramp = t.controller->steerRampSeconds;
    ASSERT_GT(ramp, 0.05f);
    const float before = headingDegrees(*t.object);
    t.controller->setInputs(1.0f, 0.0f, 1.0f);
    world.tick(kFrame);
    // One step in, the wheels have only begun to turn: a key press is not a jump to full lock.
    EXPECT_NEAR(t.controller->steering(), static_cast<float>(kFrame) / ramp, 1e-4f);
    float previous = t.controller->steering();
    run(ramp * 0.5, [&] {
        EXPECT_GT(t.controller->steering(), previous);
        previous = t.controller->steering();
    });
    EXPECT_NEAR(t.controller->steering(), 0.5f + static_cast<float>(kFrame) / ramp, 0.04f);
    // Over the first half of the ramp it turns well under what full lock at once would have given.
    const float early = headingDegrees(*t.object) - before;
    const float elapsed = static_cast<float>(kFrame) * static_cast<float>(1 + std::lround(ramp * 0.5 * 60.0));
    EXPECT_LT(early, 0.4f * t.controller->fullLockRate(10.0f) * elapsed);
    EXPECT_GT(early, 0.0f);
    run(ramp * 0.5);
    EXPECT_FLOAT_EQ(t.controller->steering(), 1.0f);

    // Let go: back to centre in half the time, never past it.
    t.controller->setInputs(1.0f, 0.0f, 0.0f);
    run(ramp / VehicleController::kCentreRateFactor * 0.5);
    EXPECT_GT(t.controller->steering(), 0.3f);
    EXPECT_LT(t.controller->steering(), 0.7f);
    run(ramp / VehicleController::kCentreRateFactor * 0.5 + kFrame,
        [&] { EXPECT_GE(t.controller->steering(), 0.0f); });
    EXPECT_EQ(t.controller->steering(), 0.0f);
    const float heading = headingDegrees(*t.object);
    run(0.5);
    EXPECT_NEAR(headingDegrees(*t.object), heading, 1e-3f);

    // Straight from one lock to the other: through the centre fast, then out at the ramp's rate.
    t.controller->setInputs(1.0f, 0.0f, -1.0f);
    run(ramp);
    EXPECT_FLOAT_EQ(t.controller->steering(), -1.0f);
    t.controller->setInputs(1.0f, 0.0f, 1.0f);
    run(ramp / VehicleController::kCentreRateFactor + ramp * 0.5);
    EXPECT_NEAR(t.controller->steering(), 0.5f, 0.05f);

    // Frozen, the wheels come back to centre too.
    t.body->setKinematic(true);
    run(ramp);
    EXPECT_EQ(t.controller->steering(), 0.0f);
}

TEST_F(VehicleTest, LessLockAtSpeed) {
    Truck t = truck();
    VehicleController& c = *t.controller;
    for (const float atTop : {0.4f, 0.65f, 1.0f}) {
        c.steerAtTopSpeed = atTop;
        EXPECT_NEAR(c.fullLockRate(c.topSpeed), atTop * c.steerRate, 1e-4f) << atTop;
        // The circle it turns on (speed over turn rate) widens with speed.
        const auto radius = [&](float v) { return v / glm::radians(c.fullLockRate(v)); };
        if (atTop < 1.0f) {
            EXPECT_GT(radius(c.topSpeed) / radius(c.topSpeed * 0.5f), 2.0f) << atTop;
        }
    }
}

TEST_F(VehicleTest, EngineHoldsItBackOffTheGas) {
    Truck braked = truck("Braked");
    Truck free = truck("Free");
    free.object->transform().setPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    free.controller->engineBraking = 0.0f;
    for (Truck* t : {&braked, &free}) t->controller->setInputs(1.0f, 0.0f, 0.0f);
    run(4.0);
    ASSERT_GT(braked.controller->forwardSpeed(), 10.0f);
    for (Truck* t : {&braked, &free}) t->controller->setInputs(0.0f, 0.0f, 0.0f);
    const float v0 = braked.controller->forwardSpeed(), w0 = free.controller->forwardSpeed();
    run(1.0);
    const float v1 = braked.controller->forwardSpeed(), w1 = free.controller->forwardSpeed();
    // Drag alone takes drag * v a second; the engine takes its own share on top.
    const float drag = braked.controller->drag;
    EXPECT_NEAR(w0 - w1, drag * (w0 + w1) * 0.5f, 0.02f);
    EXPECT_NEAR(v0 - v1, drag * (v0 + v1) * 0.5f + braked.controller->engineBraking, 0.02f);
}

TEST_F(VehicleTest, GroundScalesTopSpeedGripAndAddsDrag) {
    Truck road = truck("Road");
    Truck grass = truck("Grass");
    grass.object->transform().setPosition(glm::vec3(30.0f, 0.0f, 0.0f));
    grass.controller->setSurface({0.5f, 1.5f, 0.5f});
    road.controller->setInputs(1.0f, 0.0f, 0.0f);
    grass.controller->setInputs(1.0f, 0.0f, 0.0f);
    run(1.0);
    // The soft ground's drag takes from the pull as it goes.
    EXPECT_NEAR(road.controller->forwardSpeed() - grass.controller->forwardSpeed(), 1.5f, 0.1f);
    run(60.0);
    EXPECT_NEAR(grass.controller->forwardSpeed(), 0.5f * grass.controller->topSpeed, 1e-2f);
    EXPECT_NEAR(road.controller->forwardSpeed(), road.controller->topSpeed, 1e-2f);

    // A turn at the same speed slides more where the tyres hold less.
    Truck firm = truck("Firm");
    Truck slippery = truck("Slippery");
    firm.object->transform().setPosition(glm::vec3(100.0f, 0.0f, 0.0f));
    slippery.object->transform().setPosition(glm::vec3(200.0f, 0.0f, 0.0f));
    slippery.controller->setSurface({1.0f, 0.0f, 0.3f});
    for (Truck* t : {&firm, &slippery}) t->controller->setInputs(1.0f, 0.0f, 0.0f);
    run(4.0);
    ASSERT_NEAR(firm.controller->forwardSpeed(), slippery.controller->forwardSpeed(), 1e-3f);
    for (Truck* t : {&firm, &slippery}) t->controller->setInputs(1.0f, 0.0f, 1.0f);
    float firmSlide = 0.0f, slipperySlide = 0.0f;
    run(1.0, [&] {
        firmSlide = std::max(firmSlide, std::abs(firm.controller->lateralSpeed()));
        slipperySlide = std::max(slipperySlide, std::abs(slippery.controller->lateralSpeed()));
    });
    EXPECT_GT(slipperySlide, 2.0f * firmSlide + 0.05f);
}

TEST_F(VehicleTest, TurnRateGrowsWithSpeedAndIsNoneAtRest) {
    Truck t = truck();
    t.controller->setInputs(0.0f, 0.0f, 1.0f);
    run(1.0);
    // Exact equality is intended: steering without speed must leave the rotation untouched, not
    // merely almost so.
    EXPECT_EQ(headingDegrees(*t.object), 0.0f);
    EXPECT_EQ(t.controller->fullLockRate(0.0f), 0.0f);
    const VehicleController& c = *t.controller;
    EXPECT_LT(c.fullLockRate(1.0f), c.fullLockRate(4.0f));
    // The rate climbs to a peak and then eases off, so top speed turns more slowly than
    // kFullSteerSpeed, yet still at over half of steerRate.
    EXPECT_LT(c.fullLockRate(c.topSpeed), c.fullLockRate(VehicleController::kFullSteerSpeed));
    EXPECT_GT(c.fullLockRate(c.topSpeed), 0.5f * c.steerRate);
}

TEST_F(VehicleTest, GripMakesItGoWhereItPoints) {
    Truck t = truck();
    reach(t, 15.0f);
    t.controller->setInputs(1.0f, 0.0f, 1.0f);
    run(1.5);
    ASSERT_GT(headingDegrees(*t.object), 60.0f);
    const glm::vec3 v = t.body->linearVelocity();
    const glm::vec3 forward = t.object->transform().forward();
    // Velocity and heading may differ by at most 3 degrees after a turn of more than 60, so the
    // sideways motion must have been taken away as the truck turned.
    EXPECT_GT(glm::dot(glm::normalize(v), forward), std::cos(glm::radians(3.0f)));

    // With no grip it slides on along its old path.
    Truck ice = truck("Ice");
    // The first truck keeps driving on its last inputs for the rest of the test, so this one
    // starts far away from it.
    ice.object->transform().setPosition(glm::vec3(200.0f, 0.0f, 0.0f));
    ice.controller->grip = 0.0f;
    reach(ice, 15.0f);
    // The throttle is released so that the engine cannot push the truck along its new heading and
    // hide the slide.
    ice.controller->setInputs(0.0f, 0.0f, 1.0f);
    run(1.5);
    EXPECT_GT(headingDegrees(*ice.object), 60.0f);
    // A dot product below 0.5 means that travel and heading are more than 60 degrees apart.
    EXPECT_LT(glm::dot(glm::normalize(ice.body->linearVelocity()), ice.object->transform().forward()), 0.5f);
}

// --- Brake and reverse ---------------------------------------------------------

TEST_F(VehicleTest, BrakesToAStopThenReversesWhileHeld) {
    Truck t = truck();
    reach(t, 15.0f);
    const float v0 = t.controller->forwardSpeed();
    const float from = t.object->transform().position().z;
    t.controller->setInputs(0.0f, 1.0f, 0.0f);
    int frames = 0;
    // Stops at kStopSpeed rather than at zero, because the held brake goes on into reverse. The
    // frame cap of 10 seconds ends the loop if braking fails.
    while (t.controller->forwardSpeed() > VehicleController::kStopSpeed && frames < 600) {
        world.tick(kFrame);
        ++frames;
    }
    const float distance = t.object->transform().position().z - from;
    // At least brakePower's deceleration: within v^2 / 2a, plus a step.
    EXPECT_LE(distance, v0 * v0 / (2.0f * t.controller->brakePower) + v0 * kFrame);
    // The lower bound catches a truck that halts almost instantly: it must use at least half of
    // the ideal braking distance.
    EXPECT_GT(distance, 0.5f * v0 * v0 / (2.0f * t.controller->brakePower));

    // Reverse speeds are negative, so the minimum is the fastest backward speed, which must not
    // overshoot reverseSpeed on any frame.
    float slowest = 0.0f;
    run(6.0, [&] { slowest = std::min(slowest, t.controller->forwardSpeed()); });
    EXPECT_NEAR(t.controller->forwardSpeed(), -t.controller->reverseSpeed, 1e-3f);
    EXPECT_GE(slowest, -t.controller->reverseSpeed - 1e-3f);

    // Throttle while reversing brakes first, then drives forward.
    t.controller->setInputs(1.0f, 0.0f, 0.0f);
    run(0.25);
    EXPECT_LT(t.controller->forwardSpeed(), 0.0f);
    // Within a quarter second more than 2 units of reverse speed must be gone, while the check
    // before this one still wants the truck moving backward.
    EXPECT_GT(t.controller->forwardSpeed(), -t.controller->reverseSpeed + 2.0f);
    run(2.0);
    EXPECT_GT(t.controller->forwardSpeed(), 5.0f);
}

TEST_F(VehicleTest, BothPedalsHoldItStill) {
    Truck t = truck();
    reach(t, 8.0f);
    t.controller->setInputs(1.0f, 1.0f, 0.0f);
    run(3.0);
    // The brake wins over the throttle, and unlike the brake alone it must not carry on into
    // reverse once the truck has stopped.
    EXPECT_NEAR(t.controller->forwardSpeed(), 0.0f, 1e-3f);
}

TEST_F(VehicleTest, CoastsToAStandstillWithNoPedal) {
    Truck t = truck();
    reach(t, 15.0f);
    t.controller->setInputs(0.0f, 0.0f, 0.0f);
    float previous = t.controller->forwardSpeed();
    run(25.0, [&] {
        const float v = t.controller->forwardSpeed();
        // Speed may only fall from frame to frame; the small tolerance absorbs rounding.
        EXPECT_LE(v, previous + 1e-4f);
        EXPECT_GE(v, -1e-4f);  // never rolls backward
        previous = v;
    });
    EXPECT_NEAR(t.controller->forwardSpeed(), 0.0f, 1e-3f);
}

// --- Freeze --------------------------------------------------------------------

TEST_F(VehicleTest, FrozenTruckIgnoresInputs) {
    Truck t = truck();
    reach(t, 5.0f);
    // Making the body kinematic is what freezes the truck; the controller has no switch of its own
    // for it here.
    t.body->setKinematic(true);
    t.controller->setInputs(1.0f, 0.0f, 1.0f);
    // Both input routes are fed while frozen, so neither one can leak through. Position and
    // heading are then compared exactly.
    input.setLevels({1.0f, 0.0f, -1.0f});
    const glm::vec3 at = t.object->transform().position();
    const float heading = headingDegrees(*t.object);
    run(2.0);
    EXPECT_TRUE(t.controller->frozen());
    EXPECT_EQ(t.object->transform().position(), at);
    EXPECT_EQ(headingDegrees(*t.object), heading);
    EXPECT_EQ(t.controller->appliedInputs(), DrivingCommand{});

    t.body->setKinematic(false);
    // Only the service's levels are cleared. The controller keeps the full throttle and right
    // steer set while frozen, and these move the truck once it is released.
    input.setLevels({});
    run(1.0);
    EXPECT_GT(t.controller->forwardSpeed(), 4.0f);  // from standstill again
    EXPECT_GT(headingDegrees(*t.object), heading);
}

// --- Player input and the driving controls -------------------------------------

TEST_F(VehicleTest, PlayerInputAddsToItsOwnAndClamps) {
    Truck t = truck();
    input.setLevels({0.7f, 0.0f, 0.8f});
    t.controller->setInputs(0.6f, 0.0f, -0.3f);
    run(kFrame);
    // The two sources are summed and then clamped: throttle 0.6 + 0.7 = 1.3 becomes 1, and steer
    // -0.3 + 0.8 gives 0.5.
    EXPECT_EQ(t.controller->appliedInputs(), (DrivingCommand{1.0f, 0.0f, 0.5f}));

    // Not player-controlled (an autopilot's truck): only its own inputs.
    t.controller->playerControlled = false;
    run(kFrame);
    EXPECT_EQ(t.controller->appliedInputs(), (DrivingCommand{0.6f, 0.0f, -0.3f}));

    t.controller->setInputs(std::nanf(""), 3.0f, -7.0f);
    run(kFrame);
    // A NaN counts as no input instead of spreading into the physics; 3 is cut to 1 and -7 to -1.
    EXPECT_EQ(t.controller->appliedInputs(), (DrivingCommand{0.0f, 1.0f, -1.0f}));
}

struct ButtonCase {
    // Used as the button's command, its object's name and the test's name, so it must be valid in
    // all three.
    const char* action;
    DrivingCommand gives;
};

class DriveButtonTest : public VehicleTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(DriveButtonTest, DrivesOnlyWhileHeldAndActive) {
    const ButtonCase& c = GetParam();
    Truck t = truck();
    Object& panel = world.createObject("Controls");
    // The button is a child of the panel, so switching the panel off makes it inactive without
    // touching its own held state.
    Object& o = panel.createChild(c.action);
    auto& button = o.addComponent<DriveButton>();
    button.action = c.action;
    run(0.1);
    EXPECT_EQ(t.controller->appliedInputs(), DrivingCommand{});

    button.setHeld(true);
    // A hold still counts on the frame after it was written, so two frames let it arrive whichever
    // of button and truck updates first.
    run(2 * kFrame);
    EXPECT_EQ(t.controller->appliedInputs(), c.gives);

    // Switched off while held (the controls hidden for a cut scene): nothing at once.
    panel.setActive(false);
    run(kFrame);
    EXPECT_EQ(t.controller->appliedInputs(), DrivingCommand{});
    run(0.5);
    EXPECT_EQ(t.controller->appliedInputs(), DrivingCommand{});
    panel.setActive(true);
    run(2 * kFrame);
    // The button was never let go, so showing the panel again resumes the input without a new
    // press.
    EXPECT_EQ(t.controller->appliedInputs(), c.gives);

    button.setHeld(false);
    run(kFrame);
    EXPECT_EQ(t.controller->appliedInputs(), DrivingCommand{});
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DriveButtonTest,
    ::testing::Values(ButtonCase{"gas", {1.0f, 0.0f, 0.0f}}, ButtonCase{"brake", {0.0f, 1.0f, 0.0f}},
                      ButtonCase{"left", {0.0f, 0.0f, -1.0f}}, ButtonCase{"right", {0.0f, 0.0f, 1.0f}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.action); });

TEST_F(VehicleTest, GasButtonDrivesThePlayersTruckOnly) {
    Truck mine = truck("Mine");
    Truck convoy = truck("Escort");
    convoy.object->transform().setPosition(glm::vec3(20.0f, 0.0f, 0.0f));
    // This alone sets the escort apart; both trucks live in the same world and could see the same
    // service.
    convoy.controller->playerControlled = false;
    auto& gas = world.createObject("Gas").addComponent<DriveButton>();
    gas.action = "gas";
    gas.setHeld(true);
    run(2.0);
    EXPECT_GT(mine.controller->forwardSpeed(), 10.0f);
    EXPECT_EQ(convoy.controller->forwardSpeed(), 0.0f);
}

TEST_F(VehicleTest, SteeringWheelModeHandsSteeringToTheWheel) {
    Truck t = truck();
    auto& right = world.createObject("Right").addComponent<DriveButton>();
    right.action = "right";
    auto& gas = world.createObject("Gas").addComponent<DriveButton>();
    gas.action = "gas";
    auto& wheel = world.createObject("Wheel").addComponent<SteeringWheel>();
    // The held button says right while the wheel is turned left, so the steer value shows which of
    // them is in use.
    right.setHeld(true);
    gas.setHeld(true);
    wheel.grab();
    wheel.setAngle(-67.5f);  // half of its 135 to the left

    input.setMode(MobileControlMode::TouchPedals);
    run(2 * kFrame);
    // In this mode the wheel is ignored, not added: a sum would give 1 - 0.5 = 0.5 instead of 1.
    EXPECT_EQ(t.controller->appliedInputs(), (DrivingCommand{1.0f, 0.0f, 1.0f}));

    // The mode is changed through the service here, which also shows that the world holds the same
    // object as the fixture.
    world.services().find<DrivingInput>()->setMode(MobileControlMode::SteeringWheel);
    run(2 * kFrame);
    // Only steering changes hands: the gas button still gives full throttle, while the right
    // button no longer counts.
    EXPECT_EQ(t.controller->appliedInputs(), (DrivingCommand{1.0f, 0.0f, -0.5f}));

    // Let go, the wheel springs back to the centre.
    wheel.letGo();
    run(0.1);
    // The wheel returns at 540 degrees per second, 54 in a tenth of a second. The remaining 13.5
    // take 0.025 seconds, so the next run ends exactly at the centre without swinging past it.
    EXPECT_NEAR(wheel.angle(), -67.5f + 54.0f, 1e-3f);
    run(0.1);
    EXPECT_EQ(wheel.angle(), 0.0f);
    EXPECT_EQ(t.controller->appliedInputs(), (DrivingCommand{1.0f, 0.0f, 0.0f}));
}

TEST_F(VehicleTest, WheelTurnIsKeptWithinItsRange) {
    auto& wheel = world.createObject("Wheel").addComponent<SteeringWheel>();
    wheel.maxAngle = 90.0f;
    wheel.grab();
    wheel.setAngle(400.0f);
    // The angle itself is clamped, not just the steer value derived from it. Steer is angle /
    // maxAngle, so -30 of 90 gives -1/3.
    EXPECT_EQ(wheel.angle(), 90.0f);
    EXPECT_EQ(wheel.steer(), 1.0f);
    wheel.setAngle(-30.0f);
    EXPECT_NEAR(wheel.steer(), -1.0f / 3.0f, 1e-6f);
}

TEST_F(VehicleTest, ButtonThatGoesStopsCounting) {
    Truck t = truck();
    Object& o = world.createObject("Gas");
    auto& gas = o.addComponent<DriveButton>();
    gas.action = "gas";
    gas.setHeld(true);
    run(2 * kFrame);
    ASSERT_EQ(t.controller->appliedInputs().throttle, 1.0f);
    // Destroyed while still held, with no setHeld(false), so its hold has to disappear along with
    // the object.
    o.destroy();
    run(2 * kFrame);
    EXPECT_EQ(t.controller->appliedInputs().throttle, 0.0f);
}

TEST_F(VehicleTest, UnknownButtonActionIsReportedWithTheObject) {
    engine::LogCapture log(world.log());
    auto& b = world.createObject("Horn").addComponent<DriveButton>();
    b.action = "horn";
    b.setHeld(true);
    Truck t = truck();
    run(0.2);
    // The 0.2 seconds span 12 frames, so a count of one means that the fault is reported once and
    // not on every frame.
    EXPECT_EQ(log.errorCount(), 1u);
    EXPECT_TRUE(log.contains("DriveButton on /Horn: action 'horn' is not one of gas, brake, left, right"));
    EXPECT_EQ(t.controller->appliedInputs(), DrivingCommand{});
}

// Frame numbers are passed in by hand, which tests the freshness rule without ticking a world.
TEST(DrivingInputTest, HoldsCountWhileFreshAndTheirControlIsActive) {
    engine::World world;
    Object& o = world.createObject("Gas");
    auto& source = o.addComponent<DriveButton>();
    DrivingInput in;
    // Levels set this way carry no frame number and never go stale, so this 0.25 remains whenever
    // the hold drops out.
    in.setLevels({0.25f, 0.0f, 0.0f});
    in.hold(source, {0.5f, 0.0f, 0.0f}, 10);
    in.hold(source, {0.5f, 0.0f, 0.0f}, 11);  // replaces, does not add up
    // One hold of 0.5 on top of the level gives 0.75; had the two holds added up, the sum would be
    // 1.25.
    EXPECT_EQ(in.read(11).throttle, 0.75f);
    EXPECT_EQ(in.read(12).throttle, 0.75f);  // written last frame
    EXPECT_EQ(in.read(13).throttle, 0.25f);  // not written again: stale
    in.hold(source, {0.5f, 0.0f, 0.0f}, 13);
    o.setActive(false);
    // The hold was just renewed for frame 13, so only the inactive object can be the reason it
    // does not count.
    EXPECT_EQ(in.read(13).throttle, 0.25f);
    o.setActive(true);
    in.release(source);
    // The object is active again and the frame is fresh, so this result comes from the release
    // alone.
    EXPECT_EQ(in.read(13).throttle, 0.25f);
}

// --- Frame rate ----------------------------------------------------------------

TEST_F(VehicleTest, SameInputsGiveTheSamePathAtAnyFrameRate) {
    auto drive = [](double frame) {
        // Each run gets its own world, so nothing carries over. No DrivingInput is provided, and
        // the truck drives on its own inputs alone.
        engine::World w;
        engine::registerEngineComponents(w.registry());
        registerDrivingComponents(w.registry());
        Object& o = w.createObject("Truck");
        o.addComponent<PhysicsBody>().mass = 1200.0f;
        o.addComponent<engine::BoxCollider>().size = glm::vec3(2.5f, 1.0f, 6.0f);
        auto& c = o.addComponent<VehicleController>();
        c.setInputs(1.0f, 0.0f, 0.6f);
        const int frames = static_cast<int>(std::lround(4.0 / frame));
        for (int i = 0; i < frames; ++i) w.tick(frame);
        // Packs ground position and heading into one vector, so a single exact comparison covers
        // the whole pose; y holds the z position.
        return glm::vec3(o.transform().position().x, o.transform().position().z, headingDegrees(o));
    };
    const glm::vec3 at60 = drive(1.0 / 60.0);
    EXPECT_GT(glm::length(glm::vec2(at60.x, at60.y)), 10.0f);
    // Equality is exact because 120, 240 or 480 frames all cover the same 4 seconds, and the
    // simulation must advance in the same steps whatever the frame length.
    EXPECT_EQ(drive(1.0 / 30.0), at60);
    EXPECT_EQ(drive(1.0 / 120.0), at60);
}

// --- Camera --------------------------------------------------------------------

TEST_F(VehicleTest, CameraFollowsFromAboveAndLeadsTheTruck) {
    Truck t = truck();
    Object& camObject = world.createObject("DriveCam");
    camObject.addComponent<engine::Camera>();
    auto& cam = camObject.addComponent<DrivingCamera>();
    cam.target = t.object;
    cam.height = 25.0f;
    // With no smoothing the camera sits on its goal at once, so its position can be compared with
    // a formula.
    cam.smoothing = 0.0f;
    cam.lookAhead = 0.5f;
    run(kFrame);
    EXPECT_EQ(camObject.transform().position(), glm::vec3(0.0f, 25.0f, 0.0f));

    reach(t, 12.0f);
    t.controller->setInputs(1.0f, 0.0f, 0.5f);
    run(1.0);
    world.tick(kFrame);
    // The goal runs ahead by velocity x lookAhead: at a speed of 12 and a lookAhead of 0.5, the
    // camera is 6 units in front of the truck.
    const glm::vec3 expected = t.object->transform().position() + t.body->linearVelocity() * cam.lookAhead;
    EXPECT_NEAR(camObject.transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(camObject.transform().position().z, expected.z, 1e-3f);
    EXPECT_EQ(camObject.transform().position().y, 25.0f);
}

TEST_F(VehicleTest, SmoothedCameraTrailsByItsTimeConstant) {
    Truck t = truck();
    t.controller->topSpeed = 10.0f;
    auto& cam = world.createObject("DriveCam").addComponent<DrivingCamera>();
    cam.target = t.object;
    cam.lookAhead = 0.0f;
    cam.smoothing = 0.5f;
    t.controller->setInputs(1.0f, 0.0f, 0.0f);
    // Long enough for the truck to settle at its top speed of 10 and for the camera's gap to
    // settle too, which the formula below relies on.
    run(12.0);
    ASSERT_NEAR(t.controller->forwardSpeed(), 10.0f, 1e-3f);
    // Easing after a target moving steadily leaves a gap of speed x time constant.
    const float gap = t.object->transform().position().z - cam.object().transform().position().z;
    // 10 x 0.5 gives a gap of 5; the tolerance leaves room for easing in frame-sized steps.
    EXPECT_NEAR(gap, 10.0f * 0.5f, 0.25f);

    // Paused, the view stays put.
    const glm::vec3 at = cam.object().transform().position();
    // A time scale of zero means that no scaled time passes, so the camera must not close its
    // remaining gap while the frames go on.
    world.time().setTimeScale(0.0);
    run(0.5);
    EXPECT_EQ(cam.object().transform().position(), at);
}

TEST_F(VehicleTest, CameraWithoutTargetReportsOnce) {
    engine::LogCapture log(world.log());
    world.createObject("DriveCam").addComponent<DrivingCamera>();
    run(0.5);
    // Thirty frames pass without a target, yet the fault may be logged a single time.
    EXPECT_EQ(log.errorCount(), 1u);
    EXPECT_TRUE(log.contains("scene fault: DrivingCamera on /DriveCam: field 'target' is not wired"));
}

// --- Scene-file names ----------------------------------------------------------

TEST_F(VehicleTest, ScenesNameTheFieldsOfTheDrivingParts) {
    struct Expect {
        const char* type;
        const char* field;
        engine::FieldKind kind;
    };
    // Scene files refer to these parts by text, so renaming a registered type or field, or
    // changing its kind, must be matched here and in the scenes.
    const Expect fields[] = {
        {"VehicleController", "playerControlled", engine::FieldKind::Bool},
        {"VehicleController", "topSpeed", engine::FieldKind::Float},
        {"VehicleController", "reverseSpeed", engine::FieldKind::Float},
        {"VehicleController", "enginePower", engine::FieldKind::Float},
        {"VehicleController", "brakePower", engine::FieldKind::Float},
        {"VehicleController", "steerRate", engine::FieldKind::Float},
        {"VehicleController", "grip", engine::FieldKind::Float},
        {"VehicleController", "drag", engine::FieldKind::Float},
        {"DrivingCamera", "target", engine::FieldKind::ObjectRef},
        {"DrivingCamera", "lookAhead", engine::FieldKind::Float},
        {"DrivingCamera", "smoothing", engine::FieldKind::Float},
        {"DriveButton", "action", engine::FieldKind::String},
        {"SteeringWheel", "maxAngle", engine::FieldKind::Float},
    };
    for (const Expect& e : fields) {
        const engine::TypeInfo* type = world.registry().find(std::string_view(e.type));
        // Stops before the null pointer would be used on the next line, and the message names the
        // missing type.
        ASSERT_NE(type, nullptr) << e.type;
        const engine::FieldInfo* field = type->field(e.field);
        ASSERT_NE(field, nullptr) << e.type << "." << e.field;
        EXPECT_EQ(field->kind, e.kind) << e.type << "." << e.field;
    }
}

}  // namespace
}  // namespace convoy::driving
