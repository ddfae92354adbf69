#pragma once
// Geometry made in code, ready for a GPU buffer: positions and normals in the
// mesh's own space, a linear-light colour per vertex, triangles as indices.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace convoy::models {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 colour{1.0f};
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  ///< three per triangle, counter-clockwise seen from outside
};

}  // namespace convoy::models
