// The view follows its camera and eases to a new one, so a cut scene's camera
// switch reads as a move.

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "driving/driving_camera.hpp"
#include "engine/collider.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "frontend/camera_view.hpp"
#include "support/game_world.hpp"

namespace convoy::frontend {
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

// A level opening or a restart loads a scene: its first shot is its own camera's, not a sweep
// from where the old scene's camera stood. A switch within the new scene still eases.
TEST_F(CameraViewTest, ASceneLoadCutsToTheNewScenesCameraAndLaterSwitchesStillEase) {
    g.world.scenes().setBuildList({{"menu", ""}, {"level", ""}});
    g.world.scenes().setBuilder([](engine::World& w, const engine::SceneInfo& info) {
        std::vector<std::unique_ptr<engine::Object>> roots;
        auto o = std::make_unique<engine::Object>(w, info.name + "Camera");
        o->transform().localPosition = info.name == "menu" ? glm::vec3{0, 30, 0} : glm::vec3{200, 30, 50};
        o->addComponent<engine::Camera>().viewHeight = 40;
        roots.push_back(std::move(o));
        return roots;
    });
    ASSERT_TRUE(g.world.scenes().loadNow(0));
    g.world.tick(0.016);
    view.update(g.world, 0.016);
    EXPECT_EQ(view.frame(), (ViewFrame{{0, 0}, 40}));

    g.world.scenes().loadScene(1);
    g.world.tick(0.016);
    ASSERT_EQ(g.world.scenes().activeName(), "level");
    view.update(g.world, 0.016);
    EXPECT_FALSE(view.blending());
    EXPECT_EQ(view.frame(), (ViewFrame{{200, 50}, 40}));
    EXPECT_EQ(view.pose().eye, glm::vec3(200, 30, 50));

    camera("CutScene", {260, 80, 50}, 40, 1);
    view.update(g.world, 0.1);
    EXPECT_TRUE(view.blending());
    EXPECT_GT(view.frame().centre.x, 200.0f);
    EXPECT_LT(view.frame().centre.x, 260.0f);
}

// --- The 3D view ----------------------------------------------------------------------------------

TEST_F(CameraViewTest, TheThreeDViewIsTheCamerasPoseAndEasesLikeTheMap) {
    engine::Camera& drive = camera("Drive", {0, 30, 0}, 40);
    const ViewPose down = ViewPose::lookingAt({0, 30, 0}, {0, 0, 10}, 55);
    drive.object().transform().localRotation = down.orientation;
    drive.fov = 40.0f;
    view.update(g.world, 0.016);
    EXPECT_EQ(view.pose().eye, glm::vec3(0, 30, 0));
    EXPECT_FLOAT_EQ(view.pose().fov, 40.0f);
    EXPECT_LT(glm::length(view.pose().forward() - down.forward()), 1e-5f);

    engine::Camera& heli = camera("Heli", {60, 80, 30}, 100, 1);
    heli.object().transform().localRotation = ViewPose::lookingAt({60, 80, 30}, {0, 0, 0}, 55).orientation;
    view.update(g.world, CameraView::kBlendSeconds / 2);
    // Halfway in time is halfway in place: smoothstep is symmetric.
    EXPECT_LT(glm::length(view.pose().eye - glm::vec3(30, 55, 15)), 1e-3f);
    EXPECT_FLOAT_EQ(view.pose().fov, (40.0f + 55.0f) / 2);
    view.update(g.world, CameraView::kBlendSeconds / 2);
    EXPECT_EQ(view.pose().eye, glm::vec3(60, 80, 30));
    EXPECT_FALSE(view.chasing());
}

TEST_F(CameraViewTest, ADrivingCameraIsShownAsAChaseViewBehindAndAboveItsTarget) {
    engine::Object& truck = g.world.createObject("Truck");
    truck.transform().localPosition = {10, 0, 20};
    engine::Camera& drive = camera("DriveCam", {10, 30, 20}, 40);
    auto& follow = drive.object().addComponent<driving::DrivingCamera>();
    follow.target = truck;
    view.update(g.world, 0.0);
    ASSERT_TRUE(view.chasing());
    const ViewPose& pose = view.pose();
    // Heading +z: behind is -z, above is +y, and it looks ahead over the truck.
    EXPECT_NEAR(pose.eye.x, 10.0f, 1e-4f);
    EXPECT_LT(pose.eye.z, 20.0f - 5.0f);
    EXPECT_GT(pose.eye.y, 2.0f);
    EXPECT_GT(pose.forward().z, 0.8f);
    EXPECT_LT(pose.forward().y, 0.0f);
    // The camera object itself is left where the game put it.
    EXPECT_EQ(drive.object().transform().position(), glm::vec3(10, 30, 20));

    // Driving on at 20 m/s: it trails the truck smoothly (no jump in one frame) and settles further back.
    const float atRest = 20.0f - pose.eye.z;
    float lastEye = pose.eye.z;
    for (int i = 0; i < 180; ++i) {
        truck.transform().localPosition.z += 20.0f / 60.0f;
        view.update(g.world, 1.0 / 60.0);
        EXPECT_LT(view.pose().eye.z - lastEye, 20.0f / 60.0f * 2.0f) << "frame " << i;
        lastEye = view.pose().eye.z;
    }
    // Pulled back by its speed, and trailing its aim by the distance its easing takes to close.
    const float lag = 20.0f * ChaseView::kFollowSeconds;
    EXPECT_NEAR(view.pose().eye.z,
                truck.transform().position().z - atRest - 20.0f * ChaseView::kPullBack - lag, 1.5f);
    EXPECT_NEAR(view.pose().forward().x, 0.0f, 1e-3f);

    // Turned to face +x, the view swings round behind it.
    truck.transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    for (int i = 0; i < 120; ++i) view.update(g.world, 1.0 / 60.0);
    EXPECT_LT(view.pose().eye.x, truck.transform().position().x - 5.0f);
    EXPECT_GT(view.pose().forward().x, 0.8f);
}

TEST_F(CameraViewTest, AChaseViewJumpsWithATeleportedTruckInsteadOfFlyingAcross) {
    engine::Object& truck = g.world.createObject("Truck");
    engine::Camera& drive = camera("DriveCam", {0, 30, 0}, 40);
    drive.object().addComponent<driving::DrivingCamera>().target = truck;
    view.update(g.world, 0.0);
    truck.transform().localPosition = {0, 0, 500};  // put back at a checkpoint far away
    view.update(g.world, 1.0 / 60.0);
    EXPECT_GT(view.pose().eye.z, 480.0f);
}

TEST_F(CameraViewTest, ABlendBetweenCamerasNeverPutsTheEyeInsideAWall) {
    engine::Object& wall = g.world.createObject("Wall");
    wall.addComponent<engine::BoxCollider>().size = {80.0f, 3.0f, 6.0f};
    g.world.tick(1.0 / 60.0);
    engine::Camera& a = camera("A", {0, 10, -20}, 40);
    a.object().transform().localRotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
    view.update(g.world, 0.016);
    camera("B", {0, 10, 20}, 40, 1);
    int inside = 0, crossed = 0;
    for (double t = 0; t < CameraView::kBlendSeconds + 0.1; t += 1.0 / 60.0) {
        view.update(g.world, 1.0 / 60.0);
        const glm::vec3 eye = view.pose().eye;
        if (g.world.physics().staticSolidAt({eye.x, eye.z})) ++inside;
        if (eye.z > 0.0f) ++crossed;
    }
    EXPECT_EQ(inside, 0);
    EXPECT_GT(crossed, 0);
    EXPECT_FALSE(view.blending());
    EXPECT_NEAR(view.pose().eye.z, 20.0f, 1e-4f);
}

// A truck heading +z with a wall across its back: the eye must stay on the truck's side of it.
class ChaseClearance : public ::testing::Test {
protected:
    ChaseClearance() {
        truck.transform().localPosition = {0, 0, 0};
        truck.addComponent<engine::PhysicsBody>().mass = 6000.0f;
        truck.addComponent<engine::BoxCollider>().size = {2.4f, 2.0f, 6.0f};
        engine::Object& w = g.world.createObject("Wall");
        w.transform().localPosition = {0, 0, -wallAt};
        w.addComponent<engine::BoxCollider>().size = {80.0f, 3.0f, 1.0f};
        wall = &w;
        g.world.tick(1.0 / 60.0);  // the physics builds its shapes
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) chase.update(truck, 55.0f, 1.0 / 60.0, &g.world.physics());
    }
    float behind() const { return -chase.pose().eye.z; }

