#pragma once

namespace convoy::engine {

class ComponentRegistry;

/// Registers the engine's own components (physics, animation, audio, UI,
/// cameras) with the scene-file names of their fields.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace convoy::engine
