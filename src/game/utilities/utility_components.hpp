#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::game {

/// Waypoint walkers, countdown, spinner, truck placement.
void registerUtilityComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::game
