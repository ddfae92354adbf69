/*
 * Registers one RunState under two service types, so game and ads share the same object.
 */
#include "game/run_state.hpp"

#include "engine/world.hpp"

namespace convoy::game {

void provideRunState(engine::Services& services, RunState& state) {
    services.provide<RunState>(state);
    services.provide<ads::AdsRunState>(state);
}

RunState& runState(engine::World& world) {
    return world.services().get<RunState>();
}

}  // namespace convoy::game
