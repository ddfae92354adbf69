#include "game/missions/mission_components.hpp"

#include "engine/component_registry.hpp"

namespace convoy::game {

void registerMissionComponents(engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace convoy::game
