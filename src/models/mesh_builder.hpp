#pragma once
// Solids made in code, each centred on its own origin unless said otherwise,
// with outward normals (flat on flat faces, smooth on round ones), triangles
// counter-clockwise seen from outside, and one colour. Models are put together
// from these (`append` with a transform), so each part of a model is one mesh.

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "models/mesh.hpp"

namespace convoy::models {

/// A box of full extents `size`.
Mesh box(glm::vec3 size, glm::vec4 colour);

/// A box of full extents `size` whose edges and corners are cut off by `bevel`
/// (clamped to a little under half the smallest extent): reads as a moulded body, not a crate.
Mesh bevelledBox(glm::vec3 size, float bevel, glm::vec4 colour);

/// An upright cylinder (axis +y) of `radius` and full `height`, with caps.
Mesh cylinder(float radius, float height, glm::vec4 colour, int segments = 16);

/// An upright cut cone (axis +y), `bottom` radius at -height/2, `top` at +height/2;
/// a `top` of 0 makes a cone. Side normals lean with the slope.
Mesh frustum(float bottom, float top, float height, glm::vec4 colour, int segments = 16);

/// An upright capsule (axis +y): a cylinder with round ends, `height` from end to end
/// (at least 2 * radius; exactly that makes a sphere).
Mesh capsule(float radius, float height, glm::vec4 colour, int segments = 16, int rings = 4);

/// A ramp: the box of `size` cut along its diagonal so that the top slopes from full
/// height at the back (-z) down to nothing at the front (+z). Windscreens, roofs, bonnets.
Mesh wedge(glm::vec3 size, glm::vec4 colour);

/// A flat rectangle of `size` (x, z) at y = 0 facing up, cut into `divisions` squares a
/// side so that a renderer can move it (waves) and colours can vary across it. `shade`
/// gives each vertex its colour from its (x, z); without it every vertex is `colour`.
using Shade = glm::vec4 (*)(glm::vec2 at, glm::vec4 colour);
Mesh plane(glm::vec2 size, int divisions, glm::vec4 colour, Shade shade = nullptr);

/// A prism: `outline` (a simple polygon in x, y, counter-clockwise, convex or not) made
/// `depth` deep along z, centred on z = 0.
Mesh extrusion(const std::vector<glm::vec2>& outline, float depth, glm::vec4 colour);

/// A ring standing in the x-y plane (its hole looks along z), centred on the origin:
/// `radius` to the middle of the tube, `thickness` the tube's radius.
Mesh torus(float radius, float thickness, glm::vec4 colour, int segments = 32, int sides = 8);

/// Adds `part`, moved by `transform` (normals turned with it), to `into`. A transform that
/// mirrors (negative determinant) keeps the triangles facing out.
void append(Mesh& into, const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f));

}  // namespace convoy::models
