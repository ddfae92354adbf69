#pragma once
// The solid-marker check of the gameplay scene (see scene_expectations.hpp).

namespace convoy::engine {
class SceneReport;
}

namespace convoy::checks {

/// For each level root of the gameplay controller: no marker the level's trucks drive into
/// (a trigger on a layer their solid colliders meet) is overlapped by a solid thing (a static
/// solid collider of the level), which would keep the truck from reaching all of it.
void checkSolidMarkers(engine::SceneReport& report);

}  // namespace convoy::checks
