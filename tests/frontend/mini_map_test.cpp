// The mini-map's geometry: the ground turned so the truck's heading points up,
// and the reach that grows with the speed.

#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "frontend/mini_map.hpp"
#include "frontend/world_pass.hpp"

namespace convoy::desktop {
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

}  // namespace
}  // namespace convoy::desktop
