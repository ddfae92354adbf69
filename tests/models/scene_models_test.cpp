#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/matrix.hpp>

#include "driving/driving_components.hpp"
#include "driving/driving_input.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/animator.hpp"
#include "engine/collider.hpp"
#include "engine/engine_components.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "models/model_set.hpp"
#include "models/scene_models.hpp"

namespace convoy::models {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(SceneModels, ActiveShapesAndModelsAreDrawnAndMeshesAreShared) {
    engine::World world;
    auto& road = world.createObject("Road");
    road.addComponent<engine::Shape>().size = {4.0f, 1.0f, 20.0f};
    auto& crate_a = world.createObject("CrateA");
    crate_a.addComponent<engine::Model>().kind = "crate";
    auto& crate_b = world.createObject("CrateB");
    crate_b.addComponent<engine::Model>().kind = "crate";
    auto& hidden = world.createObject("Hidden");
    hidden.addComponent<engine::Shape>();
    hidden.setActive(false);

    SceneModels models;
    DrawList list;
    models.collect(world, list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].mesh, list[2].mesh) << "two objects of one kind share one mesh";
    const auto meshes = models.library().size();
    models.collect(world, list);
    EXPECT_EQ(list.size(), 3u) << "the list is rebuilt, not appended to";
    EXPECT_EQ(models.library().size(), meshes) << "meshes are made once";
}

/// One object's model posed: which motion each of its draw items has, and where its pins are.
struct Expanded {
    std::vector<Motion> motions;
    std::vector<glm::mat4> pins;
};
Expanded expand(const engine::Model& model) {
    Expanded out;
    const ModelForm form = buildModel(
        {model.kind, model.size, {model.colour.r, model.colour.g, model.colour.b, 1}, model.variant});
    for (const ModelPart& part : form.parts) {
        for (const glm::mat4& pin : part.pins) {
            out.motions.push_back(part.motion);
            out.pins.push_back(pin);
        }
    }
    return out;
}

/// How far each item of `list` is moved from its pin on `object`: the pose of its part.
std::vector<glm::mat4> poses(const engine::Object& object, const Expanded& parts, const DrawList& list,
                             const glm::mat4& placed) {
    std::vector<glm::mat4> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(glm::inverse(placed * parts.pins[i]) * list[i].world);
    (void)object;
    return out;
}

void expectNear(const glm::mat4& a, const glm::mat4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            ASSERT_NEAR(a[c][r], b[c][r], 1e-3f) << what << " [" << c << "][" << r << "]";
}

class Posing : public ::testing::Test {
protected:
    Posing() {
        engine::registerEngineComponents(world.registry());
        driving::registerDrivingComponents(world.registry());
        world.log().setEchoToStderr(false);
        world.services().provide(input);
    }

    engine::Object& truck(float headingDegrees) {
        engine::Object& o = world.createObject("Truck");
        o.transform().localRotation = glm::angleAxis(glm::radians(headingDegrees), glm::vec3(0, 1, 0));
        auto& model = o.addComponent<engine::Model>();
        model.kind = "troopTruck";
        model.size = {2.4f, 3.1f, 6.0f};
        return o;
    }

    // What the frontend tells the models of each vehicle: its controller's steer and lamps, and
    // whether its body moves.
    static bool controllerLook(const engine::Object& o, VehicleLook& look) {
        const auto* v = o.getComponent<driving::VehicleController>();
        if (!v) return false;
        const auto* body = o.getComponent<engine::PhysicsBody>();
        look = {v->steering(),     v->braking(),
                v->reversing(),    body != nullptr && !v->frozen(),
                v->forwardSpeed(), body ? body->angularVelocity() : 0.0f};
        return true;
    }

    DrawList draw() {
        DrawList list;
        models.collect(world, list, controllerLook);
        return list;
    }

    driving::DrivingInput input;
    engine::World world;
    SceneModels models;
};

TEST_F(Posing, WheelsTurnWithTheDistanceTravelledAlongTheHeading) {
    engine::Object& o = truck(30.0f);
    const Expanded parts = expand(*o.getComponent<engine::Model>());
    const float radius = buildModel({"troopTruck", {2.4f, 3.1f, 6.0f}, glm::vec4(1.0f), 0}).wheelRadius;
    draw();
    const glm::vec3 forward = o.transform().forward();
    const glm::vec3 right = o.transform().right();
    struct Step {
        const char* what;
        glm::vec3 move;
        float turn;  ///< radians the wheels have turned in all, after this step
    };
    const Step steps[] = {
        {"2 m forward", forward * 2.0f, 2.0f / radius},
        {"sideways does not roll", right * 1.0f, 2.0f / radius},
        {"1.5 m back", -forward * 1.5f, 0.5f / radius},
        {"a jump to a new start is no travel", forward * 100.0f, 0.5f / radius},
    };
    for (const Step& step : steps) {
        o.transform().localPosition += step.move;
        const DrawList list = draw();
        ASSERT_EQ(list.size(), parts.motions.size());
        const auto posed = poses(o, parts, list, o.transform().worldMatrix());
        int wheels = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (parts.motions[i] != Motion::Wheel && parts.motions[i] != Motion::SteeredWheel) {
                expectNear(posed[i], glm::mat4(1.0f), std::string(step.what) + ": a still part moved");
                continue;
            }
            ++wheels;
            expectNear(posed[i], glm::rotate(glm::mat4(1.0f), step.turn, {1, 0, 0}), step.what);
        }
        EXPECT_EQ(wheels, 4);
    }
}

