// The mini-map's geometry: the ground turned so the truck's heading points up,
// and the reach that grows with the speed.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "desktop_world.hpp"
#include "driving/driving_camera.hpp"
#include "driving/play_state.hpp"
#include "frontend/mini_map.hpp"
#include "frontend/world_pass.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {
namespace {

TEST(MiniMapProjection, TheHeadingThatPointsUpIsUpAndItsRightIsRight) {
    const glm::vec2 centre{100, 100}, truck{30, -20};
    for (const float heading : {0.0f, 90.0f, -90.0f, 180.0f, 33.0f}) {
        const float yaw = glm::radians(heading);
        const GroundProjection p(centre, truck, 2.0f, yaw);
        // Heading 0 looks along +z, turning +z toward +x: the truck's forward and right on the ground.
        const glm::vec2 forward{std::sin(yaw), std::cos(yaw)}, right{std::cos(yaw), -std::sin(yaw)};
        const glm::vec2 ahead = p.toWindow(truck + forward * 10.0f);
        const glm::vec2 aside = p.toWindow(truck + right * 10.0f);
        EXPECT_NEAR(ahead.x, 100.0f, 1e-3f) << heading;
        EXPECT_NEAR(ahead.y, 80.0f, 1e-3f) << heading;  // up the screen is smaller y
        EXPECT_NEAR(aside.x, 120.0f, 1e-3f) << heading;
        EXPECT_NEAR(aside.y, 100.0f, 1e-3f) << heading;
        for (const glm::vec2 g : {glm::vec2{0, 0}, glm::vec2{-7, 41}, truck}) {
            const glm::vec2 back = p.toGround(p.toWindow(g));
            EXPECT_NEAR(back.x, g.x, 1e-3f) << heading;
            EXPECT_NEAR(back.y, g.y, 1e-3f) << heading;
        }
    }
    // Unturned, it is the north-up map it always was.
    const GroundProjection north(centre, truck, 2.0f, 0.0f), plain(centre, truck, 2.0f);
    EXPECT_EQ(north.toWindow({5, 9}), plain.toWindow({5, 9}));
}

TEST(MiniMapSpan, ReachesFurtherTheFasterTheTruckGoesWithinItsBounds) {
    EXPECT_FLOAT_EQ(miniMapSpan(0.0f), kMiniMapSpan);
    EXPECT_FLOAT_EQ(miniMapSpan(-3.0f), miniMapSpan(3.0f));  // reversing is speed too
    EXPECT_LT(miniMapSpan(5.0f), miniMapSpan(10.0f));
    EXPECT_FLOAT_EQ(miniMapSpan(1000.0f), kMiniMapFastSpan);
    EXPECT_GT(kMiniMapFastSpan, kMiniMapSpan * 2.0f);  // off the road at speed, the road stays on it
}

// The map turns with the truck unless the player asked for north up; while a level is played
// it shows the play state's truck and objective, whatever the camera follows, and only while the
// driving readouts are up.
TEST(MiniMapView, TurnsWithTheTruckOrKeepsNorthUpAndShowsThePlayStatesObjective) {
    testing::DesktopWorld d;
    engine::Object& truck = d.truck->object();
    truck.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3{0, 1, 0}));
    d.camera->object().addComponent<driving::DrivingCamera>().target = truck;
    auto view = miniMapView(d.world);
    ASSERT_TRUE(view.has_value());
    EXPECT_NEAR(view->upYaw, glm::radians(90.0f), 1e-4f);

    platform::MemoryPreferenceStore store;
    platform::Settings settings(store);
    d.world.services().provide<platform::Settings>(settings);
    settings.setMiniMapNorthUp(true);
    EXPECT_FLOAT_EQ(miniMapView(d.world)->upYaw, 0.0f);
    EXPECT_EQ(store.getInt("settings.minimap.northup"), 1);

    driving::PlayState play;
    d.world.services().provide<driving::PlayState>(play);
    play.live = true;
    EXPECT_FALSE(miniMapView(d.world).has_value()) << "no truck in the play state, no map";
    play.truck = &truck;
    EXPECT_FALSE(miniMapView(d.world).has_value()) << "readouts put away (paused, won or failed): no map";
    play.readoutsShown = true;
    play.objective = driving::PlayObjective{};
    play.objective->at = {7, 0, 40};
    play.routeAhead = {{0, 0}, {0, 40}, {7, 40}};
    view = miniMapView(d.world);
    ASSERT_TRUE(view.has_value());
    ASSERT_TRUE(view->objective.has_value());
    EXPECT_EQ(*view->objective, glm::vec2(7, 40));
    EXPECT_EQ(view->routeAhead.size(), 3u);
    play.objective.reset();
    EXPECT_FALSE(miniMapView(d.world)->objective.has_value()) << "won: nothing to point at";
}

}  // namespace
}  // namespace convoy::frontend
