// Colour-blind-safe cues as the shipped scenes carry them: every trigger marker
// a player drives to, every barrier rod and the water that fails a mission
// names a role, every role named is in the table, and no two roles a player
// must tell apart on the road share a shape or an icon.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "engine/collider.hpp"
#include "engine/cues.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "support/shipped_game.hpp"

namespace convoy {
namespace {

// Calls f on the object first and then goes down into its children, depth first. Since the loops
// over the ancestors' children are still running, f should not add or remove objects there.
void visit(engine::Object& o, const std::function<void(engine::Object&)>& f) {
    f(o);
    for (const auto& c : o.children()) visit(*c, f);
}

TEST(Cues, EveryMarkerRodAndHazardOfTheGameplaySceneNamesARole) {
    testing::ShippedGame game;
    game.openLevel(0);
    int markers = 0, rods = 0, hazards = 0;
    std::set<std::string> roles;
    for (const auto& root : game.world.roots()) {
        visit(*root, [&](engine::Object& o) {
            const auto* shape = o.getComponent<engine::Shape>();
            // Leaves just this object out: visit still goes on to its children, so a group without
            // a shape does not hide what is below it.
            if (!shape) return;
            if (!shape->cue.empty()) {
                EXPECT_NE(engine::findCue(shape->cue), nullptr)
                    << o.path() << ": no cue '" << shape->cue << "'";
                roles.insert(shape->cue);
            }
            const auto* collider = o.getComponent<engine::Collider>();
            // A marker here is a trigger with a tag of its own. The checks are independent, so one
            // object can count as a marker and as a hazard.
            if (collider && collider->isTrigger() && o.tag() != "Untagged") {
                ++markers;
                EXPECT_FALSE(shape->cue.empty()) << o.path() << " (tag " << o.tag() << ") has no cue";
            }
            if (o.name() == "Boom") {
                ++rods;
                EXPECT_EQ(shape->cue, "rod") << o.path();
            }
            if (o.tag() == "water") {
                ++hazards;
                EXPECT_EQ(shape->cue, "danger") << o.path();
            }
        });
    }
    // Guards against an empty pass: if a tag or the name Boom changed in the scene, the checks
    // above would match nothing and succeed.
    EXPECT_GT(markers, 20);
    EXPECT_GT(rods, 5);
    EXPECT_GT(hazards, 0);
    for (const char* role : {"goal", "barrier", "checkpoint", "rod", "danger"}) {
        EXPECT_TRUE(roles.count(role)) << role << " is never used";
    }
    // These two roles sit on text labels, which the walk over shapes does not collect, so they are
    // looked up by path.
    EXPECT_EQ(game.at("/Canvas/WinPanel/Box/Title").getComponent<engine::TextLabel>()->cue, "win");
    EXPECT_EQ(game.at("/Canvas/FailPanel/Box/Title").getComponent<engine::TextLabel>()->cue, "fail");
}

TEST(Cues, RolesOnTheRoadDifferInShapeAndIconAsWellAsColour) {
    using engine::CueRole;
    const CueRole road[] = {CueRole::Goal,       CueRole::Pickup, CueRole::Barrier,
                            CueRole::Checkpoint, CueRole::Danger, CueRole::Rod};
    std::set<std::string_view> shapes, icons;
    for (CueRole r : road) {
        // The insertion reports false when the value is already there, so the message names the
        // second role of a clashing pair.
        EXPECT_TRUE(shapes.insert(engine::cue(r).shape).second) << engine::cue(r).id;
        EXPECT_TRUE(icons.insert(engine::cue(r).icon).second) << engine::cue(r).id;
        EXPECT_EQ(engine::cue(r).role, r) << "the table is in role order";
    }
    // Compares addresses: the lookup must return the table's own entry. Two entries with the same
    // id would fail too, since one id can lead to just one of them.
    for (const engine::Cue& c : engine::kCues) EXPECT_EQ(engine::findCue(c.id), &c);
    // One letter away from goal, so a lookup that accepted near matches would be caught.
    EXPECT_EQ(engine::findCue("gold"), nullptr);
}

// Colour-vision deficiencies simulated as Machado, Oliveira and Fernandes (2009)
// do, at full severity, on linear RGB; distances as CIE L*a*b* differences
// (delta E 1976), where about 2 is just noticeable and 10 is plainly different.
using Matrix = std::array<std::array<double, 3>, 3>;

// Undoes the sRGB transfer curve for a channel from 0 to 1, because the matrices apply to linear
// light. A stored 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::array<double, 3> lab(const engine::Colour& c, const Matrix& m) {
    const std::array<double, 3> in{linear(c.r), linear(c.g), linear(c.b)};
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        double v = 0;
        for (int j = 0; j < 3; ++j) v += m[i][j] * in[j];
        // The matrices have negative entries, so a result can leave the displayable range: pure
        // blue under protanopia gives a red of -0.204868, which becomes 0.
        rgb[i] = std::clamp(v, 0.0, 1.0);
    }
    // Dividing by the white point brings white to about 1 on each axis: 0.4124 + 0.3576 + 0.1805 =
    // 0.9505, over 0.95047. White then comes out as L* 100 with a* and b* near 0.
    const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
    // The cube root is too steep near black, so a straight line replaces it there. Both give about
    // 0.2069 at 0.008856, so there is no jump.
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

TEST(Cues, RoadColoursStayApartUnderTheCommonColourVisionDeficiencies) {
    struct Vision {
        const char* name;
        Matrix m;
    };
    // Each row sums to 1 within rounding, so greys stay grey under every matrix. A mistyped
    // coefficient would usually break that sum.
    const Vision visions[] = {
        {"typical", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
        {"protanopia",
         {{{0.152286, 1.052583, -0.204868},
           {0.114503, 0.786281, 0.099216},
           {-0.003882, -0.048116, 1.051998}}}},
        {"deuteranopia",
         {{{0.367322, 0.860646, -0.227968},
           {0.280085, 0.672501, 0.047413},
           {-0.011820, 0.042940, 0.968881}}}},
        {"tritanopia",
         {{{1.255528, -0.076749, -0.178779},
           {-0.078411, 0.930809, 0.147602},
           {0.004733, 0.691367, 0.303900}}}},
    };
    using engine::CueRole;
    const CueRole road[] = {CueRole::Goal,       CueRole::Pickup, CueRole::Barrier,
                            CueRole::Checkpoint, CueRole::Danger, CueRole::Rod};
    for (const Vision& v : visions) {
        for (std::size_t i = 0; i < std::size(road); ++i) {
            // Starting after i compares each pair once and no role with itself: six roles make 15
            // pairs for each kind of vision.
            for (std::size_t j = i + 1; j < std::size(road); ++j) {
                const auto a = lab(engine::cue(road[i]).colour, v.m);
                const auto b = lab(engine::cue(road[j]).colour, v.m);
                const double distance = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
                // The limit of 15 leaves a margin over the 10 that already counts as plainly
                // different.
                EXPECT_GT(distance, 15.0) << v.name << ": " << engine::cue(road[i]).id << " and "
                                          << engine::cue(road[j]).id << " look alike";
            }
        }
    }
}

}  // namespace
}  // namespace convoy
