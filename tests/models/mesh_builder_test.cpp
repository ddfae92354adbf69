#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "models/mesh_builder.hpp"

namespace convoy::models {
namespace {

// Every triangle of a closed solid centred on the origin faces away from it:
// a flipped winding would be culled and show a hole in the model.
void expectOutwardAndClosed(const Mesh& mesh) {
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        const glm::vec3 facing = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(facing, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
        EXPECT_GT(glm::dot(facing, mesh.vertices[mesh.indices[i]].normal), 0.0f) << "triangle " << i / 3;
    }
}

TEST(MeshBuilder, SolidsFaceOutwardWithUnitNormals) {
    for (const auto& mesh :
         {box({2.0f, 1.0f, 4.0f}, glm::vec4(1.0f)), cylinder(0.5f, 2.0f, glm::vec4(1.0f), 12)}) {
        expectOutwardAndClosed(mesh);
        for (const auto& v : mesh.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);
        }
    }
}

TEST(MeshBuilder, BoxSpansItsExtents) {
    const Mesh mesh = box({2.0f, 1.0f, 4.0f}, {0.2f, 0.4f, 0.6f, 1.0f});
    glm::vec3 low(1e9f), high(-1e9f);
    for (const auto& v : mesh.vertices) {
        low = glm::min(low, v.position);
        high = glm::max(high, v.position);
        EXPECT_EQ(v.colour, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    }
    EXPECT_EQ(low, glm::vec3(-1.0f, -0.5f, -2.0f));
    EXPECT_EQ(high, glm::vec3(1.0f, 0.5f, 2.0f));
}

TEST(MeshBuilder, AppendMovesPositionsAndTurnsNormals) {
    Mesh into = box(glm::vec3(1.0f), glm::vec4(1.0f));
    const auto before = into.vertices.size();
    // A quarter turn about y and a lift: the part's +z face must now face +x.
    const glm::mat4 moved = glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 0.0f}),
                                        glm::radians(90.0f), glm::vec3{0.0f, 1.0f, 0.0f});
    append(into, box(glm::vec3(1.0f), glm::vec4(1.0f)), moved);
    ASSERT_EQ(into.vertices.size(), 2 * before);
    EXPECT_EQ(into.indices.back(), static_cast<std::uint32_t>(2 * before - 1));
    const auto& first_face = into.vertices[before];  // the part's first face is its +z face
    EXPECT_NEAR(first_face.normal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(first_face.position.y, 2.5f, 1e-5f);
}

}  // namespace
}  // namespace convoy::models
