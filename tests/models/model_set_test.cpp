#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "models/mesh_checks.hpp"
#include "models/model_set.hpp"

namespace convoy::models {
namespace {

using testing::expectFacesAgreeWithNormals;
using testing::openEdges;
using testing::signedVolume;

/// A size each kind is shown at in the scenes, and the variants it has.
struct Typical {
    std::string_view kind;
    glm::vec3 size;
    // Variants are numbered from 0 up to one less than this, so a count set too low leaves the
    // later variants unbuilt by the geometry test.
    int variants = 1;
};

const Typical kTypical[] = {
    {"arrow", {3, 1.2f, 6}},
    {"barrier", {11, 1.35f, 0.6f}},
    {"boat", {4, 2.8f, 10}, 2},
    {"building", {20, 8.5f, 18}, 3},
    {"cargoLoad", {2.2f, 1.5f, 3.2f}},
    {"cargoTruck", {2.4f, 3.1f, 6}, 3},
    {"checkpoint", {12, 12, 4}},
    {"civilian", {0.6f, 1.75f, 0.4f}, 4},
    {"crane", {6, 16, 6}},
    {"craneArm", {18, 1.2f, 1}},
    {"crate", {2.5f, 2.5f, 2.5f}},
    {"dust", {0.9f, 0.9f, 0.9f}},
    {"fence", {20, 1.4f, 0.2f}},
    {"finish", {12, 6, 8}},
    {"flag", {3, 9, 1}},
    {"fuelTank", {8, 7, 8}},
    {"gantry", {6, 5.5f, 14}},
    {"gatePost", {2, 3, 2}},
    {"ground", {900, 0, 800}},
    {"helicopter", {3, 3, 9}},
    {"laneMarking", {60, 0.1f, 0.4f}},
    {"pad", {16, 0.8f, 16}, 3},
    {"part", {11, 1, 0.6f}},
    {"pickupPad", {12, 1.6f, 6}},
    {"pier", {8, 0.5f, 3}},
    {"pipe", {4, 5.2f, 0.8f}},
    {"policeCar", {1.9f, 1.5f, 4.6f}},
    {"policePost", {5, 1.6f, 4}},
    {"prison", {20, 10, 30}, 2},
    {"prisonVan", {2.4f, 3.1f, 6}},
    {"prisoner", {0.6f, 1.8f, 0.4f}},
    {"quay", {12, 0.7f, 274}},
    {"radarDish", {4, 4, 4}},
    {"road", {12, 0.14f, 222}},
    {"rotor", {12, 0.3f, 12}},
    {"seatedSoldiers", {2, 1.2f, 3}},
    {"soldier", {0.6f, 1.8f, 0.4f}},
    {"spark", {0.12f, 0.12f, 0.12f}},
    {"stopLine", {12, 0.2f, 4}},
    {"tanker", {2.4f, 3.1f, 6}},
    {"tent", {8, 3.4f, 6}},
    {"tree", {4, 7, 4}, 3},
    {"treeline", {420, 11, 460}},
    {"troopTruck", {2.4f, 3.1f, 6}, 2},
    {"turntable", {12, 0.25f, 12}},
    {"wall", {2, 3.2f, 50}},
    {"water", {60, 0.05f, 220}},
};

// Checked both ways: a new kind without an entry here fails the first check, and an entry whose
// kind was renamed or removed fails the second.
TEST(ModelSet, EveryKindHasATypicalSizeHere) {
    std::set<std::string_view> covered;
    for (const Typical& t : kTypical) covered.insert(t.kind);
    for (const std::string_view kind : modelKinds()) EXPECT_TRUE(covered.contains(kind)) << kind;
    for (const Typical& t : kTypical) EXPECT_TRUE(isModelKind(t.kind)) << t.kind;
}

// Every kind builds something closed with unit normals that faces out and keeps inside the
// box its object is sized to: a mesh poking out of it would float over or sink into its
// neighbours, and one inside out would show its back faces.
TEST(ModelSet, EveryKindIsMadeOfClosedOutwardSolidsInsideItsSize) {
    for (const Typical& t : kTypical) {
        for (int variant = 0; variant < t.variants; ++variant) {
            const std::string what = fmt::format("{} variant {}", t.kind, variant);
            SCOPED_TRACE(what);
            const ModelSpec spec{t.kind, t.size, {0.3f, 0.3f, 0.3f, 1}, variant};
            const ModelForm form = buildModel(spec);
            // This kind must build to nothing, so the size and mesh checks below have no parts to
            // work on and are passed over.
            if (t.kind == kDrawnByParent) {
                EXPECT_TRUE(form.parts.empty());
                continue;
            }
            // A failed ASSERT here leaves the whole test, so the kinds after it in the table go
            // unchecked in that run.
            ASSERT_FALSE(form.parts.empty());
            const Bounds bounds = modelBounds(spec);
            // The allowance is 2% of the size plus 0.05 on each axis: a truck 6 long may stick out
            // 0.17 at either end, and ground, with no height, still gets 0.05 up and down.
            const glm::vec3 slack = 0.02f * t.size + glm::vec3(0.05f);
            for (const ModelPart& part : form.parts) {
                ASSERT_FALSE(part.mesh.indices.empty());
                ASSERT_FALSE(part.pins.empty());
                // The ASSERTs inside this helper return from the helper alone, so the checks below
                // still run after one of them fails.
                expectFacesAgreeWithNormals(part.mesh, what);
                // Ground and water may be open surfaces. The enclosed volume means something only
                // for a closed mesh, so a sheet has its volume checked only when it happens to
                // have no open edges.
                const bool sheet = part.material == Material::Ground || part.material == Material::Water;
                if (!sheet || openEdges(part.mesh) == 0) {
                    EXPECT_EQ(openEdges(part.mesh), 0) << "a solid part with holes";
                    EXPECT_GT(signedVolume(part.mesh), 0.0) << "inside out";
                }
                // Starting inside out lets the first vertex set both corners of the box.
                glm::vec3 low(1e9f), high(-1e9f);
                // Each pin places one copy of the mesh, so every copy is measured and a single
                // misplaced one is enough to fail.
                for (const glm::mat4& pin : part.pins) {
                    for (const Vertex& v : part.mesh.vertices) {
                        const glm::vec3 p(pin * glm::vec4(v.position, 1.0f));
                        low = glm::min(low, p);
                        high = glm::max(high, p);
                    }
                }
                EXPECT_TRUE(glm::all(glm::greaterThanEqual(low, bounds.low - slack)) &&
                            glm::all(glm::lessThanEqual(high, bounds.high + slack)))
                    << "spans " << low.x << ", " << low.y << ", " << low.z << " to " << high.x << ", "
                    << high.y << ", " << high.z << ": outside its size " << t.size.x << ", " << t.size.y
                    << ", " << t.size.z;
            }
        }
    }
}

TEST(ModelSet, GroundAndWaterComeInTilesThatMeetWithoutACrackOrASeam) {
    // The sizes give many tiles, two and one: 900 by 800 makes 6 x 6 = 36, 60 by 220 makes 1 x 2,
    // and 20 by 20 stays whole.
    for (const auto& [kind, size] : {std::pair<std::string_view, glm::vec3>{"ground", {900, 0, 800}},
                                     {"water", {60, 0.05f, 220}},
                                     {"ground", {20, 0, 20}}}) {
        SCOPED_TRACE(fmt::format("{} {}x{}", kind, size.x, size.z));
        const ModelForm form = buildModel({kind, size, {0.1f, 0.3f, 0.1f, 1}, 0});
        ASSERT_FALSE(form.parts.empty());
        // Tiles small enough for a view to leave most of a level's ground out.
        EXPECT_EQ(form.parts.size(),
                  static_cast<std::size_t>(std::ceil(size.x / 150.0f) * std::ceil(size.z / 150.0f)));
        // Every vertex that two tiles share is the same vertex in both, in place and colour: no
        // hairline of sky between them, no step in the grass.
        std::map<std::pair<float, float>, glm::vec4> seen;
        int shared = 0;
        float area = 0.0f;
        glm::vec2 low(1e9f), high(-1e9f);
        for (const ModelPart& part : form.parts) {
            // A tile has exactly one pin, the identity, so the vertex positions read below are
            // already places in the model.
            EXPECT_EQ(part.pins, std::vector<glm::mat4>{glm::mat4(1.0f)});
            glm::vec2 tileLow(1e9f), tileHigh(-1e9f);
            for (const Vertex& v : part.mesh.vertices) {
                // The second component holds the model's z from here on; height takes no part.
                const glm::vec2 p{v.position.x, v.position.z};
                tileLow = glm::min(tileLow, p);
                tileHigh = glm::max(tileHigh, p);
                // The key is the exact pair of floats, so vertices a hair apart count as two
                // places and not as shared. When the place is already known, emplace keeps the
                // first colour, and later vertices are compared with that one.
                const auto [it, added] = seen.emplace(std::pair{p.x, p.y}, v.colour);
                if (!added) {
                    ++shared;
                    EXPECT_EQ(it->second, v.colour) << "at " << p.x << ", " << p.y;
                }
            }
            // The extra 0.01 takes up float rounding at the edges of a full tile.
            EXPECT_LE(tileHigh.x - tileLow.x, 150.01f);
            EXPECT_LE(tileHigh.y - tileLow.y, 150.01f);
            area += (tileHigh.x - tileLow.x) * (tileHigh.y - tileLow.y);
            low = glm::min(low, tileLow);
            high = glm::max(high, tileHigh);
        }
        // Together the tiles cover the whole surface once.
        EXPECT_NEAR(low.x, -size.x / 2, 1e-3f);
        EXPECT_NEAR(high.y, size.z / 2, 1e-3f);
        // An overlap would raise the sum and a gap would lower it. The tolerance is a
        // ten-thousandth of the surface, 72 out of 720000 for the largest.
        EXPECT_NEAR(area, size.x * size.z, size.x * size.z * 1e-4f);
        // A lone tile has no neighbour to share vertices with.
        if (form.parts.size() > 1) {
            EXPECT_GT(shared, 0);
        }
    }
}

TEST(ModelSet, VehiclesRollOnWheelsAndHaveGlassAndLights) {
    for (const std::string_view kind : {"troopTruck", "tanker", "cargoTruck", "prisonVan", "policeCar"}) {
        SCOPED_TRACE(kind);
        const ModelForm form = buildModel({kind, {2.4f, 3.1f, 6}, {0.3f, 0.3f, 0.3f, 1}, 0});
        std::size_t steered = 0, rolling = 0;
        bool glass = false, glow = false;
        for (const ModelPart& part : form.parts) {
            // Wheels are counted by pins, not parts: one wheel mesh pinned twice is two wheels.
            if (part.motion == Motion::SteeredWheel) steered += part.pins.size();
            if (part.motion == Motion::Wheel) rolling += part.pins.size();
            glass = glass || part.material == Material::Glass;
            glow = glow || part.material == Material::Glow;
        }
        EXPECT_EQ(steered, 2u) << "the front axle steers";
        EXPECT_GE(rolling, 2u);
        EXPECT_GT(form.wheelRadius, 0.0f);
        EXPECT_TRUE(glass);
        EXPECT_TRUE(glow);
    }
}

TEST(ModelSet, TheThreeTrucksAreDifferentVehicles) {
    // Same size and colour: what tells them apart is their shape.
    std::set<std::size_t> vertexCounts;
    for (const std::string_view kind : {"troopTruck", "tanker", "cargoTruck"}) {
        std::size_t vertices = 0;
        // The loop binds to a member of the temporary form, which keeps the whole form alive until
        // the loop ends. Multiplying by the pins counts the vertices as drawn, repeated copies
        // included.
        for (const ModelPart& part : buildModel({kind, {2.4f, 3.1f, 6}, {0.3f, 0.3f, 0.3f, 1}, 0}).parts)
            vertices += part.mesh.vertices.size() * part.pins.size();
        vertexCounts.insert(vertices);
    }
    // Equal totals would fall together in the set and leave fewer than three.
    EXPECT_EQ(vertexCounts.size(), 3u);
}

TEST(ModelSet, FiguresWalkOnTwoLegsAndBarriersLiftTheirBoom) {
    for (const std::string_view kind : {"soldier", "prisoner", "civilian"}) {
        const ModelForm form = buildModel({kind, {0.6f, 1.8f, 0.4f}, {0.3f, 0.3f, 0.3f, 1}, 0});
        // A multiset keeps repeats, so a second left leg shows up as a count of 2 and fails.
        std::multiset<Motion> motions;
        for (const ModelPart& part : form.parts) motions.insert(part.motion);
        EXPECT_EQ(motions.count(Motion::LegLeft), 1u) << kind;
        EXPECT_EQ(motions.count(Motion::LegRight), 1u) << kind;
        EXPECT_GT(form.stride, 0.0f) << kind;
    }
    const ModelForm rod = buildModel({"barrier", {11, 1.35f, 0.6f}, {1, 0, 0, 1}, 0});
    int booms = 0;
    for (const ModelPart& part : rod.parts) {
        if (part.motion != Motion::Boom) continue;
        ++booms;
        // Reach is measured in the mesh's own space, before any pin, along positive x from the
        // pivot at 0; between 10.7 and 11.3 passes.
        float reach = 0.0f;
        for (const Vertex& v : part.mesh.vertices) reach = std::max(reach, v.position.x);
        EXPECT_NEAR(reach, 11.0f, 0.3f) << "the boom reaches across the road from its pivot";
    }
    EXPECT_EQ(booms, 1);
}

TEST(ModelSet, AnUnknownKindIsAnErrorThatNamesIt) {
    try {
        buildModel({"hovercraft", glm::vec3(1.0f), glm::vec4(1.0f), 0});
        // Reached only when buildModel returns normally. An exception of another type passes by
        // the handler below, and the test framework reports it instead.
        FAIL() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("hovercraft"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace convoy::models
