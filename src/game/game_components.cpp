#include "game/game_components.hpp"

#include "engine/component_registry.hpp"

namespace convoy::game {

void registerGameComponents(engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace convoy::game
