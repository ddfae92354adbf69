/*
 * Puts the chosen truck on its start point, gives it to the player and aims the driving camera and
 * follower at it. FollowTarget then copies its target's position and rotation onto its own object,
 * in physics steps and in frames alike.
 */
#include "game/utilities/truck_placement.hpp"

#include "driving/vehicle_controller.hpp"
#include "engine/object.hpp"
#include "game/flow/game_manager.hpp"
#include "game/run_state.hpp"

namespace convoy::game {

engine::Object& TruckPlacement::placedTruck() const {
    // A wired truck wins; otherwise CARSNO indexes the controller's ARMYTRUCKS, so the run state
    // must hold a controller by then.
    if (truck.wired()) return truck.get();
    const GameManager& controller = runState(world())._INSTANCE.get();
    return controller.ARMYTRUCKS[controller.CARSNO].get();
}

void TruckPlacement::start() {
    engine::Object& t = placedTruck();
    // Placed before it is switched on, so its physics body is made at the start.
    t.transform().setPosition(startPoint->transform().position());
    t.transform().setRotation(startPoint->transform().rotation());
    if (auto* vehicle = t.getComponent<driving::VehicleController>()) vehicle->playerControlled = true;
    t.setActive(true);
    if (drivingCamera.wired()) {
        drivingCamera->target = &t;
        drivingCamera->snap();
    }
    if (follower.wired()) {
        if (auto* rig = follower->getComponent<FollowTarget>()) rig->target = &t;
        // Only the position is set here; the rotation comes with the first follow().
        follower->transform().setPosition(t.transform().position());
        follower->setActive(true);
    }
}

void FollowTarget::fixedUpdate(double) {
    follow();
}
void FollowTarget::update() {
    follow();
}

void FollowTarget::follow() {
    engine::Object* t = target.tryGet();
    // Without a target the object keeps its last pose.
    if (!t) return;
    object().transform().setPosition(t->transform().position());
    object().transform().setRotation(t->transform().rotation());
}

}  // namespace convoy::game
