// What a renderer leaves out: the planes of a view, the spheres tested against
// them, and the quality chosen for the GL a frame is drawn with.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/camera_view.hpp"
#include "frontend/frustum.hpp"
#include "frontend/render_quality.hpp"
#include "models/mesh.hpp"

namespace convoy::frontend {
namespace {

struct SphereCase {
    const char* what;
    glm::vec3 centre;
    float radius;
    bool touches;
};

// A view from (0, 2, 0) along +z, 60 degrees high, twice as wide, out to the far plane at 900 m.
TEST(Frustum, KeepsWhatTouchesTheViewAndDropsWhatLiesWhollyOutsideOnePlane) {
    const ViewPose pose = ViewPose::lookingAt({0, 2, 0}, {0, 2, 10}, 60.0f);
    const glm::mat4 viewProjection = pose.projection(2.0f) * pose.viewMatrix();
    const Frustum frustum(viewProjection);
    const SphereCase cases[] = {
        {"straight ahead", {0, 2, 20}, 1.0f, true},
        {"behind the eye", {0, 2, -5}, 1.0f, false},
        {"behind, but big enough to reach past the eye", {0, 2, -5}, 6.0f, true},
        {"far off to the right", {200, 2, 20}, 1.0f, false},
        {"far off to the left", {-200, 2, 20}, 1.0f, false},
        {"high above", {0, 200, 20}, 1.0f, false},
        {"deep below", {0, -200, 20}, 1.0f, false},
        {"past the far plane", {0, 2, 920}, 5.0f, false},
        {"across the far plane", {0, 2, 903}, 5.0f, true},
        {"round the eye, reaching past the near plane", {0, 2, 0}, 0.5f, true},
    };
    for (const SphereCase& c : cases) {
        EXPECT_EQ(frustum.touches({c.centre, c.radius}), c.touches) << c.what;
    }
    // The right edge at 20 m ahead lies at x = 20 * tan(30) * 2 = 23.1: a sphere on either side of it.
    EXPECT_TRUE(frustum.touches({{23.0f, 2.0f, 20.0f}, 0.2f}));
    EXPECT_FALSE(frustum.touches({{24.5f, 2.0f, 20.0f}, 0.2f}));
    EXPECT_TRUE(frustum.touches({{24.5f, 2.0f, 20.0f}, 2.0f}));
}

TEST(Frustum, BoundsFollowTheInstancesMatrixAndItsLargestScale) {
    models::Mesh mesh;
    for (const glm::vec3 p : {glm::vec3{-1, 0, -1}, glm::vec3{1, 2, 1}, glm::vec3{1, 0, -1}})
        mesh.vertices.push_back({p});
    const Bounds local = boundsOf(mesh.vertices);
    EXPECT_EQ(local.centre, glm::vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(local.radius, std::sqrt(3.0f));
    // Moved to (10, 0, 0) and stretched three times along z: the sphere must hold the stretch.
    const glm::mat4 world = glm::scale(glm::translate(glm::mat4(1.0f), {10, 0, 0}), {1, 1, 3});
    const Bounds placed = transformed(local, world);
    EXPECT_EQ(placed.centre, glm::vec3(10, 1, 0));
    EXPECT_FLOAT_EQ(placed.radius, 3.0f * std::sqrt(3.0f));
    for (const auto& v : mesh.vertices) {
        const glm::vec3 p = glm::vec3(world * glm::vec4(v.position, 1.0f));
        EXPECT_LE(glm::length(p - placed.centre), placed.radius + 1e-5f);
    }
    EXPECT_EQ(boundsOf(std::vector<models::Vertex>{}).radius, 0.0f);
}

struct RendererCase {
    std::string_view name;
    bool software;
};

TEST(RenderQuality, ACpuRasteriserDrawsOneSampleAndOneShadowTapAGpuTheFullFrame) {
    const RendererCase cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.7, DRM 3.49)", false},  // LLVM, but a GPU
        {"Mali-G78", false},
        {"Adreno (TM) 650", false},
        {"", false},
    };
    for (const RendererCase& c : cases) {
        EXPECT_EQ(softwareRasteriser(c.name), c.software) << c.name;
        const RenderQuality q = qualityFor(c.name);
        if (c.software) {
            EXPECT_EQ(q, (RenderQuality{.samples = 0, .shadowTaps = 1})) << c.name;
        } else {
            EXPECT_EQ(q, (RenderQuality{.samples = 4, .shadowTaps = 4})) << c.name;
        }
    }
}

}  // namespace
}  // namespace convoy::frontend

