/*
 * Checks the mesh builders by measuring what they return instead of comparing stored vertices. A
 * table of solids goes through closed-edge, winding and volume checks, with each expected volume
 * worked out from the geometry formula, and a second table compares the bounding boxes. The
 * remaining tests cover what those measures cannot show: the slope of the wedge, the grid and
 * shading of the plane, the outlines an extrusion refuses, and how append() treats positions,
 * normals and indices under a transform. The tests share only constants, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "models/mesh_builder.hpp"
#include "models/mesh_checks.hpp"

namespace convoy::models {
namespace {

using testing::expectFacesAgreeWithNormals;
using testing::openEdges;
using testing::signedVolume;

constexpr float kPi = std::numbers::pi_v<float>;
const glm::vec4 kWhite(1.0f);

// The mesh is made by a function, so it is built inside the test, where a failure is reported
// under the solid's name.
struct Solid {
    const char* name;
    std::function<Mesh()> make;
    double volume;     ///< what it encloses
    double tolerance;  ///< share of the volume a faceted round solid may miss by
};

// An L: a concave outline, which a fan from one corner would fill wrongly.
const std::vector<glm::vec2> kEll{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}};

// The capsule's length includes its caps: 3 long with radius 0.5 leaves a straight part of 2 plus
// one full sphere. With length 2 and radius 1 no straight part is left, which makes the sphere.
const Solid kSolids[] = {
    {"box",
     [] {
         return box({2, 1, 4}, kWhite);
     },
     8.0, 1e-6},
    {"bevelled box",
     [] {
         // With these numbers the edges take 0.08 * 5.8 = 0.464 and the corners about 0.053, which
         // leaves about 7.483 of the box's 8.
         return bevelledBox({2, 1, 4}, 0.2f, kWhite);
     },
     // the box less a half-square prism along each of its twelve edges and, at each of its
     // eight corners, all of the corner cube but the little pyramid that stays
     8.0 - 2 * 0.04 * (2 + 1 + 4 - 6 * 0.2) - 8 * (5.0 / 6.0) * 0.008, 1e-4},
    {"bevel larger than the box allows",
     [] {
         // A bevel of 5 cannot fit a unit cube, so no exact volume is asked for. The tolerance of
         // 1.0 turns that check off, and the solid still has to be closed, outward and larger than
         // zero.
         return bevelledBox({1, 1, 1}, 5.0f, kWhite);
     },
     0.0, 1.0},
    {"cylinder", [] { return cylinder(0.5f, 2.0f, kWhite, 32); }, kPi * 0.25 * 2.0, 0.01},
    {"cut cone", [] { return frustum(1.0f, 0.5f, 2.0f, kWhite, 48); }, kPi * 2.0 / 3.0 * (1 + 0.5 + 0.25),
     0.01},
    {"cone", [] { return frustum(1.0f, 0.0f, 3.0f, kWhite, 48); }, kPi * 1.0, 0.01},
    {"capsule", [] { return capsule(0.5f, 3.0f, kWhite, 32, 8); }, kPi * 0.25 * 2.0 + 4.0 / 3.0 * kPi * 0.125,
     0.02},
    {"sphere", [] { return capsule(1.0f, 2.0f, kWhite, 32, 8); }, 4.0 / 3.0 * kPi, 0.02},
    {"wedge",
     [] {
         // Half of the 2 by 1 by 4 box, since the slope cuts it from edge to edge.
         return wedge({2, 1, 4}, kWhite);
     },
     4.0, 1e-6},
    {"concave extrusion", [] { return extrusion(kEll, 0.5f, kWhite); }, 4.0 * 0.5, 1e-6},
    {"torus", [] { return torus(2.0f, 0.5f, kWhite, 48, 16); }, 2 * kPi* kPi * 2.0 * 0.25, 0.04},
};

TEST(MeshBuilder, SolidsAreClosedFaceOutwardAndEncloseTheirVolume) {
    for (const Solid& solid : kSolids) {
        SCOPED_TRACE(solid.name);
        const Mesh mesh = solid.make();
        ASSERT_FALSE(mesh.indices.empty());
        expectFacesAgreeWithNormals(mesh, solid.name);
        EXPECT_EQ(openEdges(mesh), 0);
        const double volume = signedVolume(mesh);
        EXPECT_GT(volume, 0.0) << "inside out";
        if (solid.tolerance < 1.0) {
            // The tolerance is a share of the volume, plus a small fixed amount for rounding. The
            // torus encloses about 9.87, so its 4 percent allows about 0.39 for the facets.
            EXPECT_NEAR(volume, solid.volume, solid.volume * solid.tolerance + 1e-5);
        }
    }
}

// Solids are centred on the origin, except that the extrusion keeps its outline's own x and y and
// is centred only in depth. The torus lies in the xy plane and reaches 2 + 0.5 = 2.5 there.
TEST(MeshBuilder, SolidsSpanTheirExtents) {
    struct Case {
        const char* name;
        Mesh mesh;
        glm::vec3 low, high;
    };
    const Case cases[] = {
        {"box", box({2, 1, 4}, kWhite), {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"bevelled box", bevelledBox({2, 1, 4}, 0.2f, kWhite), {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"capsule", capsule(0.5f, 3.0f, kWhite), {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"wedge", wedge({2, 1, 4}, kWhite), {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"extrusion", extrusion(kEll, 0.5f, kWhite), {0, 0, -0.25f}, {3, 2, 0.25f}},
        {"torus", torus(2.0f, 0.5f, kWhite, 32, 8), {-2.5f, -2.5f, -0.5f}, {2.5f, 2.5f, 0.5f}},
        {"plane", plane({10, 6}, 4, kWhite), {-5, 0, -3}, {5, 0, 3}},
    };
    for (const Case& c : cases) {
        // Starts with the bounds inside out, so the first vertex replaces both.
        glm::vec3 low(1e9f), high(-1e9f);
        for (const auto& v : c.mesh.vertices) {
            low = glm::min(low, v.position);
            high = glm::max(high, v.position);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-4f) << c.name << " axis " << axis;
            EXPECT_NEAR(high[axis], c.high[axis], 1e-4f) << c.name << " axis " << axis;
        }
    }
}

TEST(MeshBuilder, WedgeSlopesDownTowardItsFront) {
    const Mesh mesh = wedge({2, 1, 4}, kWhite);
    // The limit falls from 0.5 at the back, z = -2, through 0 in the middle to -0.5 at the front,
    // z = 2.
    for (const auto& v : mesh.vertices) {
        // No point above the line from the back's top edge down to the front's bottom edge.
        EXPECT_LE(v.position.y, 0.5f - (v.position.z + 2.0f) / 4.0f + 1e-5f);
    }
}

TEST(MeshBuilder, PlaneFacesUpInSquaresAndTakesItsShade) {
    const Mesh mesh = plane({8, 8}, 4, {0.2f, 0.4f, 0.6f, 1},
                            [](glm::vec2 at, glm::vec4 c) { return at.x > 0 ? c * 2.0f : c; });
    // Four squares a side need 5 * 5 = 25 vertices, so neighbouring squares share their corners.
    // Each square is two triangles, which gives 96 indices.
    EXPECT_EQ(mesh.vertices.size(), 25u);
    EXPECT_EQ(mesh.indices.size(), 4u * 4u * 6u);
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
        // The cross product follows the order of the indices, so this tests the winding itself and
        // not the stored normals.
        const glm::vec3 facing = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a,
                                            mesh.vertices[mesh.indices[i + 2]].position - a);
        EXPECT_GT(facing.y, 0.0f) << "triangle " << i / 3 << " faces down";
    }
    for (const auto& v : mesh.vertices) {
        // Vertices exactly at x = 0 keep 0.2, because the shade function doubles only where x is
        // greater than 0.
        EXPECT_FLOAT_EQ(v.colour.r, v.position.x > 0 ? 0.4f : 0.2f);
    }
}

TEST(MeshBuilder, ExtrusionRefusesOutlinesItCannotFill) {
    // Two points enclose no area.
    EXPECT_THROW(extrusion({{0, 0}, {1, 0}}, 1.0f, kWhite), std::invalid_argument);
    EXPECT_THROW(extrusion({{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0f, kWhite), std::invalid_argument)
        << "a clockwise outline would come out inside out";
    EXPECT_THROW(extrusion({{0, 0}, {1, 1}, {1, 0}, {0, 1}}, 1.0f, kWhite), std::invalid_argument)
        << "a bow tie crosses itself";
}

TEST(MeshBuilder, AppendMovesPositionsAndTurnsNormals) {
    Mesh into = box(glm::vec3(1.0f), kWhite);
    const auto before = into.vertices.size();
    // A quarter turn about y and a lift: the part's +z face must now face +x.
    const glm::mat4 moved = glm::rotate(glm::translate(glm::mat4(1.0f), {0.0f, 3.0f, 0.0f}),
                                        glm::radians(90.0f), glm::vec3{0.0f, 1.0f, 0.0f});
    append(into, box(glm::vec3(1.0f), kWhite), moved);
    ASSERT_EQ(into.vertices.size(), 2 * before);
    // The added indices must be shifted by the number of vertices already there; unshifted, they
    // would draw the first box again.
    EXPECT_EQ(into.indices.back(), static_cast<std::uint32_t>(2 * before - 1));
    int facingX = 0;
    for (std::size_t i = before; i < into.vertices.size(); ++i) {
        const auto& v = into.vertices[i];
        // The lift of 3 puts a unit box between 2.5 and 3.5, and the turn about y leaves the
        // heights alone.
        EXPECT_GE(v.position.y, 2.5f - 1e-5f);
        EXPECT_LE(v.position.y, 3.5f + 1e-5f);
        if (v.normal.x > 0.999f) {
            ++facingX;
            EXPECT_NEAR(v.position.x, 0.5f, 1e-5f) << "a +x normal on a face that is not at +x";
        }
    }
    // Four vertices, the corners of one face. Normals left unturned would also give four, but the
    // turned positions and the face check belong together.
    EXPECT_EQ(facingX, 4);
}

TEST(MeshBuilder, AppendThroughAMirrorStaysOutward) {
    Mesh into;
    // Scaling by -1 along one axis reverses the winding of every triangle, so append() has to turn
    // the index order back. Otherwise the volume would come out as -4.
    append(into, wedge({2, 1, 4}, kWhite), glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}));
    EXPECT_NEAR(signedVolume(into), 4.0, 1e-5);
    expectFacesAgreeWithNormals(into, "mirrored wedge");
}

}  // namespace
}  // namespace convoy::models
