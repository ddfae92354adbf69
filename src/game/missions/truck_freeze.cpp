/*
 * Switches a truck between held and driven by physics through its body's kinematic flag.
 */
#include "game/missions/truck_freeze.hpp"

#include "engine/physics_body.hpp"

namespace convoy::game {

namespace {
void setKinematic(const ObjectSlot& truck, bool kinematic) {
    auto* body = truck.get().getComponent<engine::PhysicsBody>();
    // getComponent gives null for an object without a body, so this must come before the
    // dereference.
    if (!body) engine::throwRefFault(truck.site(), "refers to an object without a PhysicsBody");
    body->setKinematic(kinematic);
}
}  // namespace

void freeze(const ObjectSlot& truck) {
    setKinematic(truck, true);
}

void release(const ObjectSlot& truck) {
    setKinematic(truck, false);
}

}  // namespace convoy::game
