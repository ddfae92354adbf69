// The colour-blind-safe cues in 3D: the emblem solids, and what the draw list
// shows of a marker's role with the cues on and off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/cues.hpp"
#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/world.hpp"
#include "mesh_checks.hpp"
#include "models/cue_emblems.hpp"
#include "models/scene_models.hpp"

namespace convoy::models {
namespace {

/// The corners of a mesh, rounded, in a set: two meshes of one outline give the same.
std::set<std::tuple<long, long, long>> corners(const Mesh& mesh) {
    // Positions are rounded to a thousandth of a unit, so tiny float differences do not matter.
    // The set also drops repeated vertices and their order, and colours are not looked at.
    std::set<std::tuple<long, long, long>> out;
    for (const Vertex& v : mesh.vertices)
        out.insert({std::lround(v.position.x * 1e3), std::lround(v.position.y * 1e3),
                    std::lround(v.position.z * 1e3)});
    return out;
}

TEST(CueEmblems, EveryShapeTheCuesUseIsAClosedUprightBadgeOfOneReachAndItsOwnOutline) {
    // Goes through the cue table first: a cue whose shape had no emblem would otherwise be missed,
    // because the loop below visits only shapes that have one.
    for (const engine::Cue& cue : engine::kCues)
        EXPECT_TRUE(isEmblemShape(cue.shape))
            << cue.id << " names '" << cue.shape << "', which has no emblem";
    // The outlines of the shapes already visited. Comparing each new shape with these covers every
    // pair once.
    std::vector<std::set<std::tuple<long, long, long>>> outlines;
    for (const std::string_view shape : emblemShapes()) {
        const std::string what(shape);
        const Mesh mesh = cueEmblem(shape);
        ASSERT_FALSE(mesh.indices.empty()) << what;
        EXPECT_EQ(testing::openEdges(mesh), 0) << what;
        EXPECT_GT(testing::signedVolume(mesh), 0.0) << what << ": faces turned inward";
        testing::expectFacesAgreeWithNormals(mesh, what);
        // The largest distance from the origin along each axis, taken on absolute values, so it is
        // half the size of a badge centred there.
        float reachX = 0, reachY = 0, reachZ = 0;
        bool dark = false, light = false;
        for (const Vertex& v : mesh.vertices) {
            reachX = std::max(reachX, std::abs(v.position.x));
            reachY = std::max(reachY, std::abs(v.position.y));
            reachZ = std::max(reachZ, std::abs(v.position.z));
            // The red channel alone tells the two parts apart: below 0.1 for the dark backing,
            // above 0.99 for the light face.
            dark = dark || v.colour.r < 0.1f;
            light = light || v.colour.r > 0.99f;
        }
        // The longer of width and height sets the scale, so all badges reach equally far and can
        // be placed by kEmblemHalfExtent alone. The shorter side and the depth are only bounded.
        EXPECT_NEAR(std::max(reachX, reachY), kEmblemHalfExtent, 1e-4f) << what;
        EXPECT_GT(std::min(reachX, reachY), 0.1f) << what << ": too thin to read";
        EXPECT_LT(reachZ, 0.4f * std::max(reachX, reachY)) << what << ": a badge, not a block";
        EXPECT_TRUE(dark && light) << what << ": a light face on a dark backing";
        for (const auto& other : outlines) EXPECT_NE(corners(mesh), other) << what << " looks like another";
        outlines.push_back(corners(mesh));
    }
    // An unknown name is answered with false and an empty mesh, not with an exception.
    EXPECT_FALSE(isEmblemShape("circle"));
    EXPECT_TRUE(cueEmblem("circle").vertices.empty());
}

// --- In the draw list ------------------------------------------------------------------------

bool same(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.world == b.world && a.tint == b.tint && a.material == b.material;
}

void expectColour(glm::vec4 actual, glm::vec4 expected, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 2e-3f) << what << " [" << i << "]";
}

// The palette's goal and pickup colours in linear light, as the 3D world is lit.
constexpr glm::vec3 kGoalLinear{0.0f, 0.3424f, 0.1706f};
constexpr glm::vec3 kPickupLinear{0.0946f, 0.4624f, 0.8073f};

// One small world for all the tests below. They rely on its order of creation: items 0, 1 and 2 of
// the draw list are the road, the gold block and the bay, and the pads follow from item 3.
class CuesInTheDrawList : public ::testing::Test {
protected:
    CuesInTheDrawList() {
        world.log().setEchoToStderr(false);
        // First the objects the cues leave alone: no cue, and a cue the table does not have.
        shape("Road", {8, 1, 40}, {0.35f, 0.35f, 0.38f, 1}, 1, "");
        shape("Gold", {4, 1, 4}, {0.9f, 0.8f, 0.1f, 1}, 2, "gold");
        // A goal bay drawn as a block of its shape, and two pickup pads with a model each.
        bay = &shape("Bay", {6, 1, 4}, {0.2f, 0.9f, 0.3f, 0.35f}, 4, "goal");
        // Moved to x = 20 while the pads stay at x = 0, so an emblem's position tells which marker
        // it belongs to.
        bay->object().transform().localPosition = {20, 0, 0};
        for (const float z : {45.0f, 90.0f}) {
            engine::Shape& s = shape("Pad", {12, 1, 6}, {0.3f, 0.6f, 1, 0.35f}, 4, "pickup");
            s.object().transform().localPosition = {0, 0, z};
            auto& m = s.object().addComponent<engine::Model>();
            m.kind = "pickupPad";
            m.size = {12, 1.6f, 6};
            // Differs from the pickup colour in every channel, so the test can see whether the
            // pad's model was built in its own colour or in the cue's.
            m.colour = {0.073f, 0.319f, 1, 1};
            pads.push_back(&s.object());
        }
    }

