// The 3D world drawn headless through EGL: the scene renderer on meshes of its
// own (so these checks hold whatever the model set draws), and the whole frame
// through a scene's cameras.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "desktop_world.hpp"
#include "driving/driving_camera.hpp"
#include "engine/collider.hpp"
#include "engine/cues.hpp"
#include "frontend/camera_view.hpp"
#include "frontend/canvas.hpp"
#include "frontend/gl/gl.hpp"
#include "frontend/glyph_atlas.hpp"
#include "frontend/headless_gl.hpp"
#include "frontend/mini_map.hpp"
#include "frontend/render_quality.hpp"
#include "frontend/scene_renderer.hpp"
#include "frontend/screenshot.hpp"
#include "models/mesh_builder.hpp"
#include "models/model_set.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {
namespace {

struct Rgb {
    int r, g, b;
    int brightness() const { return r + g + b; }
};

Rgb rgbAt(const Image& image, int x, int y) {
    const std::uint32_t p = image.pixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

// Draws a draw list of its own into a framebuffer of its own, and reads it back.
class SceneRendererTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 180;

    SceneRendererTest() {
        HeadlessGl::shared();
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(2, buffers_);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, buffers_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kWidth, kHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers_[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers_[1]);
        box_ = library.get("box", [] { return models::box(glm::vec3(1.0f), glm::vec4(1.0f)); });
        scene_ = std::make_unique<SceneRenderer>();
    }
    ~SceneRendererTest() override {
        HeadlessGl::shared();
        scene_.reset();
        glDeleteFramebuffers(1, &fbo_);
        glDeleteRenderbuffers(2, buffers_);
    }

    models::DrawItem block(glm::vec3 centre, glm::vec3 size, glm::vec4 colour,
                           models::Material material = models::Material::Solid) const {
        return {box_, glm::scale(glm::translate(glm::mat4(1.0f), centre), size), colour, material};
    }
    models::DrawItem ground() const {
        return block({0, -0.05f, 0}, {200, 0.1f, 200}, {0.5f, 0.5f, 0.5f, 1}, models::Material::Ground);
    }

    Image draw(const models::DrawList& items, double seconds = 0.0) {
        HeadlessGl::shared();
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        scene_->draw(library, items, view(), seconds, TargetRef{fbo_}, {0, 0, kWidth, kHeight});
        Image image{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        // Rows from the top, as Image has them.
        Image flipped = image;
        for (int y = 0; y < kHeight; ++y) {
            std::copy_n(image.rgba.begin() + (kHeight - 1 - y) * kWidth * 4, kWidth * 4,
                        flipped.rgba.begin() + y * kWidth * 4);
        }
        return flipped;
    }

    SceneView view() const {
        SceneView v;
        v.view = pose.viewMatrix();
        v.projection = pose.projection(static_cast<float>(kWidth) / kHeight);
        v.eye = pose.eye;
        v.focus = pose.focus();
        return v;
    }
    /// Where a world point lands in the image.
    glm::vec2 project(glm::vec3 p) const {
        const glm::vec4 clip =
            pose.projection(static_cast<float>(kWidth) / kHeight) * pose.viewMatrix() * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x * 0.5f + 0.5f) * kWidth, (0.5f - ndc.y * 0.5f) * kHeight};
    }
    Rgb at(const Image& image, glm::vec3 world) const {
        const glm::vec2 p = project(world);
        return rgbAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
    }

    models::MeshLibrary library;
    ViewPose pose = ViewPose::lookingAt({0, 14, -14}, {0, 0, 0}, 55.0f);
    std::unique_ptr<SceneRenderer> scene_;

private:
    GLuint fbo_ = 0, buffers_[2] = {0, 0};
    models::MeshId box_ = 0;
};

TEST_F(SceneRendererTest, DrawsTheSkyAboveTheHorizonAndTheLitGroundBelow) {
    pose = ViewPose::lookingAt({0, 3, -20}, {0, 3, 0}, 55.0f);  // level: the horizon across the middle
    const Image image = draw({ground()});
    std::set<std::uint32_t> colours;
    for (int y = 0; y < kHeight; y += 5) {
        for (int x = 0; x < kWidth; x += 5) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 10u);
    const Rgb sky = rgbAt(image, kWidth / 2, 5), groundNear = rgbAt(image, kWidth / 2, kHeight - 5);
    EXPECT_GT(sky.b, sky.r);                               // blue above
    EXPECT_LT(std::abs(groundNear.r - groundNear.b), 40);  // the grey ground below, not the sky
    EXPECT_NE(image.pixel(kWidth / 2, 5), image.pixel(kWidth / 2, kHeight - 5));
}