TEST_F(Posing, FrontWheelsSteerWithTheRoadWheelsOfTheController) {
    engine::Object& o = truck(0.0f);
    o.addComponent<engine::PhysicsBody>().mass = 6000.0f;
    o.addComponent<engine::BoxCollider>().size = {2.4f, 2.0f, 6.0f};
    auto& controller = o.addComponent<driving::VehicleController>();
    controller.playerControlled = false;
    const Expanded parts = expand(*o.getComponent<engine::Model>());
    for (const float steer : {0.5f, -1.0f, 0.0f}) {
        controller.setInputs(0.0f, 0.0f, steer);
        // The road wheels take a moment to come round to the input.
        for (int i = 0; i < 60; ++i) world.tick(kFrame);
        ASSERT_FLOAT_EQ(controller.steering(), steer);
        const DrawList list = draw();
        const auto posed = poses(o, parts, list, o.transform().worldMatrix());
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (parts.motions[i] != Motion::Wheel && parts.motions[i] != Motion::SteeredWheel) continue;
            // The axle's direction after the pose: turned about y by the steering only.
            const glm::vec3 axle(posed[i][0]);
            const float yaw = glm::degrees(std::atan2(-axle.z, axle.x));
            const float expected = parts.motions[i] == Motion::SteeredWheel ? steer * kFullLockDegrees : 0.0f;
            EXPECT_NEAR(yaw, expected, 0.05f) << "steer " << steer << ", item " << i;
        }
    }
}

// A driven truck: its lamps say what it does and its body leans with its acceleration, while
// the wheels stay on the ground.
TEST_F(Posing, LampsLightAndTheBodyLeansWithWhatTheTruckDoes) {
    engine::Object& o = truck(0.0f);
    o.addComponent<engine::PhysicsBody>().mass = 6000.0f;
    o.addComponent<engine::BoxCollider>().size = {2.4f, 2.0f, 6.0f};
    auto& controller = o.addComponent<driving::VehicleController>();
    controller.playerControlled = false;
    const Expanded parts = expand(*o.getComponent<engine::Model>());
    ASSERT_EQ(std::count(parts.motions.begin(), parts.motions.end(), Motion::BrakeLamp), 2);
    ASSERT_EQ(std::count(parts.motions.begin(), parts.motions.end(), Motion::ReversingLamp), 2);

    struct Look {
        float brakeLamp = 0, reversingLamp = 0;
        float noseDown = 0;   ///< how far the body's forward points below level, degrees
        float leanLeft = 0;   ///< how far the body's up leans toward its left, degrees
        float wheelTilt = 0;  ///< the most any wheel's axle is tipped off level, degrees
    };
    const auto look = [&] {
        world.tick(kFrame);
        const DrawList list = draw();
        const auto posed = poses(o, parts, list, o.transform().worldMatrix());
        Look l;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Motion m = parts.motions[i];
            if (m == Motion::BrakeLamp) l.brakeLamp = list[i].tint.r;
            if (m == Motion::ReversingLamp) l.reversingLamp = list[i].tint.r;
            if (m == Motion::None) {
                const glm::vec3 f(posed[i] * glm::vec4(0, 0, 1, 0));
                const glm::vec3 u(posed[i] * glm::vec4(0, 1, 0, 0));
                l.noseDown = glm::degrees(std::asin(-f.y));
                l.leanLeft = glm::degrees(std::asin(-u.x));
            }
            if (m == Motion::Wheel || m == Motion::SteeredWheel) {
                const glm::vec3 axle(posed[i] * glm::vec4(1, 0, 0, 0));
                l.wheelTilt = std::max(l.wheelTilt, std::abs(glm::degrees(std::asin(axle.y))));
            }
        }
        return l;
    };
    const auto hold = [&](float throttle, float brake, float steer, int frames) {
        controller.setInputs(throttle, brake, steer);
        Look l;
        for (int i = 0; i < frames; ++i) l = look();
        return l;
    };

    const Look rest = hold(0, 0, 0, 5);
    EXPECT_LT(rest.brakeLamp, 0.5f);
    EXPECT_LT(rest.reversingLamp, 0.5f);
    EXPECT_NEAR(rest.noseDown, 0.0f, 1e-3f);

    const Look pulling = hold(1, 0, 0, 20);
    EXPECT_LT(pulling.noseDown, -0.3f) << "the nose lifts as it pulls away";
    EXPECT_LT(pulling.brakeLamp, 0.5f);
    hold(1, 0, 0, 200);

    const Look turning = hold(0.3f, 0, 1, 40);
    EXPECT_GT(turning.leanLeft, 1.0f) << "a right turn leans the body out to the left";
    const Look turningLeft = hold(0.3f, 0, -1, 60);
    EXPECT_LT(turningLeft.leanLeft, -1.0f);

    const Look braking = hold(0, 1, 0, 15);
    EXPECT_FLOAT_EQ(braking.brakeLamp, 1.0f);
    EXPECT_LT(braking.reversingLamp, 0.5f);
    EXPECT_GT(braking.noseDown, 1.0f) << "the nose dips under the brake";
    EXPECT_LE(braking.noseDown, 3.0f + 1e-3f);
    EXPECT_LT(braking.wheelTilt, 1e-3f) << "the wheels stay on the ground";

    // Held on at a stop, the brake reverses it: the white lamps light and the red ones go.
    hold(0, 1, 0, 200);
    ASSERT_LT(controller.forwardSpeed(), -1.0f);
    const Look reversing = hold(0, 1, 0, 1);
    EXPECT_FLOAT_EQ(reversing.reversingLamp, 1.0f);
    EXPECT_LT(reversing.brakeLamp, 0.5f);
}

