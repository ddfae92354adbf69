#pragma once
// The small north-up map in a corner while driving: the ground around the
// player's truck from above (the flat map's shapes, without labels), the truck
// as an arrow along its heading in the middle, and the next active marker, or
// an arrow at the map's edge toward it when it lies further away.

#include "frontend/letterbox.hpp"
#include "frontend/rect.hpp"

namespace convoy::engine {
class World;
class Object;
}  // namespace convoy::engine

namespace convoy::desktop {

class Canvas;

/// Ground units from the map's top edge to its bottom.
inline constexpr float kMiniMapSpan = 140.0f;

/// The driven truck: the target of the view camera's driving camera; null without one.
const engine::Object* drivenTruck(engine::World& world);
/// The next marker the truck should reach: the nearest active see-through shape on a trigger.
const engine::Object* nextMarker(engine::World& world, const engine::Object& truck);

/// Draws the map in `designArea` (design pixels); nothing without a driven truck.
void drawMiniMap(Canvas& canvas, engine::World& world, const Letterbox& letterbox, const Rect& designArea);

}  // namespace convoy::desktop