TEST_F(SceneRendererTest, ANearerObjectHidesOneBehindItWhateverTheDrawOrder) {
    pose = ViewPose::lookingAt({0, 1, -12}, {0, 1, 0}, 55.0f);
    const auto nearRed = block({0, 1, 0}, {3, 2, 1}, {0.9f, 0.05f, 0.05f, 1});
    auto farGreen = block({0, 1, 6}, {2, 1.5f, 1}, {0.05f, 0.9f, 0.05f, 1});
    const auto greenPixels = [](const Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const Rgb c = rgbAt(image, x, y);
                if (c.g > 2 * c.r + 30 && c.g > 2 * c.b + 30) ++n;
            }
        }
        return n;
    };
    EXPECT_EQ(greenPixels(draw({ground(), nearRed, farGreen})), 0);
    EXPECT_EQ(greenPixels(draw({farGreen, nearRed, ground()})), 0);
    const Rgb red = at(draw({farGreen, nearRed, ground()}), {0, 1, -0.5f});
    EXPECT_GT(red.r, 2 * red.g);
    // Moved out from behind it, the far one shows.
    farGreen.world = glm::scale(glm::translate(glm::mat4(1.0f), {5, 1, 6}), {2, 1.5f, 1});
    EXPECT_GT(greenPixels(draw({ground(), nearRed, farGreen})), 100);
}

TEST_F(SceneRendererTest, LookingNorthEastIsOnTheRightAndUpIsUp) {
    // As on the map: +x to the right of a view along +z, +y at the top.
    pose = ViewPose::lookingAt({0, 2, -15}, {0, 2, 0}, 55.0f);
    const Image image = draw({ground(), block({5, 4, 0}, {2, 2, 2}, {0.9f, 0.05f, 0.05f, 1})});
    int right = 0, left = 0, top = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = rgbAt(image, x, y);
            if (c.r <= 2 * c.g + 30) continue;
            (x > kWidth / 2 ? right : left) += 1;
            top += y < kHeight / 2 ? 1 : 0;
        }
    }
    EXPECT_GT(right, 100);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, right);  // all of it above the middle: it floats higher than the eye
}

TEST_F(SceneRendererTest, ASceneCameraTurnedByPitchAndYawLooksDownThatWay) {
    // A camera turned [30, 90, 0] as a scene file gives it: 30 degrees down, facing +x (east), so the
    // south (-z) is on the right of the picture.
    testing::GameWorld g;
    engine::Object& o = g.world.createObject("Cam");
    o.transform().localPosition = {0, 6, 0};
    o.transform().rotateLocalEuler({30, 90, 0});
    pose = cameraPose(o.addComponent<engine::Camera>());
    EXPECT_LT(glm::length(pose.forward() - glm::vec3(std::cos(glm::radians(30.0f)), -0.5f, 0)), 1e-4f);
    const glm::vec3 ahead{6 / std::tan(glm::radians(30.0f)), 0,
                          0};  // where the middle of the view meets the ground
    const glm::vec2 middle = project(ahead);
    EXPECT_NEAR(middle.x, kWidth / 2.0f, 1.0f);
    EXPECT_NEAR(middle.y, kHeight / 2.0f, 1.0f);
    EXPECT_GT(project(ahead + glm::vec3(0, 0, -3)).x, kWidth / 2.0f + 10);  // south: right
    EXPECT_LT(project(ahead + glm::vec3(0, 0, 3)).x, kWidth / 2.0f - 10);   // north: left
    const Image image =
        draw({ground(), block(ahead + glm::vec3(0, 0.5f, -3), {1, 1, 1}, {0.9f, 0.05f, 0.05f, 1})});
    const Rgb red = at(image, ahead + glm::vec3(0, 1.0f, -3));
    EXPECT_GT(red.r, 2 * red.g);
}

