// The shipped gameplay scene, level by level: each opens with its truck at the
// start and a view on screen, and each level's route leads through its
// mission to the win panel. The route is driven on rails (the truck is moved
// along it at a steady speed, waiting as a player must while it is frozen or
// the driving controls are hidden), so what is tested is the content: markers
// on the route, in order, with the tags, layers, rods and cameras the scripts
// need. Driving it with the real vehicle model is the autopilot's business.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driving/vehicle_controller.hpp"
#include "engine/animator.hpp"
#include "engine/collider.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/shape.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/saved_progress.hpp"
#include "game/utilities/countdown_display.hpp"
#include "game/utilities/truck_placement.hpp"
#include "support/shipped_game.hpp"

namespace convoy::testing {
namespace {

using engine::Object;

constexpr int kLevels = 8;
constexpr double kRailStep = 1.0 / 30.0;
constexpr double kRailSpeed = 10.0;  // m/s, about what a careful player drives

game::TruckPlacement* activePlacement(ShippedGame& game) {
    game::TruckPlacement* found = nullptr;
    game.world.forEachActiveObject([&](Object& o) {
        if (!found) found = o.getComponent<game::TruckPlacement>();
    });
    return found;
}

std::vector<Object*> playerTrucks(ShippedGame& game) {
    std::vector<Object*> out;
    game.world.forEachActiveObject([&](Object& o) {
        if (auto* v = o.getComponent<driving::VehicleController>(); v && v->playerControlled)
            out.push_back(&o);
    });
    return out;
}

bool won(ShippedGame& game) {
    return game.shown("/Canvas/WinPanel");
}

// Moves the level's truck along its route until the win panel shows or `limit`
// seconds of play pass; `eachFrame` looks on after every frame.
bool driveOnRails(ShippedGame& game, double limit, const std::function<void()>& eachFrame = {}) {
    game::TruckPlacement* placement = activePlacement(game);
    if (!placement) return false;
    std::vector<glm::vec2> route;
    for (const auto& wp : placement->route->children()) {
        const glm::vec3 p = wp->transform().position();
        route.emplace_back(p.x, p.z);
    }
    Object& truck = placement->placedTruck();
    auto& body = *truck.getComponent<engine::PhysicsBody>();
    std::size_t next = 0;
    for (double t = 0; t < limit && !won(game); t += kRailStep) {
        if (next < route.size() && !body.isKinematic() && game.shown("/Canvas/Controls/Gas")) {
            const glm::vec3 at = truck.transform().position();
            const glm::vec2 from(at.x, at.z);
            const glm::vec2 gap = route[next] - from;
            const float step = static_cast<float>(kRailSpeed * kRailStep);
            const float length = glm::length(gap);
            glm::vec2 to = route[next];
            if (length > step) {
                to = from + gap * (step / length);
            } else {
                ++next;
            }
            if (length > 1e-4f) body.setYaw(std::atan2(gap.x, gap.y));
            body.setPosition({to.x, at.y, to.y});
        }
        game.frames(1, kRailStep);
        if (eachFrame) eachFrame();
    }
    return won(game);
}

// The plain route markers of a level: triggers with no script of their own that
// do not ride on a body. A routed marker is switched off when the truck meets it.
std::vector<Object*> routeMarkers(ShippedGame& game, int level) {
    std::vector<Object*> out;
    std::function<void(Object&)> visit = [&](Object& o) {
        auto* collider = o.getComponent<engine::Collider>();
        bool onBody = false;
        for (const Object* p = &o; p; p = p->parent())
            onBody = onBody || p->getComponent<engine::PhysicsBody>();
        bool scripted = false;
        for (const auto& c : o.components()) {
            const std::string_view type = c->typeName();
            scripted = scripted || type == "CheckPointCollect" || type == "FAILEDS" || type == "doorrod";
        }
        if (collider && collider->isTrigger() && !onBody && !scripted) out.push_back(&o);
        for (const auto& child : o.children()) visit(*child);
    };
    visit(game.at("/Level" + std::to_string(level)));
    return out;
}

// Brightness as the eye weighs it: what tells a truck from the grass at a glance.
float luminance(const engine::Colour& c) {
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

TEST(GameplayScene, EveryLevelsTruckStandsOutFromTheGrassAndTheRoads) {
    constexpr float kContrast = 0.25f;
    constexpr int kRoadLayer = 1;  // the draw layer of roads, above the ground
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level);
        ShippedGame game;
        game.openLevel(level);
        game::TruckPlacement* placement = activePlacement(game);
        ASSERT_NE(placement, nullptr);
        const auto& truck = placement->placedTruck().getComponent<engine::Shape>()->colour;
        const auto& grass = game.component<engine::Shape>("/Environment/Ground").colour;
        EXPECT_GE(std::abs(luminance(truck) - luminance(grass)), kContrast);
        game.world.forEachActiveObject([&](Object& o) {
            const auto* shape = o.getComponent<engine::Shape>();
            // The asphalt the truck drives on; lines, pads and piers are lighter marks on it.
            if (!shape || shape->layer != kRoadLayer || o.name().find("Road") == std::string::npos) return;
            EXPECT_GE(std::abs(luminance(truck) - luminance(shape->colour)), kContrast) << o.path();
        });
    }
}

TEST(GameplayScene, EveryLevelOpensReadyToDrive) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(level);
        ShippedGame game;
        game.openLevel(level);
        for (int i = 0; i < kLevels; ++i) {
            EXPECT_EQ(game.shown("/Level" + std::to_string(i)), i == level) << i;
            EXPECT_EQ(game.shown("/Canvas/Instructions/Instruction" + std::to_string(i)), i == level) << i;
        }
        game::TruckPlacement* placement = activePlacement(game);
        ASSERT_NE(placement, nullptr);
        Object& truck = placement->placedTruck();
        // The first two levels are driven with the garage's choice (the first truck on
        // a fresh store), the others with their own truck.
        EXPECT_EQ(level < 2, &truck == &game.at("/T1")) << truck.path();
        EXPECT_EQ(playerTrucks(game), std::vector<Object*>{&truck});
        EXPECT_EQ(truck.tag(), "Player");
        const glm::vec3 at = truck.transform().position();
        const glm::vec3 start = placement->startPoint->transform().position();
        EXPECT_NEAR(at.x, start.x, 1e-3);
        EXPECT_NEAR(at.z, start.z, 1e-3);
        EXPECT_FALSE(game.view().empty());
        EXPECT_EQ(game.buttons("PAUSEGAME").size(), 1u);
        EXPECT_EQ(game.errors(), std::vector<std::string>{});
    }
}