    engine::Shape& shape(const char* name, glm::vec3 size, engine::Colour colour, int layer,
                         const char* cue) {
        auto& s = world.createObject(name).addComponent<engine::Shape>();
        s.size = size;
        s.colour = colour;
        s.layer = layer;
        s.cue = cue;
        return s;
    }

    // The switch is set before collecting, since it decides what goes into the list. All lists
    // come from the same SceneModels, so mesh handles from different calls can be compared.
    DrawList draw(bool cues) {
        models.setCues(cues);
        DrawList list;
        models.collect(world, list);
        return list;
    }

    /// The items that show emblems of `shape`: those whose mesh is that badge.
    std::vector<DrawItem> emblems(const DrawList& list, std::string_view shape) const {
        std::vector<DrawItem> out;
        // Built once outside the loop. The match is on geometry and not on the handle, so the test
        // needs no knowledge of how the library names its emblem meshes.
        const auto want = corners(cueEmblem(shape));
        for (const DrawItem& item : list)
            if (corners(models.library().mesh(item.mesh)) == want) out.push_back(item);
        return out;
    }

    engine::World world;
    SceneModels models;
    engine::Shape* bay = nullptr;
    std::vector<engine::Object*> pads;
};

TEST_F(CuesInTheDrawList, OffTheListIsTheSameAsBeforeTheyWereEverOnAndOnlyKnownCuesAddAnything) {
    const DrawList before = draw(false);
    const DrawList on = draw(true);
    const DrawList after = draw(false);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_TRUE(same(after[i], before[i])) << "item " << i;
    // One emblem on its post each for the bay and the two pads; none for the road or the unknown "gold".
    EXPECT_EQ(on.size(), before.size() + 6);
    EXPECT_TRUE(same(on[0], before[0])) << "the road";
    EXPECT_TRUE(same(on[1], before[1])) << "the shape with an unknown cue";
    EXPECT_TRUE(emblems(before, "star").empty());
    EXPECT_TRUE(emblems(before, "triangle").empty());
}

TEST_F(CuesInTheDrawList, AMarkerTakesItsRolesColourAndStandsItsRolesEmblemAboveItsTop) {
    const DrawList off = draw(false);
    const DrawList on = draw(true);

    // The bay's block: the goal's colour, its own translucency.
    expectColour(on[2].tint, {kGoalLinear, 0.35f}, "the bay's block");
    // The pads' models are built in the pickup colour instead of their own; their white posts stay.
    const auto bodyColours = [&](const DrawList& list) {
        std::set<std::tuple<long, long, long>> out;
        // Starts at 3 to pass over the road, the gold block and the bay, which show their colour
        // as a tint. The pads carry theirs in the vertices of their mesh.
        for (std::size_t i = 3; i < list.size(); ++i)
            for (const Vertex& v : models.library().mesh(list[i].mesh).vertices)
                out.insert({std::lround(v.colour.r * 1e3), std::lround(v.colour.g * 1e3),
                            std::lround(v.colour.b * 1e3)});
        return out;
    };
    // Colours in thousandths, rounded: the pad's own 0.073, 0.319, 1 becomes 73, 319, 1000, and
    // the pickup's 0.0946, 0.4624, 0.8073 becomes 95, 462, 807.
    const std::tuple<long, long, long> own{73, 319, 1000}, pickup{95, 462, 807}, white{850, 850, 820};
    EXPECT_TRUE(bodyColours(off).contains(own));
    EXPECT_FALSE(bodyColours(on).contains(own));
    EXPECT_TRUE(bodyColours(on).contains(pickup));
    EXPECT_TRUE(bodyColours(on).contains(white));

    struct Expect {
        const char* what;
        std::string_view shape;
        std::size_t count;
        glm::vec3 colour;
        // The height the emblem has to clear. The bay's block is 1 high and centred on its object,
        // which gives 0.5; the pads are held to the full 1.6 height of their model.
        float markerTop;
    };
    for (const Expect& e :
         {Expect{"bay", "star", 1, kGoalLinear, 0.5f}, Expect{"pads", "triangle", 2, kPickupLinear, 1.6f}}) {
        const std::vector<DrawItem> found = emblems(on, e.shape);
        ASSERT_EQ(found.size(), e.count) << e.what;
        for (const DrawItem& item : found) {
            EXPECT_EQ(item.material, Material::Glow) << e.what << ": reads in any light";
            expectColour(item.tint, {e.colour, 1.0f}, e.what);
            // The length of the first column is the emblem's scale, because a rotation does not
            // change it. The last column is its position.
            const float size = glm::length(glm::vec3(item.world[0]));
            const glm::vec3 middle(item.world[3]);
            EXPECT_GE(size, 1.0f) << e.what << ": too small to read";
            // The middle less the scaled half extent is the lowest point the badge can reach, so
            // the whole badge, not just its centre, has to be above the marker.
            EXPECT_GT(middle.y - size * kEmblemHalfExtent, e.markerTop) << e.what << " stands in its marker";
            EXPECT_GT(middle.y - size * kEmblemHalfExtent, 3.1f) << e.what << ": a truck on it would hide";
            // The second column points straight up at full length only if the emblem is not
            // tilted; any lean would make its y smaller than the scale.
            EXPECT_NEAR(glm::vec3(item.world[1]).y, size, 1e-4f) << e.what << " stands upright";
        }
        EXPECT_EQ(found.front().mesh, found.back().mesh) << "one mesh, drawn instanced";
    }
    // Each over its own marker.
    const glm::vec3 bayAt(emblems(on, "star")[0].world[3]);
    EXPECT_NEAR(bayAt.x, 20.0f, 1e-4f);
    EXPECT_NEAR(bayAt.z, 0.0f, 1e-4f);
    // The second triangle belongs to the second pad, at z = 90, because emblems() keeps the order
    // of the draw list.
    const glm::vec3 padAt(emblems(on, "triangle")[1].world[3]);
    EXPECT_NEAR(padAt.x, 0.0f, 1e-4f);
    EXPECT_NEAR(padAt.z, 90.0f, 1e-4f);
}

// An emblem high enough for a truck on its marker to leave it in sight would
// float there: a thin post joins it to the marker's top.
TEST_F(CuesInTheDrawList, EachEmblemStandsOnAPostFromItsMarkersTop) {
    const DrawList on = draw(true);
    struct Expect {
        std::string_view shape;
        float markerTop;
    };
    for (const Expect& e : {Expect{"star", 0.5f}, Expect{"triangle", 1.6f}}) {
        const auto want = corners(cueEmblem(e.shape));
        int posts = 0;
        for (std::size_t i = 0; i + 1 < on.size(); ++i) {
            if (corners(models.library().mesh(on[i].mesh)) != want) continue;
            ++posts;
            const DrawItem& badge = on[i];
            const DrawItem& post = on[i + 1];
            const glm::vec3 badgeAt(badge.world[3]), postAt(post.world[3]);
            const float badgeBottom = badgeAt.y - glm::length(glm::vec3(badge.world[1])) * kEmblemHalfExtent;
            const float postHeight = glm::length(glm::vec3(post.world[1]));
            EXPECT_NEAR(postAt.x, badgeAt.x, 1e-4f) << e.shape;
            EXPECT_NEAR(postAt.z, badgeAt.z, 1e-4f) << e.shape;
            EXPECT_NEAR(postAt.y - postHeight * 0.5f, e.markerTop, 1e-3f) << e.shape << ": its foot";
            EXPECT_NEAR(postAt.y + postHeight * 0.5f, badgeBottom, 1e-3f) << e.shape << ": its head";
            EXPECT_LT(glm::length(glm::vec3(post.world[0])), 0.3f) << e.shape << ": a post, not a wall";
            EXPECT_EQ(post.tint, badge.tint) << e.shape;
        }
        EXPECT_GT(posts, 0) << "no " << e.shape << " emblem";
    }
}

TEST_F(CuesInTheDrawList, EmblemsTurnSlowlyWithGameTimeInPlace) {
    const DrawItem first = emblems(draw(true), "star").at(0);
    // Advances the world's own clock by 90 steps of 1/60 s, so the turn measured below comes from
    // game time and not from how often the list is drawn.
    for (int i = 0; i < 90; ++i) world.tick(1.0 / 60);  // a second and a half
    const DrawItem later = emblems(draw(true), "star").at(0);
    EXPECT_EQ(glm::vec3(later.world[3]), glm::vec3(first.world[3]));
    const glm::vec3 a = glm::normalize(glm::vec3(first.world[0])),
                    b = glm::normalize(glm::vec3(later.world[0]));
    // The emblem's sideways axis stays level before and after, so it turns about the vertical and
    // does not tumble.
    EXPECT_NEAR(a.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.y, 0.0f, 1e-5f);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
    // hence the clamp. The result is the angle between the two directions, from 0 to 180 degrees;
    // the bounds of 20 and 150 over 1.5 s stand for about 13 to 100 degrees a second.
    const float turned = glm::degrees(std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)));
    EXPECT_GT(turned, 20.0f) << "it turns";
    EXPECT_LT(turned, 150.0f) << "slowly enough to read";
}

}  // namespace
}  // namespace convoy::models
