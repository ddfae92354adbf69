#pragma once
// What the trucks meet in the gameplay scene, derived from what the levels show,
// so the look and the collision never drift apart:
//   - solid things: a static collider (a box, a circle or a few boxes) for every
//     model that stands in the way (buildings, walls, fences, tree trunks, parked
//     cars, posts, cranes, crates), sized from the model's own size;
//   - surfaces: a SurfacePatch on every road and quay with a kerb along each
//     side, sand and dirt where the levels show them, grass everywhere else;
//   - edges: each level's ground fenced in a little beyond its trees, with a
//     treeline outside the fence and the land going on to the horizon, and a
//     PlayArea that says where the truck may be.
// Applied to a finished scene, after the models (models.hpp).

#include <string_view>
#include <vector>

#include "scenegen/json_writer.hpp"

namespace convoy::scenegen {

/// How one kind of ground drives, as the SurfacePatch fields carry it.
struct SurfaceKind {
    std::string_view name;
    double topSpeedScale;     ///< share of the truck's top speed it can reach here
    double extraRollingDrag;  ///< m/s^2 on top of the truck's own rolling resistance
    double gripScale;         ///< share of the truck's grip its tyres keep here
    bool rattles;
};

/// road, kerb, concrete, grass, dirt, sand.
const std::vector<SurfaceKind>& surfaceKinds();

/// The static colliders for a model of `kind` and `size` (width, height, length) on the object
/// called `name`; none for things that do not stand in the way.
std::vector<Json> solidColliders(std::string_view kind, std::string_view name, const Json& size, int variant);

/// Lays out the surfaces, the edges and the solid colliders of the gameplay scene's levels.
void buildGround(Json& scene);

}  // namespace convoy::scenegen
