// The 3D world's passes as the GPU device is asked for them, on the device that
// only records: no GL context, so what is checked is the order of the passes,
// where each draws, the state each draw asks for and the order of the
// see-through things, not the pixels.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "frontend/camera_view.hpp"
#include "frontend/gl/null_device.hpp"
#include "frontend/scene_renderer.hpp"
#include "models/mesh_builder.hpp"

namespace convoy::frontend {
namespace {

constexpr TargetRef kFrame{0xC0FFEEu};  // a framebuffer made outside the device
constexpr GpuRect kArea{40, 30, 320, 180};

class ScenePasses : public ::testing::Test {
protected:
    ScenePasses() { scene = std::make_unique<SceneRenderer>(device, 4, 512); }

    models::MeshId mesh(const std::string& name, float size) {
        return library.get(name, [&] { return models::box(glm::vec3(size), glm::vec4(1.0f)); });
    }
    models::DrawItem at(models::MeshId id, glm::vec3 centre, models::Material material,
                        glm::vec4 tint = glm::vec4(1.0f)) const {
        return {id, glm::translate(glm::mat4(1.0f), centre), tint, material};
    }
    void draw(const models::DrawList& items) {
        SceneView view;
        view.view = pose.viewMatrix();
        view.projection = pose.projection(static_cast<float>(kArea.width) / kArea.height);
        view.eye = pose.eye;
        view.focus = pose.focus();
        device.clearRecord();
        scene->draw(library, items, view, 0.0, kFrame, kArea);
    }
    /// Where the instance a draw drew first stands: read back from the instance data the mesh's
    /// vertex array was last pointed at (each mesh below is drawn once a frame).
    glm::vec3 drawnAt(const NullGpuDevice::Draw& d) const {
        const NullGpuDevice::Attribute& column = device.attributes(d.vertices).at(6);
        const std::vector<std::byte>& bytes = device.bufferBytes(column.buffer);
        float xyz[3];
        std::memcpy(xyz, bytes.data() + column.offset, sizeof xyz);
        return {xyz[0], xyz[1], xyz[2]};
    }

    NullGpuDevice device;
    models::MeshLibrary library;
    ViewPose pose = ViewPose::lookingAt({0, 14, -14}, {0, 0, 0}, 55.0f);
    std::unique_ptr<SceneRenderer> scene;
};

TEST_F(ScenePasses, ShadowThenOpaqueThenSkyThenSeeThroughFarToNear) {
    const models::MeshId block = mesh("block", 1.0f);
    const models::MeshId ground = mesh("ground", 60.0f);
    // Three panes of glass on meshes of their own, listed nearest first, and a see-through glow.
    const models::MeshId near = mesh("near pane", 0.5f);
    const models::MeshId middle = mesh("middle pane", 0.6f);
    const models::MeshId far = mesh("far pane", 0.7f);
    const models::MeshId ring = mesh("ring", 0.8f);
    draw({at(ground, {0, -30.05f, 0}, models::Material::Ground),
          at(block, {2, 0.5f, 0}, models::Material::Solid), at(near, {0, 1, -8}, models::Material::Glass),
          at(middle, {0, 1, 0}, models::Material::Glass),
          at(ring, {-1, 1, 4}, models::Material::Glow, {1, 1, 1, 0.5f}),
          at(far, {1, 1, 8}, models::Material::Glass)});
    EXPECT_TRUE(device.faults().empty()) << device.faults().front();

    const auto& passes = device.passes();
    ASSERT_EQ(passes.size(), 4u);
    for (const auto& p : passes) EXPECT_TRUE(p.ended);

    // The shadow pass: the whole shadow map, its depth cleared, the one texture the lit passes sample.
    const auto& shadow = passes[0];
    ASSERT_NE(shadow.pass.target, kFrame);
    const NullGpuDevice::TargetInfo& map = device.target(shadow.pass.target.name);
    EXPECT_FALSE(map.desc.colour);
    EXPECT_NE(map.depthTexture, 0u);
    EXPECT_EQ(device.textureDesc(map.depthTexture).format, GpuTextureFormat::Depth24);
    EXPECT_EQ(shadow.pass.viewport, (GpuRect{0, 0, 512, 512}));
    EXPECT_TRUE(shadow.pass.clearDepth);
    EXPECT_FALSE(shadow.pass.clearColour);
    ASSERT_EQ(shadow.draws.size(), 1u);  // the block: the ground, glass and glows cast none
    for (const auto& d : shadow.draws) {
        EXPECT_EQ(device.programName(d.program), "the shadow map");
        EXPECT_EQ(d.state.depthTest, GpuDepthTest::Less);
        EXPECT_TRUE(d.state.depthWrite);
        EXPECT_GT(d.state.offsetFactor, 0.0f);  // against shadow acne
    }

    // The others: the caller's target and area, only the first clearing (depth, inside the area).
    for (std::size_t i = 1; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].pass.target, kFrame) << i;
        EXPECT_EQ(passes[i].pass.viewport, kArea) << i;
        EXPECT_EQ(passes[i].pass.scissor, kArea) << i;
        EXPECT_FALSE(passes[i].pass.clearColour) << i;
        EXPECT_EQ(passes[i].pass.clearDepth, i == 1) << i;
    }
    const auto& opaque = passes[1];
    ASSERT_EQ(opaque.draws.size(), 2u);
    for (const auto& d : opaque.draws) {
        EXPECT_EQ(device.programName(d.program), "the lit meshes");
        EXPECT_TRUE(d.state.depthWrite);
        EXPECT_EQ(d.textures[1], map.depthTexture);
    }
    const auto& sky = passes[2];
    ASSERT_EQ(sky.draws.size(), 1u);
    EXPECT_EQ(device.programName(sky.draws[0].program), "the sky");
    EXPECT_EQ(sky.draws[0].count, 3);
    EXPECT_EQ(sky.draws[0].state.depthTest, GpuDepthTest::LessEqual);  // only where depth is still far
    EXPECT_FALSE(sky.draws[0].state.depthWrite);

