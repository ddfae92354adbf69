#include "game/flow/player_truck.hpp"

#include "driving/play_state.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

namespace convoy::game {

namespace {

engine::Object* search(engine::Object& object) {
    if (!object.activeSelf() || object.destroyPending()) return nullptr;
    if (object.tag() == "Player" && object.getComponent<driving::VehicleController>()) return &object;
    for (const auto& child : object.children()) {
        if (engine::Object* found = search(*child)) return found;
    }
    return nullptr;
}

}  // namespace

engine::Object* PlayerTruckFinder::find(engine::World& world) {
    if (const auto* play = world.services().find<driving::PlayState>(); play && play->live) {
        return play->truck.tryGet();
    }
    if (engine::Object* t = found_.tryGet(); t && t->activeInHierarchy()) return t;
    found_ = nullptr;
    for (const auto& root : world.roots()) {
        if (engine::Object* t = search(*root)) {
            found_ = t;
            break;
        }
    }
    return found_.tryGet();
}

}  // namespace convoy::game
