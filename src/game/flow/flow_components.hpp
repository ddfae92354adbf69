#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::game {

/// Gameplay controller, menu controller, level buttons.
void registerFlowComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::game
