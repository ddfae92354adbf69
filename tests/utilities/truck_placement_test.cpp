// The truck placement script: which truck a level is driven with, where it
// starts, and that the driving camera and the escort rig follow it.

#include <gtest/gtest.h>

#include "driving/driving_camera.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/physics_body.hpp"
#include "game/flow/game_manager.hpp"
#include "game/utilities/truck_placement.hpp"
#include "support/game_world.hpp"

namespace convoy::game {
namespace {

using engine::Object;

// Builds a small level around TruckPlacement and checks what happens when that level opens. The
// world holds three switched-off trucks listed in a GameManager, a driving camera, and an inactive
// level object with a start marker and the placement script. A test first sets its inputs, such as
// CARSNO, a truck of the level's own or a follower, then calls open(), which activates the level
// and runs a frame. Inputs have to be in place before open(). Results are read from the trucks,
// the camera, the rig and the log.
struct PlacementScene : testing::GameWorld {
    PlacementScene() {
        // A bare controller holding the truck list: switched off, so none of its
        // own steps run, and published by hand as the live instance.
        Object& controllerObject = world.createObject("GameManager");
        controllerObject.setActive(false);
        controller = &controllerObject.addComponent<GameManager>();
        runState._INSTANCE = controller;
        for (const char* name : {"T1", "T2", "T3"}) {
            Object& t = world.createObject(name);
            t.setActive(false);
            t.setTag("Player");
            t.addComponent<engine::PhysicsBody>();
            t.addComponent<engine::BoxCollider>();
            auto& vehicle = t.addComponent<driving::VehicleController>();
            // Starts as false so that a true value after open() shows that the placement handed
            // over the controls.
            vehicle.playerControlled = false;
            controller->ARMYTRUCKS.push_back(&t);
            trucks.push_back(&t);
        }
        Object& cam = world.createObject("DriveCam");
        camera = &cam.addComponent<driving::DrivingCamera>();
        level = &world.createObject("Level");
        // Switched off before the placement script is added, so the script does not start until
        // open() and each test can still change its fields.
        level->setActive(false);
        start = &level->createChild("Start");
        start->transform().setPosition({40.0f, 0.0f, -12.0f});
        // A quarter turn about the up axis swings forward from +z to +x, the direction the placed
        // truck is later checked against.
        start->transform().rotateLocalEuler({0.0f, 90.0f, 0.0f});
        placement = &level->addComponent<TruckPlacement>();
        placement->startPoint = start;
        placement->drivingCamera = camera;
    }
    void open() {
        level->setActive(true);
        frames(1);
    }

    // These pointers only borrow: the objects belong to the world in the base class and live as
    // long as the scene.
    GameManager* controller = nullptr;
    std::vector<Object*> trucks;
    driving::DrivingCamera* camera = nullptr;
    Object* level = nullptr;
    Object* start = nullptr;
    TruckPlacement* placement = nullptr;
};

TEST(TruckPlacement, PutsTheGarageChoiceAtTheStartAndHandsItTheControls) {
    for (int chosen = 0; chosen < 3; ++chosen) {
        SCOPED_TRACE(chosen);
        // A new scene for each choice, so a truck switched on in one round cannot affect the next.
        PlacementScene s;
        s.controller->CARSNO = chosen;
        s.frames(1);
        s.open();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s.trucks[i]->activeSelf(), i == chosen);
        Object& truck = *s.trucks[chosen];
        const glm::vec3 at = truck.transform().position();
        EXPECT_NEAR(at.x, 40.0f, 1e-3);
        EXPECT_NEAR(at.z, -12.0f, 1e-3);
        EXPECT_NEAR(glm::dot(truck.transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-3);
        EXPECT_TRUE(truck.getComponent<driving::VehicleController>()->playerControlled);
        EXPECT_EQ(s.camera->target.tryGet(), &truck);
    }
}

// The garage list is still filled with three trucks here, yet none may come on: a truck set on the
// placement takes precedence over CARSNO.
TEST(TruckPlacement, ALevelsOwnTruckLeavesTheGarageTrucksOff) {
    PlacementScene s;
    Object& own = s.level->createChild("Tanker");
    own.addComponent<engine::PhysicsBody>();
    own.addComponent<driving::VehicleController>().playerControlled = false;
    s.placement->truck = &own;
    s.frames(1);
    s.open();
    for (Object* t : s.trucks) EXPECT_FALSE(t->activeSelf());
    EXPECT_TRUE(own.getComponent<driving::VehicleController>()->playerControlled);
    EXPECT_NEAR(own.transform().position().x, 40.0f, 1e-3);
    EXPECT_EQ(s.camera->target.tryGet(), &own);
}

TEST(TruckPlacement, TheFollowerRigMovesWithTheTruck) {
    PlacementScene s;
    Object& rig = s.world.createObject("Rig");
    rig.setActive(false);
    rig.addComponent<FollowTarget>();
    s.placement->follower = &rig;
    s.frames(1);
    s.open();
    EXPECT_TRUE(rig.activeSelf());
    // CARSNO is left untouched in this test, which relies on its default choosing the first truck.
    Object& truck = *s.trucks[0];
    // Moves the truck away from the start through its body, so the rig has to keep following after
    // the placement. The rig is compared with the truck's transform and not with these numbers.
    truck.getComponent<engine::PhysicsBody>()->setPosition({55.0f, 0.0f, 3.0f});
    s.frames(2);
    EXPECT_NEAR(rig.transform().position().x, truck.transform().position().x, 1e-3);
    EXPECT_NEAR(rig.transform().position().z, truck.transform().position().z, 1e-3);
}

// Three trucks make 0 to 2 the valid choices. A choice of 7 leaves them all off, with no fallback
// to another truck, and the log line gives both the index and the list size.
TEST(TruckPlacement, AChoiceOutsideTheTruckListIsASceneFault) {
    PlacementScene s;
    s.controller->CARSNO = 7;
    s.frames(1);
    s.open();
    for (Object* t : s.trucks) EXPECT_FALSE(t->activeSelf());
    EXPECT_TRUE(s.log.contains(
        "scene fault: GameManager on /GameManager: field 'ARMYTRUCKS' has no entry 7 (it holds 3)"));
}

}  // namespace
}  // namespace convoy::game