struct ShadowCase {
    const char* name;
    models::Material material;
    bool casts;
};

class Shadows : public SceneRendererTest, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(Shadows, OnlySolidsDarkenTheGroundOnTheirFarSideFromTheSun) {
    const ShadowCase c = GetParam();
    const Image bare = draw({ground()});
    const Image withBlock = draw({ground(), block({0, 1, 0}, {2, 2, 2}, {0.8f, 0.8f, 0.8f, 1}, c.material)});
    // The sun comes from +x +z high up: the shadow falls toward -x -z beside the block.
    const glm::vec3 shaded{-1.7f, 0.0f, -1.5f}, lit{2.5f, 0.0f, 2.5f};
    const int before = at(bare, shaded).brightness(), after = at(withBlock, shaded).brightness();
    if (c.casts) {
        EXPECT_LT(after, before * 3 / 4) << before << " -> " << after;
    } else {
        EXPECT_NEAR(after, before, 6);
    }
    EXPECT_NEAR(at(withBlock, lit).brightness(), at(bare, lit).brightness(), 6);  // the lit side untouched
}

INSTANTIATE_TEST_SUITE_P(Materials, Shadows,
                         ::testing::Values(ShadowCase{"Solid", models::Material::Solid, true},
                                           ShadowCase{"Ground", models::Material::Ground, false},
                                           ShadowCase{"Glow", models::Material::Glow, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneRendererTest, GlowIgnoresTheSunAndWaterMovesWithTime) {
    // A glowing block is as bright on its shaded side as on its lit one.
    const auto glow = block({0, 1, 0}, {2, 2, 2}, {0.9f, 0.6f, 0.1f, 1}, models::Material::Glow);
    const Image image = draw({ground(), glow});
    const Rgb top = at(image, {0, 2, 0}), side = at(image, {0, 1, -1});
    EXPECT_NEAR(top.brightness(), side.brightness(), 6);

    const auto water =
        block({0, -0.05f, 0}, {200, 0.1f, 200}, {0.1f, 0.3f, 0.5f, 1}, models::Material::Water);
    const Image now = draw({water}, 10.0);
    EXPECT_EQ(now.rgba, draw({water}, 10.0).rgba);  // the waves are the clock's, nothing else's
    const Image later = draw({water}, 11.5);
    int moved = 0;
    for (int y = kHeight / 2; y < kHeight; y += 3) {
        for (int x = 0; x < kWidth; x += 3) moved += now.pixel(x, y) != later.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(moved, 300);
    // A block of the same colour in the Solid material does not ripple.
    const auto still = block({0, -0.05f, 0}, {200, 0.1f, 200}, {0.1f, 0.3f, 0.5f, 1});
    EXPECT_EQ(draw({still}, 10.0).rgba, draw({still}, 11.5).rgba);
}

// The harbour's water lies a few centimetres over the level's ground. Its swell must never take
// it under the ground: where the troughs of the two waves met, the grass showed through the water
// in a grid of lens-shaped holes.
TEST_F(SceneRendererTest, TheGroundNeverShowsThroughTheWaterAsItSwells) {
    const models::ModelForm form = models::buildModel({"water", {60, 0.05f, 60}, {0.05f, 0.2f, 0.5f, 1}, 0});
    ASSERT_EQ(form.parts.size(), 1u);
    const models::MeshId sea = library.get("test-water", [&] { return form.parts[0].mesh; });
    const auto redGround =
        block({0, -0.05f, 0}, {200, 0.1f, 200}, {0.8f, 0.05f, 0.05f, 1}, models::Material::Ground);
    const models::DrawItem water{sea, glm::mat4(1.0f), glm::vec4(1.0f), models::Material::Water};
    for (const glm::vec3 eye : {glm::vec3{0, 14, -14}, glm::vec3{0, 2.5f, -28}, glm::vec3{0, 40, -1}}) {
        pose = ViewPose::lookingAt(eye, {0, 0, 0}, 55.0f);
        for (double t = 0.0; t < 12.0; t += 0.7) {
            const Image image = draw({redGround, water}, t);
            const Rgb middle = at(image, {0, 0, 0});
            ASSERT_GT(middle.b, middle.r) << "the view does not look at the water";
            // The ground beyond the water's edge is red; inside it, nothing may be.
            int inside = 0;
            for (float z = -25; z <= 25; z += 1.0f) {
                for (float x = -25; x <= 25; x += 1.0f) {
                    const glm::vec2 p = project({x, 0.04f, z});
                    if (p.x < 0 || p.y < 0 || p.x >= kWidth || p.y >= kHeight) continue;
                    const Rgb c = rgbAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
                    if (c.r > c.b + 60 && c.r > c.g + 60) ++inside;
                }
            }
            EXPECT_EQ(inside, 0) << "eye (" << eye.x << ", " << eye.y << ", " << eye.z << ") at " << t
                                 << " s";
        }
    }
}

TEST_F(SceneRendererTest, RepeatedMeshesGoOutAsOneInstancedCallPerMaterial) {
    models::DrawList items{ground()};
    for (int i = 0; i < 50; ++i)
        items.push_back(block({i % 10 * 3.0f - 15, 0.5f, i / 10 * 3.0f}, {1, 1, 1}, {0.5f, 0.4f, 0.3f, 1}));
    items.push_back(block({0, 3, 0}, {1, 1, 1}, {1, 1, 0, 1}, models::Material::Glow));
    draw(items);
    // Ground, the fifty blocks, the glow: three runs whatever their number.
    EXPECT_EQ(scene_->stats().batches, 3);
    EXPECT_EQ(scene_->stats().instances, 52);
    EXPECT_EQ(scene_->uploadedMeshes(), 1u);
    // Sky, three colour runs, one shadow run (only the solids cast).
    EXPECT_EQ(scene_->stats().drawCalls, 5);
}

TEST_F(SceneRendererTest, APassIsHandedOnlyWhatItCanSee) {
    // Level, along +z: one block ahead, one behind the eye, one so far ahead the fog has it.
    pose = ViewPose::lookingAt({0, 2, 0}, {0, 2, 10}, 55.0f);
    const models::DrawItem ahead = block({0, 1, 20}, {2, 2, 2}, {0.8f, 0.2f, 0.2f, 1});
    const Image seen = draw({ground(), ahead, block({0, 1, -30}, {2, 2, 2}, {0.2f, 0.8f, 0.2f, 1}),
                             block({0, 1, 800}, {4, 4, 4}, {0.2f, 0.2f, 0.8f, 1})});
    EXPECT_EQ(scene_->stats().instances, 4);
    EXPECT_EQ(scene_->stats().drawn, 2);  // the ground (the land, however far it reaches) and the block ahead
    // What was left out changes nothing that shows.
    EXPECT_EQ(seen.rgba, draw({ground(), ahead}).rgba);
}

TEST_F(SceneRendererTest, TheLowDetailLeavesOutSmallThingsFarAwayAndShadowsOfSmallThings) {
    // Level, along +z: a figure-sized box near and one far, a tree-sized box near, and a row of
    // tree-sized boxes far off, each in a cell of its own, with a house-sized one beyond them.
    pose = ViewPose::lookingAt({0, 2, 0}, {0, 2, 10}, 55.0f);
    models::DrawList items{ground(), block({0, 0.8f, 10}, {0.5f, 1.6f, 0.5f}, {0.8f, 0.2f, 0.2f, 1}),
                           block({0, 0.8f, 150}, {0.5f, 1.6f, 0.5f}, {0.8f, 0.2f, 0.2f, 1}),
                           block({4, 2, 12}, {3, 4, 3}, {0.2f, 0.8f, 0.2f, 1}),
                           block({0, 5, 200}, {14, 10, 14}, {0.6f, 0.6f, 0.6f, 1})};
    constexpr int kFarTrees = 40;
    for (int i = 0; i < kFarTrees; ++i)
        items.push_back(block({-40.0f + 2.0f * i, 2, 90}, {3, 4, 3}, {0.2f, 0.8f, 0.2f, 1}));
    draw(items);
    const SceneStats high = scene_->stats();
    EXPECT_EQ(high.drawn, static_cast<int>(items.size()));  // everything lies in view, short of the fog

    const RenderQuality low = lowQuality();
    scene_->setDetail(low.smallCasterRadius, low.detailDistance);
    draw(items);
    const SceneStats lowStats = scene_->stats();
    // The far figure goes, about half the far trees; the ground, the near things and the house stay.
    const int farTreesDrawn = lowStats.drawn - 4;
    EXPECT_GT(farTreesDrawn, kFarTrees / 4);
    EXPECT_LT(farTreesDrawn, kFarTrees * 3 / 4);
    // Which trees stay does not change from one frame to the next.
    draw(items);
    EXPECT_EQ(scene_->stats().drawn, lowStats.drawn);
    // The near figure casts no shadow any more; the near tree still does.
    EXPECT_LT(lowStats.casters, high.casters);

    pose = ViewPose::lookingAt({0, 30, 0.01f}, {0, 0, 0}, 40.0f);
    const models::DrawList figure{ground(), block({0, 0.8f, 0}, {0.5f, 1.6f, 0.5f}, {0.8f, 0.8f, 0.8f, 1})};
    draw(figure);
    const int lowCasters = scene_->stats().casters;
    scene_->setDetail(0.0f, 0.0f);
    draw(figure);
    EXPECT_EQ(scene_->stats().casters, lowCasters + 1);  // the figure; the ground casts at both
}

TEST_F(SceneRendererTest, AThingOutOfViewStillCastsItsShadowIntoIt) {
    // Straight down on the origin, a low sun travelling toward -x, and a post off to the +x side
    // which the view does not reach but whose long shadow crosses the ground in view.
    pose = ViewPose::lookingAt({0, 30, 0.01f}, {0, 0, 0}, 40.0f);
    scene_->lighting().sunDirection = glm::normalize(glm::vec3{-2.0f, -1.0f, 0.0f});
    const models::DrawItem post = block({40, 10, 0}, {2, 20, 2}, {0.8f, 0.8f, 0.8f, 1});
    const glm::vec3 shade{10.0f, 0.0f, 0.0f};  // where the sun's ray past the post at 15 m lands
    const Image bare = draw({ground()});
    const Image cast = draw({ground(), post});
    ASSERT_EQ(scene_->stats().drawn, 1) << "the post must lie outside the view for this to show anything";
    EXPECT_EQ(scene_->stats().casters, 1);
    EXPECT_LT(at(cast, shade).brightness(), at(bare, shade).brightness() * 3 / 4);
}

TEST_F(SceneRendererTest, AnOpaqueGlowHidesWhatIsBehindItWhateverTheOrder) {
    // A solid glowing emblem before a see-through glowing ring, the ring listed later: a glow that
    // wrote no depth would let the ring paint over it.
    pose = ViewPose::lookingAt({0, 2, -10}, {0, 2, 0}, 55.0f);
    const models::DrawItem near =
        block({0, 2, 0}, {2, 2, 0.2f}, {0.9f, 0.1f, 0.1f, 1}, models::Material::Glow);
    const models::DrawItem far =
        block({0, 2, 6}, {8, 8, 0.2f}, {0.1f, 0.1f, 0.9f, 0.6f}, models::Material::Glow);
    const Rgb front = at(draw({near, far}), {0, 2, 0});
    EXPECT_GT(front.r, 150);
    EXPECT_LT(front.b, 100);
    EXPECT_EQ(draw({near, far}).rgba, draw({far, near}).rgba);
    // The see-through ring still lets what is behind it show through: a dark wall darkens it.
    const models::DrawItem wall = block({0, 2, 10}, {3, 3, 0.2f}, {0.02f, 0.02f, 0.02f, 1});
    EXPECT_LT(at(draw({far, wall}), {0, 2, 6}).brightness(), at(draw({far}), {0, 2, 6}).brightness() - 60);
}

TEST_F(SceneRendererTest, SeeThroughThingsAreLaidFarToNearWhateverTheListsOrder) {
    // Two see-through panes, a red one near and a blue one far, overlapping: with the far one laid
    // last it would be over the near one, and blue would win where they overlap.
    pose = ViewPose::lookingAt({0, 2, -10}, {0, 2, 0}, 55.0f);
    const models::DrawItem nearRed =
        block({0, 2, 0}, {3, 3, 0.2f}, {0.9f, 0.05f, 0.05f, 0.6f}, models::Material::Glow);
    const models::DrawItem farBlue =
        block({0, 2, 6}, {8, 8, 0.2f}, {0.05f, 0.05f, 0.9f, 0.6f}, models::Material::Glow);
    for (const models::DrawList& list :
         {models::DrawList{nearRed, farBlue}, models::DrawList{farBlue, nearRed}}) {
        const Rgb overlap = at(draw(list), {0, 2, 0});
        EXPECT_GT(overlap.r, overlap.b + 40) << "the near pane is over the far one";
    }
    EXPECT_EQ(draw({nearRed, farBlue}).rgba, draw({farBlue, nearRed}).rgba);
}

// --- The whole frame through the scene's cameras ---------------------------------------------------

class WorldFrameTest : public ::testing::Test {
protected:
    WorldFrameTest() {
        // Looking down at the truck from behind and above, as a cut-scene camera would.
        aim(*d.camera, {0, 14, -16}, {0, 0, 0});
    }
    static void aim(engine::Camera& camera, glm::vec3 eye, glm::vec3 target) {
        camera.object().transform().localPosition = eye;
        camera.object().transform().localRotation = ViewPose::lookingAt(eye, target, camera.fov).orientation;
    }
    Image render(int width = 640, int height = 360) { return d.render(width, height, RenderOptions{}); }

    testing::DesktopWorld d;
};

TEST_F(WorldFrameTest, AStillPictureIsShownAgainWithoutDrawingTheWorldAgain) {
    OffscreenFrame frame(d.overlay, 640, 360);
    const Image first = frame.capture(d.world);
    EXPECT_FALSE(frame.renderer().lastFrame().unchanged);
    const int drawn = frame.renderer().lastFrame().drawCalls;
    // Drawn straight into the frame while it moves; the first still frame keeps the world in its
    // own target (the same picture), and from then on the world is only copied.
    const Image kept = frame.capture(d.world);
    EXPECT_TRUE(frame.renderer().lastFrame().unchanged);
    EXPECT_EQ(kept.rgba, first.rgba);
    const Image again = frame.capture(d.world);
    EXPECT_TRUE(frame.renderer().lastFrame().unchanged);
    EXPECT_LT(frame.renderer().lastFrame().drawCalls, drawn - 3);  // the UI alone
    EXPECT_EQ(again.rgba, first.rgba);
    // Anything that moves is drawn at once: the truck, and the view.
    d.truck->object().transform().localPosition.x += 2.0f;
    const Image moved = frame.capture(d.world);
    EXPECT_FALSE(frame.renderer().lastFrame().unchanged);
    EXPECT_NE(moved.rgba, first.rgba);
    aim(*d.camera, {0, 14, -18}, {0, 0, 0});
    frame.advance(d.world, 1.0);
    EXPECT_NE(frame.capture(d.world).rgba, moved.rgba);
    // A frame of another size is another picture.
    OffscreenFrame wide(d.overlay, 800, 360);
    wide.capture(d.world);
    EXPECT_FALSE(wide.renderer().lastFrame().unchanged);
}

TEST_F(WorldFrameTest, TheTruckIsDrawnWhereTheViewCameraProjectsIt) {
    const Image with = render();
    d.truck->object().setActive(false);
    const Image without = render();
    testing::PixelBox changed;
    for (int y = 0; y < with.height; ++y) {
        for (int x = 0; x < with.width; ++x) {
            if (with.pixel(x, y) == without.pixel(x, y)) continue;
            changed.minX = changed.count ? std::min(changed.minX, x) : x;
            changed.maxX = changed.count ? std::max(changed.maxX, x) : x;
            changed.minY = changed.count ? std::min(changed.minY, y) : y;
            changed.maxY = changed.count ? std::max(changed.maxY, y) : y;
            ++changed.count;
        }
    }
    ASSERT_GT(changed.count, 200);
    const ViewPose pose = cameraPose(*d.camera);
    const glm::vec4 clip = pose.projection(640.0f / 360.0f) * pose.viewMatrix() * glm::vec4(0, 0.2f, 0, 1);
    const glm::vec2 expected{(clip.x / clip.w * 0.5f + 0.5f) * 640, (0.5f - clip.y / clip.w * 0.5f) * 360};
    EXPECT_NEAR(changed.centre().x, expected.x, 12);
    EXPECT_NEAR(changed.centre().y, expected.y, 20);  // its shadow falls to one side: a little slack
}

TEST_F(WorldFrameTest, ACameraSwitchChangesTheViewAndEasesIntoIt) {
    engine::Object& cut = d.world.createObject("CutCam");
    auto& other = cut.addComponent<engine::Camera>();
    other.priority = 5;
    aim(other, {30, 6, 30}, {0, 0, 60});  // somewhere else, looking away
    cut.setActive(false);
    OffscreenFrame frame(d.overlay, 320, 180);
    frame.advance(d.world, 0.0);
    const Image before = frame.capture(d.world);
    cut.setActive(true);
    frame.advance(d.world, 0.2);
    const Image midway = frame.capture(d.world);
    for (int i = 0; i < 60; ++i) frame.advance(d.world, 1.0 / 60);
    const Image after = frame.capture(d.world);
    const auto difference = [](const Image& a, const Image& b) {
        long long total = 0;
        for (std::size_t i = 0; i < a.rgba.size(); ++i) total += std::abs(int(a.rgba[i]) - int(b.rgba[i]));
        return total / static_cast<long long>(a.rgba.size());
    };
    EXPECT_GT(difference(before, after), 10);
    EXPECT_GT(difference(midway, before), 2);  // on its way: neither the old view nor the new
    EXPECT_GT(difference(midway, after), 2);
    EXPECT_EQ(cameraPose(other).eye, frame.renderer().cameraView().pose().eye);
}

TEST_F(WorldFrameTest, WhileDrivingANorthUpMiniMapShowsTheTruckAndTheNextMarker) {
    const auto mapPixels = [](const Image& image, const engine::Colour& colour, glm::vec2 at) {
        return testing::find(image, colour, Rect{at.x - 12, at.y - 12, 24, 24}, 40).count;
    };
    const Letterbox lb(1280, 720);
    const Rect map = lb.toWindow(kMiniMapArea);
    const engine::Colour white{1, 1, 1, 1}, yellow{1.0f, 0.85f, 0.1f, 1};
    // A marker 30 units north of the truck: a see-through disc on a trigger.
    auto& marker = d.shape("Marker", {0.2f, 0.9f, 0.3f, 0.35f}, {6, 1, 6}, 2);
    marker.kind = "circle";
    marker.object().transform().localPosition = {0, 0, 30};
    marker.object().addComponent<engine::BoxCollider>().trigger = true;
    const glm::vec2 markerOnMap = map.centre() - glm::vec2(0, 30 * map.h / kMiniMapSpan);

    // A cut-scene camera: no map.
    const Image cut = d.render(1280, 720, RenderOptions{});
    EXPECT_LT(mapPixels(cut, white, map.centre()), 5);

    d.camera->object().addComponent<driving::DrivingCamera>().target = d.truck->object();
    const Image driving = d.render(1280, 720, RenderOptions{});
    EXPECT_GT(mapPixels(driving, white, map.centre()), 20);  // the truck's arrow in the middle
    EXPECT_GT(mapPixels(driving, yellow, markerOnMap), 20);  // the marker north of it
    // Far away, the marker shows as an arrow on the map's top edge instead.
    marker.object().transform().localPosition = {0, 0, 400};
    const Image far = d.render(1280, 720, RenderOptions{});
    EXPECT_LT(mapPixels(far, yellow, markerOnMap), 5);
    EXPECT_GT(testing::find(far, yellow, Rect{map.x, map.y, map.w, 30}, 40).count, 20);
}

TEST_F(WorldFrameTest, WithColourBlindCuesOnAMarkerShowsItsRolesEmblemAboveIt) {
    platform::MemoryPreferenceStore store;
    platform::Settings settings(store);
    d.world.services().provide<platform::Settings>(settings);
    auto& marker = d.shape("Goal", {0.2f, 0.9f, 0.3f, 0.35f}, {10, 1, 6}, 4);
    marker.cue = "goal";
    marker.object().transform().localPosition = {6, 0, 6};
    // Above the marker, where a truck on it would not reach: the emblem's place, on screen.
    const ViewPose pose = cameraPose(*d.camera);
    const auto onScreen = [&](glm::vec3 p) {
        const glm::vec4 clip = pose.projection(640.0f / 360.0f) * pose.viewMatrix() * glm::vec4(p, 1);
        return glm::vec2{(clip.x / clip.w * 0.5f + 0.5f) * 640, (0.5f - clip.y / clip.w * 0.5f) * 360};
    };
    const glm::vec2 low = onScreen({6, 3.5f, 6}), high = onScreen({6, 9, 6});
    const Rect above{low.x - 25, high.y, 50, low.y - high.y};
    const engine::Colour goal = engine::findCue("goal")->colour;

    const Image off = render();
    settings.setColourBlindCues(true);
    const Image on = render();
    EXPECT_EQ(testing::find(off, goal, above, 24).count, 0);
    const testing::PixelBox emblem = testing::find(on, goal, above, 24);
    EXPECT_GT(emblem.count, 150) << "the emblem's face, in the palette's colour";
    // On the marker's upright, which leans in the picture as it rises.
    EXPECT_GT(emblem.centre().x, std::min(low.x, high.x) - 3);
    EXPECT_LT(emblem.centre().x, std::max(low.x, high.x) + 3);
}

struct UiCase {
    const char* name;
    int width, height;
};

class UiOverTheWorld : public WorldFrameTest, public ::testing::WithParamInterface<UiCase> {};

TEST_P(UiOverTheWorld, PanelsCoverTheWorldInTheirOwnColourAtAnyWindowSize) {
    const UiCase c = GetParam();
    const Image image = d.render(c.width, c.height, RenderOptions{});
    const Letterbox lb(c.width, c.height);
    // The pause button (top right) and the gas pedal (bottom right, beside its arrow) in their own colours.
    const struct {
        const engine::Object* object;
        glm::vec2 offset;  // design pixels from its centre
        engine::Colour colour;
    } probes[] = {{d.pauseButton, {0, 0}, testing::kPauseButtonColour},
                  {&d.gas->object(), {-40, -40}, testing::kGasColour}};
    for (const auto& probe : probes) {
        const glm::vec2 p = lb.toWindow(d.centreOf(*probe.object) + probe.offset);
        EXPECT_EQ(image.pixel(static_cast<int>(p.x), static_cast<int>(p.y)), packOpaque(probe.colour))
            << probe.object->name();
    }
    // The bars stay black.
    if (lb.area().x >= 2) {
        EXPECT_EQ(image.pixel(0, c.height / 2), 0x000000FFu);
    }
    if (lb.area().y >= 2) {
        EXPECT_EQ(image.pixel(c.width / 2, 0), 0x000000FFu);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, UiOverTheWorld,
                         ::testing::Values(UiCase{"Design", 1280, 720}, UiCase{"Square", 700, 700},
                                           UiCase{"Wide", 1600, 500}, UiCase{"Small", 427, 240}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Shaders for phones and browsers --------------------------------------------------------------

TEST(ShaderDialects, EveryShaderBuildsAsGlslEs300Too) {
    HeadlessGl* es = nullptr;
    try {
        es = &HeadlessGl::of(GlApi::Es);
    } catch (const std::runtime_error& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_NE(es->description().find("OpenGL ES"), std::string::npos) << es->description();
    EXPECT_NO_THROW(SceneRenderer{ShaderDialect::Es});
    GlyphAtlas atlas(kDefaultFontPath);
    EXPECT_NO_THROW(Canvas(atlas, ShaderDialect::Es));
    HeadlessGl::shared();
}

TEST(ShaderDialects, TheVersionLineIsPutInFrontOfTheBody) {
    EXPECT_EQ(shaderSource("void main() {}\n", ShaderDialect::Desktop),
              "#version 330 core\nvoid main() {}\n");
    const std::string es = shaderSource("void main() {}\n", ShaderDialect::Es);
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
    // A body that does not build names the program and says why.
    HeadlessGl::shared();
    try {
        GpuProgram broken = GlDevice::shared().createProgram(
            "the broken test", "void main() { gl_Position = vec4(undefinedThing); }", "void main() {}");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("the broken test"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("undefinedThing"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace convoy::frontend
