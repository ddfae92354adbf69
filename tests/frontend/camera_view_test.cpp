// The view follows its camera and eases to a new one, so a cut scene's camera
// switch reads as a move.

#include <gtest/gtest.h>

#include "frontend/camera_view.hpp"
#include "support/game_world.hpp"

namespace convoy::desktop {
namespace {

class CameraViewTest : public ::testing::Test {
protected:
    engine::Camera& camera(std::string name, glm::vec3 at, float height, int priority = 0) {
        engine::Object& o = g.world.createObject(std::move(name));
        o.transform().localPosition = at;
        auto& c = o.addComponent<engine::Camera>();
        c.viewHeight = height;
        c.priority = priority;
        return c;
    }
    testing::GameWorld g;
    CameraView view;
};

TEST_F(CameraViewTest, FollowsItsCameraExactly) {
    engine::Camera& drive = camera("Drive", {3, 30, 4}, 40);
    view.update(g.world, 0.016);
    EXPECT_EQ(view.frame(), (ViewFrame{{3, 4}, 40}));
    drive.object().transform().localPosition = {10, 30, -2};
    view.update(g.world, 0.016);
    EXPECT_EQ(view.frame(), (ViewFrame{{10, -2}, 40}));
    EXPECT_FALSE(view.blending());
}

TEST_F(CameraViewTest, EasesToANewCameraOverTheBlendTime) {
    camera("Drive", {0, 30, 0}, 40);
    view.update(g.world, 0.016);
    engine::Camera& heli = camera("Heli", {60, 80, 30}, 100, 1);
    const ViewFrame goal{{60, 30}, 100};

    std::vector<ViewFrame> frames;
    const double step = 0.05;
    for (double t = 0; t < CameraView::kBlendSeconds - 1e-9; t += step) {
        view.update(g.world, step);
        frames.push_back(view.frame());
    }
    // Every frame on the way lies between the two views and closer to the new one than the last.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(frames[i].centre.x, 0.0f);
        EXPECT_LT(frames[i].centre.x, goal.centre.x);
        EXPECT_GT(frames[i].height, 40.0f);
        EXPECT_LT(frames[i].height, goal.height);
        if (i > 0) {
            EXPECT_GT(frames[i].centre.x, frames[i - 1].centre.x);
        }
    }
    // It starts gently: the first step covers less than a straight line would.
    EXPECT_LT(frames.front().centre.x, goal.centre.x * step / CameraView::kBlendSeconds);
    EXPECT_EQ(frames.back(), goal);
    EXPECT_FALSE(view.blending());

    // Once there, it follows the new camera exactly.
    heli.object().transform().localPosition = {70, 80, 30};
    view.update(g.world, step);
    EXPECT_EQ(view.frame(), (ViewFrame{{70, 30}, 100}));
}

TEST_F(CameraViewTest, TracksTheNewCameraWhileItMoves) {
    camera("Drive", {0, 30, 0}, 40);
    view.update(g.world, 0.016);
    engine::Camera& heli = camera("Heli", {20, 80, 0}, 40, 1);
    view.update(g.world, 0.3);
    heli.object().transform().localPosition = {100, 80, 0};
    view.update(g.world, 0.3);
    EXPECT_EQ(view.frame().centre, glm::vec2(100, 0));
}

TEST_F(CameraViewTest, ASwitchBackMidwayStartsFromWhereTheViewIs) {
    engine::Camera& drive = camera("Drive", {0, 30, 0}, 40);
    view.update(g.world, 0.016);
    engine::Camera& heli = camera("Heli", {60, 80, 0}, 40, 1);
    view.update(g.world, 0.3);
    const ViewFrame midway = view.frame();
    heli.object().setActive(false);  // the cut scene is skipped
    view.update(g.world, 0.0);
    EXPECT_EQ(view.frame(), midway);  // no jump
    view.update(g.world, CameraView::kBlendSeconds);
    EXPECT_EQ(view.frame(), cameraFrame(drive));
}

TEST_F(CameraViewTest, WithoutACameraTheViewStaysWhereItWas) {
    engine::Camera& drive = camera("Drive", {5, 30, 5}, 40);
    view.update(g.world, 0.016);
    drive.object().setActive(false);
    view.update(g.world, 0.016);
    EXPECT_EQ(view.frame(), (ViewFrame{{5, 5}, 40}));
    // Destroyed and replaced by another: that one is eased to like any new camera.
    drive.object().destroy();
    g.world.tick(0.016);
    camera("Other", {25, 30, 5}, 40);
    view.update(g.world, 0.1);
    EXPECT_TRUE(view.blending());
    EXPECT_LT(view.frame().centre.x, 25.0f);
}

}  // namespace
}  // namespace convoy::desktop
