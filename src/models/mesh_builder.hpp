#pragma once
// Solids made in code, each centred on its own origin unless said otherwise,
// with flat normals on their faces and one colour. Models are put together
// from these (`append` with a transform), so every model is a single mesh.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "models/mesh.hpp"

namespace convoy::models {

/// A box of full extents `size`.
Mesh box(glm::vec3 size, glm::vec4 colour);

/// An upright cylinder (axis +y) of `radius` and full `height`, with caps.
Mesh cylinder(float radius, float height, glm::vec4 colour, int segments = 16);

/// Adds `part`, moved by `transform` (normals turned with it), to `into`.
void append(Mesh& into, const Mesh& part, const glm::mat4& transform = glm::mat4(1.0f));

}  // namespace convoy::models
