#pragma once
// The small map in a corner while driving: the ground around the player's
// truck from above (the flat map's shapes, roads among them, without labels),
// turned so the truck heads up (or north up, as the settings say), reaching
// further the faster the truck goes. The way to the objective along the
// level's route is drawn over the roads, the objective as a ring, or an arrow
// at the map's edge toward it when it lies further away, and the truck as a
// notched arrow in the middle.
//
// The truck and the objective are the play state's (driving/play_state.hpp),
// the same the HUD's arrow reads; a world without a play state (a test's) is
// searched the old way: the driving camera's target and its nearest marker.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "frontend/letterbox.hpp"
#include "frontend/rect.hpp"

namespace convoy::engine {
class World;
class Object;
}  // namespace convoy::engine

namespace convoy::frontend {

class Canvas;

/// Ground units from the map's top edge to its bottom, standing still and at top speed.
inline constexpr float kMiniMapSpan = 140.0f;
inline constexpr float kMiniMapFastSpan = 300.0f;
/// The span at `speed` (m/s): wider as the truck goes faster, so the road ahead stays on the map.
float miniMapSpan(float speed);

/// The driven truck: the play state's, else the target of the view's driving camera; null without one.
const engine::Object* drivenTruck(engine::World& world);
/// Where the truck should go next (ground x, z): the play state's objective, else the
/// nearest active see-through shape on a trigger.
std::optional<glm::vec2> nextObjective(engine::World& world, const engine::Object& truck);

/// What the map shows, in ground units: the truck, the heading that points up, the objective, the route.
struct MiniMapView {
    glm::vec2 truck{0.0f};
    float upYaw = 0.0f;  ///< 0 with north up
    float span = kMiniMapSpan;
    glm::vec2 forward{0.0f, 1.0f};  ///< the truck's heading on the ground (x, z)
    std::optional<glm::vec2> objective;
    std::vector<glm::vec2> routeAhead;
};
/// What the map shows now; nothing without a driven truck. `view`'s storage is reused.
bool miniMapView(engine::World& world, MiniMapView& view);
std::optional<MiniMapView> miniMapView(engine::World& world);

/// The objective's mark on a map drawn in `window` (window pixels) at `unit` window pixels a
/// design pixel: a ring where it lies on the map, else an arrow on the map's edge toward it.
struct ObjectiveMark {
    bool onMap = true;
    glm::vec2 at{0.0f};         ///< window pixels
    glm::vec2 direction{0.0f};  ///< the arrow's, off the map
};
ObjectiveMark objectiveMark(glm::vec2 objectiveInWindow, const Rect& window, float unit);

struct FlatMap;

/// Draws the map of `view` in `designArea` (design pixels) from the shapes of `map`; the caller
/// clips the canvas to that area first.
void drawMiniMap(Canvas& canvas, const MiniMapView& view, const FlatMap& map, const Letterbox& letterbox,
                 const Rect& designArea);

}  // namespace convoy::frontend
