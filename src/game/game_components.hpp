#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::game {

/// Registers every script component of the game (flow, missions, utilities, ads)
/// with the scene-file names of its fields and operations.
void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::game