    static constexpr float wallAt = 5.0f;  // its near face at 4.5 behind the truck's centre
    testing::GameWorld g;
    engine::Object& truck = g.world.createObject("Truck");
    engine::Object* wall = nullptr;
    ChaseView chase;
};

TEST_F(ChaseClearance, AWallBehindTheTruckPullsTheEyeInAndUpThenItEasesBack) {
    ChaseView open;
    open.update(truck, 55.0f, 0.0);
    ASSERT_GT(-open.pose().eye.z, wallAt + 1.0f) << "the chase stands further back than the wall";

    chase.update(truck, 55.0f, 0.0, &g.world.physics());
    frames(30);
    // On the truck's side of the wall, its margin kept, and higher to look down over the truck.
    EXPECT_LE(behind(), wallAt - 0.5f - ChaseView::kWallMargin + 1e-3f);
    EXPECT_GT(behind(), 1.0f);
    EXPECT_EQ(g.world.physics().staticSolidAt({chase.pose().eye.x, chase.pose().eye.z}), nullptr);
    EXPECT_FALSE(g.world.physics().rayCastStatic({0, 0}, {chase.pose().eye.x, chase.pose().eye.z}));
    EXPECT_GT(chase.pose().eye.y, open.pose().eye.y + 1.0f);
    // Still looking at the truck from behind.
    EXPECT_GT(chase.pose().forward().z, 0.3f);
    EXPECT_LT(chase.clearance(), 0.5f);

    // The wall goes: the eye eases back out rather than jumping.
    wall->setActive(false);
    g.world.tick(1.0 / 60.0);
    const float in = behind();
    frames(6);
    EXPECT_GT(behind(), in + 0.05f);
    EXPECT_LT(behind(), -open.pose().eye.z - 1.0f);
    frames(240);
    EXPECT_NEAR(behind(), -open.pose().eye.z, 0.05f);
    EXPECT_NEAR(chase.pose().eye.y, open.pose().eye.y, 0.05f);
    EXPECT_NEAR(chase.clearance(), 1.0f, 1e-3f);
}

