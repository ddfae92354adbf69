#pragma once

namespace convoy::engine {
class ComponentRegistry;
}

namespace convoy::game {

/// Mission toolkit scripts, missions, checkpoints and failure zones.
void registerMissionComponents(engine::ComponentRegistry& registry);

}  // namespace convoy::game
