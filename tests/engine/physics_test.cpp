// Physics and triggers: bodies and shapes follow the scene, fixed steps of
// scaled time, our own overlap tracking with its entry and exit rules, and the
// layer matrix for solid contacts and triggers alike.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/collider.hpp"
#include "engine/engine_components.hpp"
#include "engine/guide_drawer.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

namespace convoy::engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Hears trigger moments and keeps them, with where its object was at the time.
class Listener : public Component {
public:
    struct Heard {
        bool entry;
        const Collider* other;
        glm::vec3 position;
    };
    void onTriggerEnter(Collider& other) override {
        note(true, other);
        if (onEntry) onEntry(other);
    }
    void onTriggerExit(Collider& other) override { note(false, other); }
    void note(bool entry, const Collider& other) {
        heard.push_back({entry, &other, object().transform().position()});
        if (journal) journal->push_back(heard.back());
    }

    int count(bool entry, const Collider* other = nullptr) const {
        int n = 0;
        for (const Heard& h : heard) {
            if (h.entry == entry && (!other || h.other == other)) ++n;
        }
        return n;
    }
    int entries(const Collider* other = nullptr) const { return count(true, other); }
    int exits(const Collider* other = nullptr) const { return count(false, other); }

    std::vector<Heard> heard;
    std::vector<Heard>* journal = nullptr;  // outlives the listener, for objects a test destroys
    std::function<void(Collider&)> onEntry;
};

// Runs a callback before every fixed step, as vehicle scripts do.
class FixedHook : public Component {
public:
    void fixedUpdate(double dt) override {
        ++calls;
        lastDt = dt;
        if (hook) hook();
    }
    int calls = 0;
    double lastDt = 0.0;
    std::function<void()> hook;
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        registerEngineComponents(world.registry());
        world.log().setEchoToStderr(false);
    }

    struct Thing {
        Object* object;
        Collider* collider;
        Listener* listener;
        PhysicsBody* body;
    };

    // A box marker, trigger by default, with no body: static.
    Thing marker(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(2.0f), bool trigger = true,
                 Object* parent = nullptr) {
        Object& o = world.createObject(name, parent);
        o.transform().setPosition(at);
        auto& box = o.addComponent<BoxCollider>();
        box.size = size;
        box.trigger = trigger;
        auto& listener = o.addComponent<Listener>();
        return {&o, &box, &listener, nullptr};
    }

    // A dynamic 1 x 1 box body with a solid collider.
    Thing truck(const std::string& name, glm::vec3 at, float mass = 1.0f) {
        Object& o = world.createObject(name);
        o.transform().setPosition(at);
        auto& body = o.addComponent<PhysicsBody>();
        body.mass = mass;
        auto& box = o.addComponent<BoxCollider>();
        auto& listener = o.addComponent<Listener>();
        return {&o, &box, &listener, &body};
    }

    void run(double seconds, double fps = 60.0) {
        const int frames = static_cast<int>(std::lround(seconds * fps));
        for (int i = 0; i < frames; ++i) world.tick(1.0 / fps);
    }

    World world;
};

// --- Steps per frame -----------------------------------------------------------

// A frame pays for fixed steps from its scaled time, but never for more than
// the bound: a stall or an absurd step must not catch up without end.
TEST_F(PhysicsTest, AFrameTakesAtMostItsBoundOfFixedSteps) {
    truck("Truck", {0, 0, 0});
    const auto steps = [&] { return world.physics().stepsTaken(); };
    world.tick(0.5);
    EXPECT_EQ(steps(), 30u);
    for (const double huge : {1.0, 2.5, 1e6, 1e300}) {
        SCOPED_TRACE(huge);
        const auto before = steps();
        world.tick(huge);
        EXPECT_EQ(steps() - before, static_cast<std::uint64_t>(PhysicsWorld::kMaxStepsPerFrame));
        // Nothing owed is carried into the next frame.
        world.tick(1.0 / 60.0);
        EXPECT_EQ(steps() - before, static_cast<std::uint64_t>(PhysicsWorld::kMaxStepsPerFrame) + 1);
    }
}

// --- Entry and exit ------------------------------------------------------------

TEST_F(PhysicsTest, BodyDrivenThroughTriggerGivesOneEntryAndOneExitToBothObjects) {
    Thing gate = marker("Gate", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(-5.0f, 0.0f, 0.0f));
    t.body->setLinearVelocity(glm::vec3(5.0f, 0.0f, 0.0f));
    run(3.0);

    ASSERT_EQ(gate.listener->heard.size(), 2u);
    EXPECT_TRUE(gate.listener->heard[0].entry);
    EXPECT_FALSE(gate.listener->heard[1].entry);
    EXPECT_EQ(gate.listener->heard[0].other, t.collider);
    EXPECT_EQ(gate.listener->heard[1].other, t.collider);

    ASSERT_EQ(t.listener->heard.size(), 2u);
    EXPECT_TRUE(t.listener->heard[0].entry);
    EXPECT_FALSE(t.listener->heard[1].entry);
    EXPECT_EQ(t.listener->heard[0].other, gate.collider);
    EXPECT_EQ(t.listener->heard[1].other, gate.collider);

    // The shapes touch when the centres are 1.5 apart (plus the solver's 1 cm skin
    // on each box); one step covers 5/60 m. A bounding-box test would fire earlier.
    const float entryX = t.listener->heard[0].position.x;
    EXPECT_GT(entryX, -1.53f);
    EXPECT_LT(entryX, -1.52f + 5.0f / 60.0f + 1e-3f);
    const float exitX = t.listener->heard[1].position.x;
    EXPECT_GT(exitX, 1.52f);
    EXPECT_LT(exitX, 1.52f + 5.0f / 60.0f + 1e-3f);
    EXPECT_EQ(world.physics().overlapCount(), 0u);
}