TEST_F(Posing, TheBoomLiftsAsFarAsTheAnimatorHasOpenedAndTheBodyStaysPut) {
    engine::Object& rod = world.createObject("Rod");
    rod.transform().localPosition = {-6.0f, 0.0f, 114.0f};
    rod.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    auto& animator = rod.addComponent<engine::Animator>();
    animator.parameters = {"POLICEROD"};
    animator.turnBy = {0.0f, -80.0f, 0.0f};
    animator.duration = 1.5f;
    auto& model = rod.addComponent<engine::Model>();
    model.kind = "barrier";
    model.size = {11.0f, 1.35f, 0.6f};
    const Expanded parts = expand(model);
    const glm::mat4 rest = rod.transform().worldMatrix();
    world.tick(kFrame);

    animator.setBool("POLICEROD", true);
    for (const int frames : {0, 30, 30, 60}) {
        for (int i = 0; i < frames; ++i) world.tick(kFrame);
        const DrawList list = draw();
        const auto posed = poses(rod, parts, list, rest);
        const float lifted = 80.0f * animator.progress();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const glm::mat4 expected = parts.motions[i] == Motion::Boom
                                           ? glm::rotate(glm::mat4(1.0f), glm::radians(lifted), {0, 0, 1})
                                           : glm::mat4(1.0f);
            expectNear(posed[i], expected, fmt::format("progress {}, item {}", animator.progress(), i));
        }
    }
    EXPECT_FLOAT_EQ(animator.progress(), 1.0f);
}

TEST_F(Posing, LegsSwingWhileTheFigureMovesAndHangStillWhenItStands) {
    engine::Object& walker = world.createObject("Soldier");
    auto& model = walker.addComponent<engine::Model>();
    model.kind = "soldier";
    model.size = {0.6f, 1.8f, 0.4f};
    const Expanded parts = expand(model);
    draw();
    const auto legSwing = [&](const DrawList& list, Motion which) {
        const auto posed = poses(walker, parts, list, walker.transform().worldMatrix());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (parts.motions[i] == which) {
                const glm::vec3 down(posed[i] * glm::vec4(0, -1, 0, 0));
                return glm::degrees(std::atan2(down.z, -down.y));  // forward of straight down
            }
        ADD_FAILURE() << "no such leg";
        return 0.0f;
    };
    walker.transform().localPosition.z += 0.3f;
    DrawList list = draw();
    const float left = legSwing(list, Motion::LegLeft);
    const float right = legSwing(list, Motion::LegRight);
    EXPECT_GT(std::abs(left), 5.0f) << "a walking figure's legs swing";
    EXPECT_NEAR(left, -right, 1e-3f) << "one leg forward, the other back";
    EXPECT_LE(std::abs(left), kLegSwingDegrees + 1e-3f);

    list = draw();  // it stands where it was
    EXPECT_NEAR(legSwing(list, Motion::LegLeft), 0.0f, 1e-4f);
    EXPECT_NEAR(legSwing(list, Motion::LegRight), 0.0f, 1e-4f);
}

TEST_F(Posing, AFlyingModelIsDrawnAtItsElevation) {
    engine::Object& heli = world.createObject("Heli");
    heli.transform().localPosition = {60.0f, 0.0f, 60.0f};
    auto& model = heli.addComponent<engine::Model>();
    model.kind = "helicopter";
    model.size = {3, 3, 9};
    model.elevation = 24.0f;
    const DrawList list = draw();
    ASSERT_FALSE(list.empty());
    for (const DrawItem& item : list) EXPECT_NEAR(item.world[3].y, 24.0f, 1e-4f);
}

TEST_F(Posing, AnUnknownKindShowsAsABlockAndIsReportedOnce) {
    std::vector<std::string> errors;
    world.log().attach([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    for (const char* name : {"A", "B"}) {
        auto& model = world.createObject(name).addComponent<engine::Model>();
        model.kind = "hovercraft";
        model.size = {3, 2, 5};
    }
    const DrawList list = draw();
    draw();
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("hovercraft"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace convoy::models
