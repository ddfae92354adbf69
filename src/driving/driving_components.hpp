#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::driving {

/// Registers the vehicle controller and the driving controls (camera, buttons,
/// steering wheel) with the scene-file names of their fields.
void registerDrivingComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::driving