struct ShapeCase {
    const char* name;
    float markerYawDegrees;
    glm::vec3 markerSize;
    glm::vec3 probeAt;
    bool overlaps;
};

class ShapeOverlapTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

// The exact shape test, not bounding boxes, decides; and a heading about +y
// turns a box's own x and z the way the transform does.
TEST_P(ShapeOverlapTest, ExactShapesAndHeadingsDecide) {
    const ShapeCase& c = GetParam();
    Thing m = marker("Marker", glm::vec3(0.0f), c.markerSize);
    m.object->transform().localRotation =
        glm::angleAxis(glm::radians(c.markerYawDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
    Object& probe = world.createObject("Probe");
    probe.transform().setPosition(c.probeAt);
    probe.addComponent<PhysicsBody>().setKinematic(true);
    auto& circle = probe.addComponent<CircleCollider>();
    circle.radius = 0.2f;
    run(2.0 / 60.0);
    EXPECT_EQ(world.physics().overlapping(*m.collider, circle), c.overlaps);
    EXPECT_EQ(m.listener->entries(&circle), c.overlaps ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeOverlapTest,
    ::testing::Values(
        // A 2 x 2 box turned 45 degrees is a diamond: (1, 1) is inside its bounding box, outside the shape.
        ShapeCase{"DiamondCornerGap", 45.0f, glm::vec3(2.0f), glm::vec3(1.0f, 0.0f, 1.0f), false},
        ShapeCase{"DiamondInside", 45.0f, glm::vec3(2.0f), glm::vec3(0.7f, 0.0f, 0.7f), true},
        ShapeCase{"SquareCorner", 0.0f, glm::vec3(2.0f), glm::vec3(1.0f, 0.0f, 1.0f), true},
        // A 4 x 1 bar lies along its object's x; turned 90 degrees about +y it lies along z.
        ShapeCase{"BarAlongX", 0.0f, glm::vec3(4.0f, 1.0f, 1.0f), glm::vec3(1.8f, 0.0f, 0.0f), true},
        ShapeCase{"BarAlongXMissesZ", 0.0f, glm::vec3(4.0f, 1.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.8f), false},
        ShapeCase{"TurnedBarAlongZ", 90.0f, glm::vec3(4.0f, 1.0f, 1.0f), glm::vec3(0.0f, 0.0f, 1.8f), true},
        ShapeCase{"TurnedBarMissesX", 90.0f, glm::vec3(4.0f, 1.0f, 1.0f), glm::vec3(1.8f, 0.0f, 0.0f),
                  false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TurningABodyTurnsItsShapes) {
    Thing plusX = marker("PlusX", glm::vec3(1.5f, 0.0f, 0.0f), glm::vec3(0.2f));
    Thing minusZ = marker("MinusZ", glm::vec3(0.0f, 0.0f, -1.5f), glm::vec3(0.2f));
    Thing plusZ = marker("PlusZ", glm::vec3(0.0f, 0.0f, 1.5f), glm::vec3(0.2f));
    // A 2 x 1 bar reaching from its object's origin out along its own +x.
    Thing bar = truck("Bar", glm::vec3(0.0f));
    auto* box = static_cast<BoxCollider*>(bar.collider);
    box->size = glm::vec3(2.0f, 1.0f, 0.4f);
    box->center = glm::vec3(1.0f, 0.0f, 0.0f);
    bar.body->setKinematic(true);
    auto turnTo = [&](float degrees) {
        bar.object->transform().localRotation =
            glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    };
    auto overlapping = [&](const Thing& m) {
        return world.physics().overlapping(*m.collider, *bar.collider);
    };

    // Made already turned a quarter: a positive heading takes +x toward -z.
    turnTo(90.0f);
    run(2.0 / 60.0);
    EXPECT_FALSE(overlapping(plusX));
    EXPECT_TRUE(overlapping(minusZ));
    EXPECT_FALSE(overlapping(plusZ));

    // Scripts turn it: the shape follows at the next step.
    turnTo(0.0f);
    run(2.0 / 60.0);
    EXPECT_TRUE(overlapping(plusX));
    EXPECT_FALSE(overlapping(minusZ));
    EXPECT_EQ(minusZ.listener->exits(bar.collider), 1);
    turnTo(-90.0f);
    run(2.0 / 60.0);
    EXPECT_FALSE(overlapping(plusX));
    EXPECT_TRUE(overlapping(plusZ));
    EXPECT_EQ(plusZ.listener->entries(bar.collider), 1);
}

TEST_F(PhysicsTest, BothTriggersHearEachOtherOnce) {
    Thing a = marker("A", glm::vec3(0.0f));
    Thing b = truck("B", glm::vec3(0.5f, 0.0f, 0.0f));
    b.collider->trigger = true;
    run(0.5);
    EXPECT_EQ(a.listener->entries(), 1);
    EXPECT_EQ(a.listener->entries(b.collider), 1);
    EXPECT_EQ(b.listener->entries(), 1);
    EXPECT_EQ(b.listener->entries(a.collider), 1);
    EXPECT_EQ(world.physics().overlapCount(), 1u);
}

TEST_F(PhysicsTest, PairsNeedABodyOnOneSideAndTwoBodies) {
    // Two static colliders never pair.
    Thing zone = marker("Zone", glm::vec3(0.0f));
    Thing wall = marker("Wall", glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(1.0f), false);
    // A body's own trigger never pairs with its own solid collider, even on a child.
    Thing t = truck("Truck", glm::vec3(20.0f, 0.0f, 0.0f));
    Thing sensor = marker("Sensor", glm::vec3(20.0f, 0.0f, 0.0f), glm::vec3(3.0f), true, t.object);
    run(0.5);
    EXPECT_EQ(zone.listener->entries(), 0);
    EXPECT_EQ(wall.listener->entries(), 0);
    EXPECT_EQ(sensor.listener->entries(), 0);
    EXPECT_EQ(t.listener->entries(), 0);
    EXPECT_EQ(world.physics().overlapCount(), 0u);

    // The child's trigger is part of the truck's body: it moves with it and meets others.
    EXPECT_EQ(sensor.collider->attachedBody(), t.body);
    t.body->setPosition(glm::vec3(2.5f, 0.0f, 0.0f));  // sensor reaches the wall, the truck itself does not
    run(2.0 / 60.0);
    EXPECT_EQ(sensor.listener->entries(wall.collider), 1);
    EXPECT_EQ(wall.listener->entries(sensor.collider), 1);
    EXPECT_EQ(t.listener->entries(), 0);
    EXPECT_NEAR(sensor.object->transform().position().x, 2.5f, 1e-4f);
}

TEST_F(PhysicsTest, ChildCollidersKeepTheirPlaceOnTheTurningBody) {
    Thing nearZ = marker("NearZ", glm::vec3(2.0f, 0.0f, 1.8f), glm::vec3(0.2f));
    Thing farX = marker("FarX", glm::vec3(3.8f, 0.0f, 0.0f), glm::vec3(0.2f));
    Thing behind = marker("Behind", glm::vec3(-1.8f, 0.0f, -2.0f), glm::vec3(0.2f));
    Thing t = truck("Truck", glm::vec3(0.0f));
    t.body->setKinematic(true);
    // A 4-long arm on a child, two to the right and turned a quarter: it lies along z.
    Object& arm = t.object->createChild("Arm");
    arm.transform().localPosition = glm::vec3(2.0f, 0.0f, 0.0f);
    arm.transform().localRotation = glm::angleAxis(kPi / 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    auto& armBox = arm.addComponent<BoxCollider>();
    armBox.size = glm::vec3(4.0f, 1.0f, 0.4f);
    run(2.0 / 60.0);
    EXPECT_EQ(armBox.attachedBody(), t.body);
    EXPECT_TRUE(world.physics().overlapping(*nearZ.collider, armBox));
    EXPECT_FALSE(world.physics().overlapping(*farX.collider, armBox));
    EXPECT_FALSE(world.physics().overlapping(*behind.collider, armBox));

    // The body turns a quarter: the arm swings to z = -2 and now lies along x.
    t.body->setYaw(kPi / 2.0f);
    run(2.0 / 60.0);
    EXPECT_FALSE(world.physics().overlapping(*nearZ.collider, armBox));
    EXPECT_TRUE(world.physics().overlapping(*behind.collider, armBox));
}

TEST_F(PhysicsTest, ScriptsMovingKinematicAndStaticObjectsAreSeenAtTheNextStep) {
    Thing zone = marker("Zone", glm::vec3(0.0f));
    Thing rig = truck("Rig", glm::vec3(10.0f, 0.0f, 0.0f));
    rig.body->setKinematic(true);
    run(2.0 / 60.0);
    EXPECT_EQ(zone.listener->entries(), 0);

    rig.object->transform().setPosition(glm::vec3(0.0f));  // a script moves the frozen body
    run(2.0 / 60.0);
    EXPECT_EQ(zone.listener->entries(rig.collider), 1);
    EXPECT_NEAR(rig.object->transform().position().x, 0.0f, 1e-5f);

    // And a static marker moved onto a standing body.
    Thing late = marker("Late", glm::vec3(-10.0f, 0.0f, 0.0f));
    run(2.0 / 60.0);
    EXPECT_EQ(late.listener->entries(), 0);
    late.object->transform().setPosition(glm::vec3(0.3f, 0.0f, 0.0f));
    run(2.0 / 60.0);
    EXPECT_EQ(late.listener->entries(rig.collider), 1);
}

// A marker with no body is matched against the scene again only when something that places
// or shapes it changed: each of these changes, on the marker or on any object above it, must
// reach the simulation at the next step (here, by bringing it onto a standing body).
struct MarkerChangeCase {
    const char* name;
    glm::vec3 rigAt;
    std::function<void(Object& base, Object& holder, BoxCollider& box)> change;
};

class MarkerChangeTest : public PhysicsTest, public ::testing::WithParamInterface<MarkerChangeCase> {};

TEST_P(MarkerChangeTest, WhatPlacesAMarkerIsSeenAtTheNextStep) {
    const MarkerChangeCase& c = GetParam();
    // The marker covers x 0..2 and z -1..1 at first (1 to the right of its holder, 2 wide),
    // in layer 1, which meets the rig's layer 2 only once the test says so.
    Object& base = world.createObject("Base");
    Object& holder = world.createObject("Holder", &base);
    Thing marker = this->marker("Marker", glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(2.0f), true, &holder);
    auto& box = static_cast<BoxCollider&>(*marker.collider);
    box.layer = 1;
    world.physics().setLayersMeet(1, 2, c.name != std::string("Layer"));
    if (c.name == std::string("IsTrigger")) box.trigger = false;
    Thing rig = truck("Rig", c.rigAt);
    rig.body->setKinematic(true);
    rig.collider->layer = 2;
    run(3.0 / 60.0);
    ASSERT_EQ(marker.listener->entries(), 0);

    c.change(base, holder, box);
    run(2.0 / 60.0);
    EXPECT_EQ(marker.listener->entries(rig.collider), 1);
    EXPECT_EQ(rig.listener->entries(marker.collider), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MarkerChangeTest,
    ::testing::Values(
        MarkerChangeCase{"HolderMoved",
                         {3.2f, 0.0f, 0.0f},
                         [](Object&, Object& h, BoxCollider&) { h.transform().localPosition.x = 1.5f; }},
        MarkerChangeCase{"BaseMoved",
                         {3.2f, 0.0f, 0.0f},
                         [](Object& b, Object&, BoxCollider&) { b.transform().localPosition.x = 1.5f; }},
        MarkerChangeCase{"HolderTurned",
                         {-2.2f, 0.0f, 0.0f},
                         [](Object&, Object& h, BoxCollider&) {
                             h.transform().localRotation = glm::angleAxis(kPi, glm::vec3(0.0f, 1.0f, 0.0f));
                         }},
        MarkerChangeCase{"BaseScaled",
                         {3.2f, 0.0f, 0.0f},
                         [](Object& b, Object&, BoxCollider&) { b.transform().localScale.x = 2.0f; }},
        MarkerChangeCase{
            "SizeGrown", {3.2f, 0.0f, 0.0f}, [](Object&, Object&, BoxCollider& box) { box.size.x = 5.0f; }},
        MarkerChangeCase{"CentreMoved",
                         {3.2f, 0.0f, 0.0f},
                         [](Object&, Object&, BoxCollider& box) { box.center.x = 1.5f; }},
        MarkerChangeCase{
            "IsTrigger", {1.5f, 0.0f, 0.0f}, [](Object&, Object&, BoxCollider& box) { box.trigger = true; }},
        MarkerChangeCase{
            "Layer", {1.5f, 0.0f, 0.0f}, [](Object&, Object&, BoxCollider& box) { box.layer = 2; }}),
    [](const ::testing::TestParamInfo<MarkerChangeCase>& info) { return std::string(info.param.name); });

// --- Freeze and release --------------------------------------------------------

TEST_F(PhysicsTest, FrozenBodyStaysPutUnderForceAndKeepsItsOverlaps) {
    Thing gate = marker("Gate", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(-4.0f, 0.0f, 0.0f));
    t.body->setLinearVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    // Freeze on entry, as a barrier script does.
    gate.listener->onEntry = [&](Collider&) { t.body->setKinematic(true); };
    auto& pusher = t.object->addComponent<FixedHook>();
    pusher.hook = [&] { t.body->applyForceAtCenter(glm::vec3(50.0f, 0.0f, 0.0f)); };
    run(1.5);
    ASSERT_EQ(gate.listener->entries(t.collider), 1);
    EXPECT_TRUE(t.body->isKinematic());
    const glm::vec3 frozenAt = t.object->transform().position();
    EXPECT_LT(frozenAt.x, 0.0f);
    EXPECT_EQ(t.body->linearVelocity(), glm::vec3(0.0f));

    run(2.0);  // under force all the while
    EXPECT_EQ(t.object->transform().position(), frozenAt);
    EXPECT_EQ(gate.listener->exits(), 0);
    EXPECT_EQ(t.listener->exits(), 0);
    EXPECT_TRUE(world.physics().overlapping(*gate.collider, *t.collider));

    t.body->setKinematic(false);  // released: no second entry, and the force moves it again
    run(0.2);
    EXPECT_EQ(gate.listener->entries(), 1);
    EXPECT_EQ(t.listener->entries(), 1);
    EXPECT_GT(t.object->transform().position().x, frozenAt.x + 0.1f);
    run(1.5);  // pushed out the far side: one exit
    EXPECT_EQ(gate.listener->exits(t.collider), 1);
    EXPECT_EQ(t.listener->exits(gate.collider), 1);
    EXPECT_EQ(gate.listener->entries(), 1);
}

// --- Leaving the set without an exit -------------------------------------------

struct RemovalCase {
    const char* name;
    std::function<void(Object& markerObject, Collider& markerCollider, Object& truckObject)> remove;
};

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, RemovedColliderLeavesWithoutExit) {
    Object& holder = world.createObject("Holder");
    Thing gate = marker("Gate", glm::vec3(0.0f), glm::vec3(2.0f), true, &holder);
    Thing t = truck("Truck", glm::vec3(0.0f));
    std::vector<Listener::Heard> journal;
    gate.listener->journal = &journal;
    t.listener->journal = &journal;
    run(2.0 / 60.0);
    ASSERT_EQ(journal.size(), 2u);
    ASSERT_TRUE(journal[0].entry && journal[1].entry);

    GetParam().remove(*gate.object, *gate.collider, *t.object);
    run(0.5);
    EXPECT_EQ(journal.size(), 2u) << "an exit was reported";
    EXPECT_EQ(world.physics().overlapCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Removals, RemovalTest,
    ::testing::Values(
        RemovalCase{"MarkerDeactivated", [](Object& m, Collider&, Object&) { m.setActive(false); }},
        RemovalCase{"MarkerParentDeactivated",
                    [](Object& m, Collider&, Object&) { m.parent()->setActive(false); }},
        RemovalCase{"MarkerDisabled", [](Object&, Collider& c, Object&) { c.setEnabled(false); }},
        RemovalCase{"MarkerDestroyed", [](Object& m, Collider&, Object&) { m.destroy(); }},
        RemovalCase{"TruckDeactivated", [](Object&, Collider&, Object& t) { t.setActive(false); }},
        RemovalCase{"TruckDestroyed", [](Object&, Collider&, Object& t) { t.destroy(); }}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DeactivatedShapesLeaveTheSimulationAndComeBackAsNewEntries) {
    Thing gate = marker("Gate", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(0.0f));
    t.object->setActive(false);
    run(2.0 / 60.0);
    EXPECT_FALSE(t.body->simulated());
    EXPECT_FALSE(t.collider->simulated());
    EXPECT_TRUE(gate.collider->simulated());
    EXPECT_EQ(gate.listener->entries(), 0);

    t.object->setActive(true);
    run(2.0 / 60.0);
    EXPECT_TRUE(t.body->simulated());
    EXPECT_TRUE(t.collider->simulated());
    EXPECT_EQ(gate.listener->entries(), 1);

    gate.collider->setEnabled(false);
    run(2.0 / 60.0);
    EXPECT_FALSE(gate.collider->simulated());
    gate.collider->setEnabled(true);  // still overlapping, but it had left the set
    run(2.0 / 60.0);
    EXPECT_EQ(gate.listener->entries(), 2);
    EXPECT_EQ(gate.listener->exits(), 0);
}

TEST_F(PhysicsTest, ColliderSwitchedBackOnBeforeTheStepEndsStillLeftWithoutExit) {
    Thing gate = marker("Gate", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(0.0f));
    run(2.0 / 60.0);
    ASSERT_EQ(gate.listener->entries(), 1);
    // Off when the step begins, on again by the time its triggers are compared.
    gate.object->setActive(false);
    Object& script = world.createObject("Script");
    auto& hook = script.addComponent<FixedHook>();
    hook.hook = [&] { gate.object->setActive(true); };
    run(3.0 / 60.0);
    EXPECT_EQ(gate.listener->exits(), 0);
    EXPECT_EQ(t.listener->exits(), 0);
    EXPECT_EQ(gate.listener->entries(), 2);  // back in the set as a new pair
}

TEST_F(PhysicsTest, DisabledTriggerReportsNoMoreEntries) {
    Thing checkpoint = marker("Checkpoint", glm::vec3(0.0f));
    checkpoint.listener->onEntry = [&](Collider&) { checkpoint.collider->setEnabled(false); };
    Thing first = truck("First", glm::vec3(-3.0f, 0.0f, 0.0f));
    Thing second = truck("Second", glm::vec3(-3.0f, 0.0f, 5.0f));
    first.body->setLinearVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    run(1.5);
    ASSERT_EQ(checkpoint.listener->entries(first.collider), 1);

    second.body->setPosition(glm::vec3(-3.0f, 0.0f, 0.0f));
    second.body->setLinearVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    run(2.0);
    EXPECT_EQ(checkpoint.listener->entries(), 1);
    EXPECT_EQ(checkpoint.listener->exits(), 0);
    EXPECT_EQ(second.listener->entries(), 0);
    EXPECT_GT(second.object->transform().position().x, 2.0f);  // it drove right through
}

TEST_F(PhysicsTest, TriggerSwitchedOffByAnEarlierHandlerInTheSameStepReportsNothing) {
    // Two trucks reach a checkpoint in the same step; it pays the first only.
    Thing checkpoint = marker("Checkpoint", glm::vec3(0.0f));
    checkpoint.listener->onEntry = [&](Collider&) { checkpoint.collider->setEnabled(false); };
    Thing a = truck("A", glm::vec3(0.0f, 0.0f, -0.3f));
    Thing b = truck("B", glm::vec3(0.0f, 0.0f, 0.3f));
    run(1.0 / 60.0);
    EXPECT_EQ(checkpoint.listener->entries(), 1);
    EXPECT_EQ(a.listener->entries() + b.listener->entries(), 1);
}

TEST_F(PhysicsTest, MarkerDeactivatedInItsOwnEntryHandlerGetsNoExit) {
    Thing m = marker("Marker", glm::vec3(0.0f));
    m.listener->onEntry = [&](Collider&) { m.object->setActive(false); };
    Thing t = truck("Truck", glm::vec3(-3.0f, 0.0f, 0.0f));
    t.body->setLinearVelocity(glm::vec3(4.0f, 0.0f, 0.0f));
    run(2.0);
    EXPECT_EQ(m.listener->entries(), 1);
    EXPECT_EQ(t.listener->entries(m.collider), 1);  // the truck heard the entry that happened
    EXPECT_EQ(m.listener->exits(), 0);
    EXPECT_EQ(t.listener->exits(), 0);
}

TEST_F(PhysicsTest, ObjectSwitchedOffByTheOtherSidesHandlerHearsNothing) {
    Thing m = marker("Marker", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(0.0f));
    m.listener->onEntry = [&](Collider& other) { other.object().setActive(false); };
    run(1.0 / 60.0);
    EXPECT_EQ(m.listener->entries(t.collider), 1);
    EXPECT_EQ(t.listener->entries(), 0);
}

// A handler is a component moment: a fault in one is one error line, the rest still hear.
class FaultyHandler : public Component {
public:
    static constexpr std::string_view kTypeName = "FaultyHandler";
    void onTriggerEnter(Collider&) override { target->setActive(false); }
    Ref<Object> target;
};

TEST_F(PhysicsTest, FaultInOneHandlerIsLoggedAndOthersStillHear) {
    world.registry().add<FaultyHandler>("FaultyHandler").field("target", &FaultyHandler::target);
    LogCapture log(world.log());
    Object& gate = world.createObject("Gate");
    gate.addComponent<BoxCollider>().trigger = true;
    gate.addComponent<FaultyHandler>();
    auto& after = gate.addComponent<Listener>();
    truck("Truck", glm::vec3(0.0f));
    run(1.0 / 60.0);
    EXPECT_EQ(after.entries(), 1);
    EXPECT_EQ(log.errorCount(), 1u);
    EXPECT_TRUE(log.contains("scene fault: FaultyHandler on /Gate: field 'target' is not wired"));
}

// --- Layers --------------------------------------------------------------------

struct LayerCase {
    const char* name;
    int truckLayer;
    int markerLayer;
    bool meet;
};

class LayerTest : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerTest, LayerMatrixFiltersTriggersAndSolidContacts) {
    const LayerCase& c = GetParam();
    world.physics().setLayersMeet(3, 4, false);
    world.physics().setLayersMeet(5, 5, false);

    Thing zone = marker("Zone", glm::vec3(0.0f, 0.0f, 10.0f));
    zone.collider->layer = c.markerLayer;
    Thing wall = marker("Wall", glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 4.0f), false);
    wall.collider->layer = c.markerLayer;

    Thing probe = truck("Probe", glm::vec3(0.0f, 0.0f, 10.0f));
    probe.collider->layer = c.truckLayer;
    Thing rammer = truck("Rammer", glm::vec3(-3.0f, 0.0f, 0.0f));
    rammer.collider->layer = c.truckLayer;
    rammer.body->setLinearVelocity(glm::vec3(3.0f, 0.0f, 0.0f));

    bool touched = false;
    auto& watch = rammer.object->addComponent<FixedHook>();
    watch.hook = [&] { touched = touched || world.physics().touching(*rammer.collider, *wall.collider); };
    run(2.0);

    EXPECT_EQ(world.physics().layersMeet(c.truckLayer, c.markerLayer), c.meet);
    EXPECT_EQ(zone.listener->entries(), c.meet ? 1 : 0);
    EXPECT_EQ(probe.listener->entries(), c.meet ? 1 : 0);
    EXPECT_EQ(touched, c.meet);
    // Through the wall when the layers do not meet; held in front of it when they do.
    if (c.meet) {
        EXPECT_LT(rammer.object->transform().position().x, -0.9f);
    } else {
        EXPECT_GT(rammer.object->transform().position().x, 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Layers, LayerTest,
                         ::testing::Values(LayerCase{"SameDefaultLayer", 0, 0, true},
                                           LayerCase{"DifferentLayersMeetByDefault", 1, 2, true},
                                           LayerCase{"SwitchedOffPair", 3, 4, false},
                                           LayerCase{"SwitchedOffPairOtherWayRound", 4, 3, false},
                                           LayerCase{"LayerThatMeetsNotItself", 5, 5, false},
                                           LayerCase{"OutsideTheMatrix", 0, 40, false}),
                         [](const ::testing::TestParamInfo<LayerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsTest, LayerOutsideTheMatrixIsReportedWithTheObject) {
    LogCapture log(world.log());
    Thing m = marker("Odd", glm::vec3(0.0f));
    m.collider->layer = 32;
    run(1.0 / 60.0);
    run(0.5);
    EXPECT_EQ(log.errorCount(), 1u);  // once, not at every step
    EXPECT_TRUE(log.contains("BoxCollider on /Odd: layer 32 is outside 0..31; it meets nothing"));
}

TEST_F(PhysicsTest, ChangingTheMatrixSeparatesBodiesAlreadyInContact) {
    Thing wall = marker("Wall", glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 4.0f), false);
    wall.collider->layer = 2;
    Thing t = truck("Truck", glm::vec3(-3.0f, 0.0f, 0.0f));
    t.collider->layer = 1;
    auto& push = t.object->addComponent<FixedHook>();
    push.hook = [&] { t.body->applyForceAtCenter(glm::vec3(5.0f, 0.0f, 0.0f)); };
    run(3.0);
    ASSERT_TRUE(world.physics().touching(*t.collider, *wall.collider));
    const float heldAt = t.object->transform().position().x;
    EXPECT_LT(heldAt, -0.9f);

    world.physics().setLayersMeet(1, 2, false);
    run(2.0);
    EXPECT_FALSE(world.physics().touching(*t.collider, *wall.collider));
    EXPECT_GT(t.object->transform().position().x, heldAt + 1.5f);
}

// --- Time ----------------------------------------------------------------------

struct ScaleCase {
    const char* name;
    double timeScale;
    std::uint64_t steps;  // in one second of frames at 60 per second
};

class TimeScaleTest : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(TimeScaleTest, StepsFollowScaledTime) {
    const ScaleCase& c = GetParam();
    Thing t = truck("Truck", glm::vec3(0.0f));
    t.body->setLinearVelocity(glm::vec3(6.0f, 0.0f, 0.0f));
    auto& hook = t.object->addComponent<FixedHook>();
    world.time().setTimeScale(c.timeScale);
    run(1.0);
    EXPECT_EQ(world.physics().stepsTaken(), c.steps);
    EXPECT_EQ(hook.calls, static_cast<int>(c.steps));
    if (c.steps > 0) {
        EXPECT_DOUBLE_EQ(hook.lastDt, PhysicsWorld::kFixedStep);
    }
    // 6 m/s over the scaled time simulated.
    EXPECT_NEAR(t.object->transform().position().x, 6.0f * static_cast<float>(c.steps) / 60.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(ScaleCase{"Normal", 1.0, 60}, ScaleCase{"Half", 0.5, 30},
                                           ScaleCase{"Paused", 0.0, 0}, ScaleCase{"Double", 2.0, 120}),
                         [](const ::testing::TestParamInfo<ScaleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsTest, PausedTimeKeepsForcesAndTriggersStill) {
    Thing gate = marker("Gate", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(-1.6f, 0.0f, 0.0f));
    auto& push = t.object->addComponent<FixedHook>();
    push.hook = [&] { t.body->applyForceAtCenter(glm::vec3(10.0f, 0.0f, 0.0f)); };
    world.time().setTimeScale(0.0);
    run(1.0);
    EXPECT_EQ(push.calls, 0);
    EXPECT_EQ(t.object->transform().position().x, -1.6f);
    EXPECT_EQ(gate.listener->entries(), 0);
    world.time().setTimeScale(1.0);
    run(0.5);
    EXPECT_EQ(gate.listener->entries(), 1);
}

// The same inputs give the same trajectory whatever the frame rate.
TEST_F(PhysicsTest, TrajectoryIsTheSameAtAnyFrameRate) {
    auto trajectory = [](double fps) {
        World w;
        registerEngineComponents(w.registry());
        Object& o = w.createObject("Truck");
        auto& body = o.addComponent<PhysicsBody>();
        body.mass = 2.0f;
        body.linearDamping = 0.3f;
        auto& box = o.addComponent<BoxCollider>();
        box.size = glm::vec3(2.0f, 1.0f, 4.0f);
        auto& hook = o.addComponent<FixedHook>();
        std::vector<glm::vec3> poses;
        hook.hook = [&] {
            const glm::vec3 f = o.transform().forward();
            body.applyForce(f * 8.0f, o.transform().position() + o.transform().right() * 0.5f);
            poses.push_back(glm::vec3(o.transform().position().x, o.transform().position().z,
                                      groundYaw(o.transform().rotation())));
        };
        const int frames = static_cast<int>(std::lround(3.0 * fps));
        for (int i = 0; i < frames; ++i) w.tick(1.0 / fps);
        return poses;
    };
    const std::vector<glm::vec3> at60 = trajectory(60.0);
    ASSERT_EQ(at60.size(), 180u);
    EXPECT_GT(std::abs(at60.back().z), 0.1f);  // it did turn
    for (double fps : {30.0, 120.0, 240.0}) {
        const std::vector<glm::vec3> other = trajectory(fps);
        ASSERT_EQ(other.size(), at60.size()) << fps;
        for (std::size_t i = 0; i < at60.size(); ++i) {
            ASSERT_EQ(other[i], at60[i]) << "step " << i << " at " << fps << " frames per second";
        }
    }
}

TEST_F(PhysicsTest, FixedUpdateReachesOnlyStartedComponentsOfActiveObjects) {
    Object& on = world.createObject("On");
    auto& onHook = on.addComponent<FixedHook>();
    Object& off = world.createObject("Off");
    auto& offHook = off.addComponent<FixedHook>();
    off.setActive(false);
    Object& victim = world.createObject("Victim");
    auto& victimHook = victim.addComponent<FixedHook>();
    FixedHook* spawned = nullptr;
    onHook.hook = [&] {
        // An earlier fixedUpdate of the same step switches the victim off.
        if (onHook.calls == 10) victim.setActive(false);
        // Made in the first of a frame's two steps, it starts next frame.
        if (onHook.calls == 1) spawned = &world.createObject("Spawned").addComponent<FixedHook>();
    };
    run(0.5, 30.0);
    EXPECT_EQ(onHook.calls, 30);
    EXPECT_EQ(offHook.calls, 0);
    EXPECT_EQ(victimHook.calls, 9);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->calls, 28);
}

// The lists are kept per root and redone only under the root that changed: what
// the other roots hold must stay exactly as it was.
TEST_F(PhysicsTest, AChangeUnderOneRootKeepsWhatTheOtherRootsHold) {
    Object& levelA = world.createObject("LevelA");
    Thing gate = marker("Gate", glm::vec3(0.0f), glm::vec3(2.0f), true, &levelA);
    Object& levelB = world.createObject("LevelB");
    Object& truckObject = world.createObject("Truck", &levelB);
    truckObject.addComponent<PhysicsBody>();
    auto& truckBox = truckObject.addComponent<BoxCollider>();
    truckObject.setActive(false);
    Object& panel = world.createObject("Panel");
    auto& hook = panel.addComponent<FixedHook>();
    run(2.0 / 60.0);
    EXPECT_EQ(gate.listener->entries(), 0);
    ASSERT_EQ(hook.calls, 2);

    panel.setActive(false);
    run(2.0 / 60.0);
    EXPECT_EQ(hook.calls, 2);

    truckObject.setActive(true);
    run(2.0 / 60.0);
    EXPECT_TRUE(truckBox.simulated());
    EXPECT_EQ(gate.listener->entries(&truckBox), 1);

    // Lost from a cached list, the gate would leave the overlap set and enter again.
    panel.setActive(true);
    run(2.0 / 60.0);
    EXPECT_EQ(hook.calls, 4);
    EXPECT_EQ(gate.listener->entries(), 1);

    truckObject.setParent(&levelA);  // from one root to another
    run(2.0 / 60.0);
    levelB.destroy();
    run(2.0 / 60.0);
    EXPECT_TRUE(truckBox.simulated());
    EXPECT_TRUE(gate.collider->simulated());
    EXPECT_EQ(gate.listener->entries(), 1);
    EXPECT_EQ(gate.listener->exits(), 0);
    EXPECT_EQ(hook.calls, 8);
}

TEST_F(PhysicsTest, WhatFixedUpdateChangesCountsInThatStep) {
    Thing gate = marker("Gate", glm::vec3(0.0f));
    Thing t = truck("Truck", glm::vec3(-30.0f, 0.0f, 0.0f));
    t.body->setLinearVelocity(glm::vec3(6.0f, 0.0f, 0.0f));
    auto& placer = t.object->addComponent<FixedHook>();
    // A respawn script puts the truck down by its transform.
    placer.hook = [&] {
        if (placer.calls == 1) t.object->transform().setPosition(glm::vec3(10.0f, 0.0f, 0.0f));
        if (placer.calls == 3) t.object->transform().setPosition(glm::vec3(0.0f));
    };
    run(1.0 / 60.0);
    EXPECT_NEAR(t.object->transform().position().x, 10.0f + 6.0f / 60.0f, 1e-4f);
    run(2.0 / 60.0);
    EXPECT_EQ(gate.listener->entries(t.collider), 1);
    EXPECT_NEAR(t.object->transform().position().x, 6.0f / 60.0f, 1e-4f);
}

// --- Bodies --------------------------------------------------------------------

TEST_F(PhysicsTest, MassFieldDecidesWhateverTheShapes) {
    Thing small = truck("Small", glm::vec3(0.0f), 2.0f);
    Thing big = truck("Big", glm::vec3(10.0f, 0.0f, 0.0f), 2.0f);
    static_cast<BoxCollider*>(big.collider)->size = glm::vec3(4.0f, 1.0f, 6.0f);
    run(1.0 / 60.0);
    EXPECT_FLOAT_EQ(small.body->simulatedMass(), 2.0f);
    EXPECT_FLOAT_EQ(big.body->simulatedMass(), 2.0f);
    small.body->applyImpulseAtCenter(glm::vec3(10.0f, 0.0f, 0.0f));
    big.body->applyImpulseAtCenter(glm::vec3(10.0f, 0.0f, 0.0f));
    EXPECT_NEAR(small.body->linearVelocity().x, 5.0f, 1e-4f);
    EXPECT_NEAR(big.body->linearVelocity().x, 5.0f, 1e-4f);

    // Frozen and released, it still has its own mass.
    small.body->setKinematic(true);
    small.body->setKinematic(false);
    EXPECT_FLOAT_EQ(small.body->simulatedMass(), 2.0f);
}

TEST_F(PhysicsTest, DynamicPosesAreWrittenBackWithTheHeadingConvention) {
    Thing t = truck("Truck", glm::vec3(0.0f, 3.0f, 0.0f));
    t.body->setAngularVelocity(kPi / 2.0f);  // a quarter turn a second
    t.body->setLinearVelocity(glm::vec3(0.0f, 0.0f, 2.0f));
    run(1.0);
    // Positive turning takes +z toward +x.
    const glm::vec3 forward = t.object->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-3f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-3f);
    EXPECT_NEAR(t.object->transform().position().z, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(t.object->transform().position().y, 3.0f);  // height is the object's
}

TEST_F(PhysicsTest, TeleportMovesObjectAndBodyAtOnce) {
    Thing gate = marker("Gate", glm::vec3(20.0f, 0.0f, 0.0f));
    Thing t = truck("Truck", glm::vec3(0.0f));
    t.body->setLinearVelocity(glm::vec3(1.0f, 0.0f, 0.0f));
    run(1.0 / 60.0);
    t.body->setPosition(glm::vec3(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(t.body->worldCenterOfMass(), glm::vec3(20.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(t.body->linearVelocity().x, 1.0f);
    run(1.0 / 60.0);
    EXPECT_EQ(gate.listener->entries(t.collider), 1);
    EXPECT_NEAR(t.object->transform().position().x, 20.0f + 1.0f / 60.0f, 1e-4f);
}

// --- Debug guides --------------------------------------------------------------

class RecordingDrawer : public GuideDrawer {
public:
    void setColour(const Colour& c) override { colour = c; }
    void line(const glm::vec3& from, const glm::vec3& to) override { lines.push_back({from, to}); }
    void wireSphere(const glm::vec3& c, float r) override { spheres.push_back({c, glm::vec3(r)}); }
    Colour colour;
    std::vector<std::pair<glm::vec3, glm::vec3>> lines;
    std::vector<std::pair<glm::vec3, glm::vec3>> spheres;
};

TEST_F(PhysicsTest, GuidesOutlineCollidersWhereTheyAre) {
    Object& o = world.createObject("Gate");
    o.transform().setPosition(glm::vec3(10.0f, 1.0f, 5.0f));
    o.transform().localRotation = glm::angleAxis(kPi / 2.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    auto& box = o.addComponent<BoxCollider>();
    box.size = glm::vec3(4.0f, 1.0f, 2.0f);
    box.trigger = true;
    RecordingDrawer d;
    box.drawGuides(d);
    ASSERT_EQ(d.lines.size(), 4u);
    // Turned a quarter, the 4-long side runs along world z.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const auto& [a, b] : d.lines) {
        EXPECT_FLOAT_EQ(a.y, 1.0f);
        minX = std::min({minX, a.x, b.x});
        maxX = std::max({maxX, a.x, b.x});
        minZ = std::min({minZ, a.z, b.z});
        maxZ = std::max({maxZ, a.z, b.z});
    }
    EXPECT_NEAR(minX, 9.0f, 1e-4f);
    EXPECT_NEAR(maxX, 11.0f, 1e-4f);
    EXPECT_NEAR(minZ, 3.0f, 1e-4f);
    EXPECT_NEAR(maxZ, 7.0f, 1e-4f);
    const Colour triggerColour = d.colour;

    auto& circle = o.addComponent<CircleCollider>();
    circle.radius = 1.5f;
    circle.center = glm::vec3(0.0f, 0.0f, 1.0f);  // its object's +z is world +x now
    circle.drawGuides(d);
    ASSERT_EQ(d.spheres.size(), 1u);
    EXPECT_NEAR(d.spheres[0].first.x, 11.0f, 1e-4f);
    EXPECT_NEAR(d.spheres[0].first.z, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.spheres[0].second.x, 1.5f);
    EXPECT_FALSE(d.colour == triggerColour);  // solids and triggers look different

    circle.setEnabled(false);
    circle.drawGuides(d);
    EXPECT_EQ(d.spheres.size(), 1u);
}

}  // namespace
}  // namespace convoy::engine
