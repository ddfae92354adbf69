// Colour-blind-safe cues as the shipped scenes carry them: every trigger marker
// a player drives to, every barrier rod and the water that fails a mission
// names a role, every role named is in the table, and no two roles a player
// must tell apart on the road share a shape or an icon.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "engine/collider.hpp"
#include "engine/cues.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "shipped_game.hpp"

namespace convoy {
namespace {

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
            if (!shape) return;
            if (!shape->cue.empty()) {
                EXPECT_NE(engine::findCue(shape->cue), nullptr)
                    << o.path() << ": no cue '" << shape->cue << "'";
                roles.insert(shape->cue);
            }
            const auto* collider = o.getComponent<engine::Collider>();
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
    EXPECT_GT(markers, 20);
    EXPECT_GT(rods, 5);
    EXPECT_GT(hazards, 0);
    for (const char* role : {"goal", "barrier", "checkpoint", "rod", "danger"}) {
        EXPECT_TRUE(roles.count(role)) << role << " is never used";
    }
    EXPECT_EQ(game.at("/Canvas/WinPanel/Box/Title").getComponent<engine::TextLabel>()->cue, "win");
    EXPECT_EQ(game.at("/Canvas/FailPanel/Box/Title").getComponent<engine::TextLabel>()->cue, "fail");
}

TEST(Cues, RolesOnTheRoadDifferInShapeAndIconAsWellAsColour) {
    using engine::CueRole;
    const CueRole road[] = {CueRole::Goal,       CueRole::Pickup, CueRole::Barrier,
                            CueRole::Checkpoint, CueRole::Danger, CueRole::Rod};
    std::set<std::string_view> shapes, icons;
    for (CueRole r : road) {
        EXPECT_TRUE(shapes.insert(engine::cue(r).shape).second) << engine::cue(r).id;
        EXPECT_TRUE(icons.insert(engine::cue(r).icon).second) << engine::cue(r).id;
        EXPECT_EQ(engine::cue(r).role, r) << "the table is in role order";
    }
    for (const engine::Cue& c : engine::kCues) EXPECT_EQ(engine::findCue(c.id), &c);
    EXPECT_EQ(engine::findCue("gold"), nullptr);
}

}  // namespace
}  // namespace convoy