TEST_F(ChaseClearance, TurningTowardTheWallNeverPutsTheEyeInIt) {
    chase.update(truck, 55.0f, 0.0, &g.world.physics());
    // The truck swings round on the spot and drives along the wall: the easing eye must never cross it.
    for (int i = 0; i < 360; ++i) {
        const float yaw = glm::radians(static_cast<float>(i));
        truck.transform().localRotation = glm::angleAxis(yaw, glm::vec3(0, 1, 0));
        truck.transform().localPosition.x += 0.03f;  // staying within the wall's length
        frames(1);
        const glm::vec3 eye = chase.pose().eye;
        ASSERT_GT(eye.z, -wallAt + 0.5f) << "degree " << i;
        ASSERT_EQ(g.world.physics().staticSolidAt({eye.x, eye.z}), nullptr) << "degree " << i;
    }
}

TEST_F(ChaseClearance, AHitShakesTheViewBrieflyByItsSpeed) {
    wall->setActive(false);
    g.world.tick(1.0 / 60.0);
    chase.update(truck, 55.0f, 0.0, &g.world.physics());
    frames(10);
    EXPECT_EQ(chase.shake(), 0.0f);
    const glm::vec3 still = chase.pose().eye;
    auto* body = truck.getComponent<engine::PhysicsBody>();
    body->noteImpact(5.0f, {0, 0, 3});
    frames(1);
    const float soft = chase.shake();
    EXPECT_GT(soft, 0.0f);
    EXPECT_GT(glm::length(chase.pose().eye - still), 1e-3f);
    frames(static_cast<int>(ChaseView::kShakeSeconds * 60.0f) + 1);
    EXPECT_EQ(chase.shake(), 0.0f);
    EXPECT_NEAR(glm::length(chase.pose().eye - still), 0.0f, 1e-4f);
    body->noteImpact(12.0f, {0, 0, 3});
    frames(1);
    EXPECT_GT(chase.shake(), soft * 2.0f);
    EXPECT_LE(chase.shake(), ChaseView::kShakeCap);
}

}  // namespace
}  // namespace convoy::frontend
