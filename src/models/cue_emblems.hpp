#pragma once
// The solids that stand on a marker when the colour-blind-safe cues are on:
// one per cue shape (engine/cues.hpp), so a role reads from its outline and
// never from its colour alone. Each is a flat badge about 1 m across, upright
// in the x-y plane (its faces look along +z and -z), centred on the origin: a
// white face the draw item's tint turns into the role's colour, on a slightly
// larger, thinner dark backing, so the outline stays sharp against a sky or
// a road of the same lightness.

#include <span>
#include <string_view>

#include "models/mesh.hpp"

namespace convoy::models {

/// Every shape an emblem is made for: "star", "triangle", "square", "diamond", "cross", "bar", "check".
std::span<const std::string_view> emblemShapes();
bool isEmblemShape(std::string_view shape);

/// The badge of `shape`; empty for a shape not in `emblemShapes()`.
Mesh cueEmblem(std::string_view shape);

/// How far the badge reaches from its middle, at most, in x and y (its depth is much less).
inline constexpr float kEmblemHalfExtent = 0.5f;

}  // namespace convoy::models
