#pragma once
// The level-marker check of the gameplay scene (see scene_expectations.hpp).

namespace convoy::engine {
class SceneReport;
}

namespace convoy::checks {

/// For each level root of the gameplay controller: markers and the scripts that
/// route them agree in tags and layers, completion markers are there, sensors
/// meet their checkpoints, failure zones and gates, and a checkpoint chain
/// starts with exactly one checkpoint and reaches all of them.
void checkLevelMarkers(engine::SceneReport& report);

}  // namespace convoy::checks
