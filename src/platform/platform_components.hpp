#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::platform {

/// Registers the vehicle controller and the driving controls (camera, buttons,
/// steering wheel) with the scene-file names of their fields.
void registerPlatformComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::platform