    // Blending is on in the see-through pass alone.
    for (std::size_t i = 0; i < 3; ++i) {
        for (const auto& d : passes[i].draws) EXPECT_EQ(d.state.blend, GpuBlend::Off) << "pass " << i;
    }
    const auto& blended = passes[3];
    ASSERT_EQ(blended.draws.size(), 4u);
    float last = 1e9f;
    for (const auto& d : blended.draws) {
        EXPECT_EQ(device.programName(d.program), "the lit meshes");
        EXPECT_EQ(d.state.blend, GpuBlend::OverKeepAlpha);
        EXPECT_FALSE(d.state.depthWrite);
        EXPECT_EQ(d.textures[1], map.depthTexture);
        const float distance = glm::distance(drawnAt(d), pose.eye);
        EXPECT_LT(distance, last) << "a nearer see-through thing was laid under a farther one";
        last = distance;
    }
}

TEST_F(ScenePasses, ObjectsAreGivenBackWhenTheShadowMapChangesAndWhenTheRendererGoes) {
    draw({at(mesh("block", 1.0f), {0, 0.5f, 0}, models::Material::Solid)});
    EXPECT_EQ(device.live(GpuKind::Target), 1);
    EXPECT_EQ(device.live(GpuKind::Texture), 1);
    scene->setShadowMapSize(256);
    EXPECT_EQ(device.live(GpuKind::Target), 1);
    EXPECT_EQ(device.live(GpuKind::Texture), 1);
    draw({at(mesh("block", 1.0f), {0, 0.5f, 0}, models::Material::Solid)});
    EXPECT_EQ(device.passes().front().pass.viewport, (GpuRect{0, 0, 256, 256}));
    EXPECT_EQ(device.target(device.passes().front().pass.target.name).desc.width, 256);

    scene.reset();
    for (const GpuKind kind :
         {GpuKind::Buffer, GpuKind::Texture, GpuKind::Program, GpuKind::VertexArray, GpuKind::Target})
        EXPECT_EQ(device.live(kind), 0) << static_cast<int>(kind);
    EXPECT_TRUE(device.faults().empty()) << device.faults().front();
}

}  // namespace
}  // namespace convoy::frontend