struct LevelRun {
    int level;
    int cash;  // what its checkpoint chain pays on one run: 10, 20, 30, ...
    // Markers beside the route by design, which a truck keeping to the route never meets.
    std::vector<std::string> besideRoute = {};
};

void PrintTo(const LevelRun& run, std::ostream* os) {
    *os << "level " << run.level;
}

class LevelRoute : public ::testing::TestWithParam<LevelRun> {};

TEST_P(LevelRoute, LeadsThroughTheMissionToTheWinPanel) {
    const LevelRun run = GetParam();
    ShippedGame game;
    game.prefs.setInt(game::kLevelsUnlockedKey, run.level);
    game.openLevel(run.level);
    const std::vector<Object*> markers = routeMarkers(game, run.level);
    ASSERT_FALSE(markers.empty());
    int framesWithoutView = 0;
    const bool finished = driveOnRails(game, 240, [&] { framesWithoutView += game.view().empty() ? 1 : 0; });
    ASSERT_TRUE(finished) << "the win panel never showed";
    EXPECT_FALSE(game.shown("/Canvas/FailPanel"));
    EXPECT_EQ(framesWithoutView, 0);
    EXPECT_EQ(game.prefs.getInt(game::kLevelsUnlockedKey), run.level + 1);
    EXPECT_EQ(game.prefs.getInt(game::kCashKey), run.cash);
    // Every other marker of the level lies on its route: the truck met and used each one.
    for (const Object* m : markers) {
        const bool beside =
            std::find(run.besideRoute.begin(), run.besideRoute.end(), m->path()) != run.besideRoute.end();
        EXPECT_EQ(m->activeSelf(), beside) << m->path() << " (\"" << m->tag() << "\")";
    }
    EXPECT_EQ(game.errors(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, LevelRoute,
    ::testing::Values(LevelRun{0, 60},
                      // The first rod's left lane: a truck overtaking there meets "Barrier1".
                      LevelRun{1, 0, {"/Level1/Barriers/BarrierLeft"}}, LevelRun{2, 0}, LevelRun{3, 30},
                      LevelRun{4, 0}, LevelRun{5, 60}, LevelRun{6, 0}, LevelRun{7, 0}),
    [](const ::testing::TestParamInfo<LevelRun>& info) {
        return "Level" + std::to_string(info.param.level);
    });

TEST(GameplayScene, HarbourGateOpensForTheTruckAndClosesBehindIt) {
    ShippedGame game;
    game.openLevel(7);
    const auto& rod = game.component<engine::Animator>("/Level7/Gate/GateRod");
    Object& truck = game.at("/Level7/HarbourTruck");
    const float gateZ = game.at("/Level7/Gate/GateVolume").transform().position().z;
    float openAsItPassed = 0.0f;
    ASSERT_TRUE(driveOnRails(game, 240, [&] {
        if (std::fabs(truck.transform().position().z - gateZ) < 1.0f) openAsItPassed = rod.progress();
    }));
    EXPECT_FLOAT_EQ(openAsItPassed, 1.0f);
    EXPECT_FLOAT_EQ(rod.progress(), 0.0f) << "the gate stays open behind the truck";
}

TEST(GameplayScene, HarbourCountdownStopsWhenTheFarQuayIsReached) {
    ShippedGame game;
    game.openLevel(7);
    ASSERT_TRUE(driveOnRails(game, 240));
    const auto& clock = game.component<game::timd>("/Level7/FarQuayMarker");
    const float left = clock.timevalue;
    EXPECT_GT(left, 60.0f);
    game.run(5.0);
    EXPECT_EQ(clock.timevalue, left);
    EXPECT_NE(game.component<engine::TextLabel>("/Canvas/Instructions/Instruction7/Timer").text, "00:00");
    EXPECT_FALSE(game.shown("/Canvas/FailPanel"));
}

TEST(GameplayScene, HarbourFailsInTheWaterAndWhenTimeRunsOut) {
    {
        ShippedGame game;
        game.openLevel(7);
        game.run(28.0);  // the boat opening
        const glm::vec3 water = game.at("/Level7/Harbour/WaterWest").transform().position();
        game.component<engine::PhysicsBody>("/Level7/HarbourTruck").setPosition({water.x, 0, water.z});
        game.frames(3);
        EXPECT_TRUE(game.shown("/Canvas/FailPanel"));
    }
    {
        ShippedGame game;
        game.openLevel(7);
        game.component<game::timd>("/Level7/FarQuayMarker").timevalue = 0.5f;
        game.run(1.0);
        EXPECT_TRUE(game.shown("/Canvas/FailPanel"));
        EXPECT_EQ(game.component<engine::TextLabel>("/Canvas/Instructions/Instruction7/Timer").text, "00:00");
    }
}

TEST(GameplayScene, EscortRigRidesOnTheTruckWithoutMeetingIt) {
    ShippedGame game;
    game.openLevel(1);
    game.frames(3);
    Object& rig = game.at("/Level1/EscortRig");
    Object& truck = game.at("/T1");
    ASSERT_TRUE(rig.activeInHierarchy());
    const glm::vec3 r = rig.transform().position(), t = truck.transform().position();
    EXPECT_NEAR(r.x, t.x, 1e-3);
    EXPECT_NEAR(r.z, t.z, 1e-3);
    EXPECT_FALSE(game.world.physics().overlapping(*rig.getComponent<engine::Collider>(),
                                                  *truck.getComponent<engine::Collider>()));
    EXPECT_TRUE(game.shown("/Level1/Squad/Pickup")) << "the truck tag \"Player\" must not board the squad";
}

TEST(GameplayScene, EscortsFirstRodStopsTheTruckInEitherLane) {
    for (const char* lane : {"/Level1/Barriers/BarrierRight", "/Level1/Barriers/BarrierLeft"}) {
        SCOPED_TRACE(lane);
        ShippedGame game;
        game.openLevel(1);
        game.frames(2);
        const glm::vec3 at = game.at(lane).transform().position();
        game.component<engine::PhysicsBody>("/T1").setPosition({at.x, 0, at.z});
        game.frames(3);
        EXPECT_TRUE(game.shown("/Level1/Barriers/Cam1"));
        EXPECT_FALSE(game.at(lane).activeSelf());
        game.run(2.1);
        EXPECT_TRUE(game.component<engine::Animator>("/Level1/Barriers/Rod1").getBool("POLICEROD"));
    }
}

TEST(GameplayScene, TheLastLevelsWinPanelOffersNoNextLevel) {
    ShippedGame game;
    game.openLevel(7);
    game.runState._INSTANCE->Win();
    EXPECT_TRUE(game.buttons("NEXTLEVEL").empty());
    EXPECT_TRUE(game.world.find("/Canvas/WinPanel")->activeInHierarchy());
    // A "NEXTLEVEL" that comes anyway leads to the menu, not past the last level.
    game.runState._INSTANCE->GamePlayFunc("NEXTLEVEL");
    game.frames(1);
    EXPECT_EQ(game.world.scenes().activeIndex(), 1);
    EXPECT_EQ(game.runState.LEVELSELECCION_NO, 7);
}

TEST(GameplayScene, EveryOtherLevelsWinPanelOffersTheNextLevel) {
    ShippedGame game;
    game.openLevel(6);
    game.runState._INSTANCE->Win();
    ASSERT_TRUE(game.press("NEXTLEVEL"));
    game.frames(1);
    EXPECT_EQ(game.runState.LEVELSELECCION_NO, 7);
    EXPECT_EQ(game.world.scenes().activeIndex(), 2);
}

}  // namespace
}  // namespace convoy::testing