namespace convoy::frontend {
namespace {

TEST(RenderQuality, TheSettingPicksTheLevelAndAutoGoesByTheGlAndItsFrameRate) {
    using platform::QualityChoice;
    const RenderQuality gpu = qualityFor("Mali-G78");
    const RenderQuality cpu = qualityFor("Google SwiftShader");
    const RenderQuality low = lowQuality();
    struct Case {
        const char* gl;
        QualityChoice choice;
        bool slow;
        RenderQuality expected;
    };
    const Case cases[] = {
        {"Mali-G78", QualityChoice::Auto, false, gpu},  // a GPU starts with everything it is given
        {"Mali-G78", QualityChoice::Auto, true, low},   // until it cannot keep 30 frames a second
        {"Google SwiftShader", QualityChoice::Auto, false, low},
        {"Mali-G78", QualityChoice::Low, false, low},
        {"Mali-G78", QualityChoice::High, true, gpu},  // the player's high holds however slow
        {"Google SwiftShader", QualityChoice::High, false, cpu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qualityFor(c.gl, c.choice, c.slow), c.expected)
            << c.gl << " choice " << static_cast<int>(c.choice) << (c.slow ? " slow" : "");
    }
    // Low asks less of every part than either high.
    EXPECT_LT(low.shadowMapSize, gpu.shadowMapSize);
    EXPECT_GT(low.smallCasterRadius, 0.0f);
    EXPECT_GT(low.detailDistance, 0.0f);
    EXPECT_LE(low.samples, cpu.samples);
    EXPECT_EQ(low.shadowTaps, 1);
    EXPECT_LT(low.worldScale, 1.0f);
    EXPECT_EQ(gpu.worldScale, 1.0f);
    EXPECT_EQ(cpu.worldScale, 1.0f);
}

// Feeds `seconds` of frames at `fps`.
void play(FrameRateWatch& watch, double fps, double seconds, bool still = false) {
    for (double t = 0.0; t < seconds; t += 1.0 / fps) watch.frame(1.0 / fps, still);
}

TEST(FrameRateWatch, CallsItSlowOnlyAfterThreeWholeSecondsUnderThirtyFrames) {
    struct Case {
        const char* what;
        std::function<void(FrameRateWatch&)> play;
        bool slow;
    };
    const Case cases[] = {
        {"3.5 s at 25 fps", [](FrameRateWatch& w) { play(w, 25, 3.5); }, true},
        {"2.5 s at 25 fps", [](FrameRateWatch& w) { play(w, 25, 2.5); }, false},
        {"a minute at 31 fps", [](FrameRateWatch& w) { play(w, 31, 60); }, false},
        {"slow seconds broken by a fast one",
         [](FrameRateWatch& w) {
             for (int i = 0; i < 5; ++i) {
                 play(w, 20, 2.0);
                 play(w, 60, 1.0);
             }
         },
         false},
        {"a still picture drawn at 4 fps for 10 s", [](FrameRateWatch& w) { play(w, 4, 10, true); }, false},
        {"frames half a second and more apart (loads, the window away)",
         [](FrameRateWatch& w) { play(w, 1.5, 20); }, false},
    };
    for (const Case& c : cases) {
        FrameRateWatch watch;
        c.play(watch);
        EXPECT_EQ(watch.slow(), c.slow) << c.what;
    }
    // Once slow, it stays so: the low level is not given back to a phone that then keeps up.
    FrameRateWatch watch;
    play(watch, 20, 4);
    play(watch, 60, 10);
    EXPECT_TRUE(watch.slow());
}

}  // namespace
}  // namespace convoy::frontend
