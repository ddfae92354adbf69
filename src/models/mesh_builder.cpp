#include "models/mesh_builder.hpp"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace convoy::models {

namespace {

/// One flat quad, corners counter-clockwise seen from where `normal` points.
void quad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal,
          glm::vec4 colour) {
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (const auto& p : {a, b, c, d}) {
        mesh.vertices.push_back({p, normal, colour});
    }
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

Mesh box(glm::vec3 size, glm::vec4 colour) {
    const glm::vec3 h = size * 0.5f;
    Mesh mesh;
    quad(mesh, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1}, colour);
    quad(mesh, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1},
         colour);
    quad(mesh, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0}, colour);
    quad(mesh, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0},
         colour);
    quad(mesh, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0}, colour);
    quad(mesh, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0},
         colour);
    return mesh;
}

Mesh cylinder(float radius, float height, glm::vec4 colour, int segments) {
    Mesh mesh;
    const float h = height * 0.5f;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i);
        const float a1 = step * static_cast<float>(i + 1);
        const glm::vec3 p0{radius * std::sin(a0), 0.0f, radius * std::cos(a0)};
        const glm::vec3 p1{radius * std::sin(a1), 0.0f, radius * std::cos(a1)};
        const glm::vec3 side =
            glm::normalize(glm::vec3{std::sin((a0 + a1) * 0.5f), 0.0f, std::cos((a0 + a1) * 0.5f)});
        quad(mesh, p0 + glm::vec3{0, -h, 0}, p1 + glm::vec3{0, -h, 0}, p1 + glm::vec3{0, h, 0},
             p0 + glm::vec3{0, h, 0}, side, colour);
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({{0, h, 0}, {0, 1, 0}, colour});
        mesh.vertices.push_back({p0 + glm::vec3{0, h, 0}, {0, 1, 0}, colour});
        mesh.vertices.push_back({p1 + glm::vec3{0, h, 0}, {0, 1, 0}, colour});
        mesh.vertices.push_back({{0, -h, 0}, {0, -1, 0}, colour});
        mesh.vertices.push_back({p1 + glm::vec3{0, -h, 0}, {0, -1, 0}, colour});
        mesh.vertices.push_back({p0 + glm::vec3{0, -h, 0}, {0, -1, 0}, colour});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base + 3, base + 4, base + 5});
    }
    return mesh;
}

void append(Mesh& into, const Mesh& part, const glm::mat4& transform) {
    const auto base = static_cast<std::uint32_t>(into.vertices.size());
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (const auto& v : part.vertices) {
        into.vertices.push_back({glm::vec3(transform * glm::vec4(v.position, 1.0f)),
                                 glm::normalize(normals * v.normal), v.colour});
    }
    for (const auto index : part.indices) {
        into.indices.push_back(base + index);
    }
}

}  // namespace convoy::models
