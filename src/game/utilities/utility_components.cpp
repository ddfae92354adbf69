#include "game/utilities/utility_components.hpp"

#include "engine/component_registry.hpp"

namespace convoy::game {

void registerUtilityComponents(engine::ComponentRegistry& registry) { (void)registry; }

}  // namespace convoy::game
