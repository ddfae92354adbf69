#pragma once
// The truck the player drives, as every script that answers it (the HUD, the
// engine sound, the buzzes) asks for it. In a level the play-state board names
// it; in a world without a board (a test's) it is the first active object
// tagged "Player" that has a VehicleController, remembered until it goes.

#include "engine/ref.hpp"

namespace convoy::engine {
class Object;
class World;
}  // namespace convoy::engine

namespace convoy::game {

class PlayerTruckFinder {
public:
    /// The truck now, or null when there is none.
    engine::Object* find(engine::World& world);

private:
    engine::Ref<engine::Object> found_;  // the last one a search found, in a world without a board
};

}  // namespace convoy::game
