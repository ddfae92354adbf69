#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::game {

/// Registers every component the game's scenes carry beyond the engine's own:
/// the driving package, flow, missions, utilities and ads, with the scene-file
/// names of their fields and operations.
void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::game
