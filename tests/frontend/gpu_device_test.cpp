// The GPU device's rules, and the 2D canvas's passes checked on the null
// device: what each batch is drawn into, with which clip, state, texture and
// uniforms, and that everything made is given back. No GL context is needed
// for these; the last group runs the GL device itself on the headless context.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "frontend/canvas.hpp"
#include "frontend/gl/gl_device.hpp"
#include "frontend/gl/null_device.hpp"
#include "frontend/glyph_atlas.hpp"
#include "frontend/headless_gl.hpp"

namespace convoy::frontend {
namespace {

std::vector<float> floatsOf(const std::vector<std::byte>& bytes) {
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

// --- Handles ----------------------------------------------------------------------------------------

TEST(GpuHandles, EachObjectIsGivenBackOnceByWhoeverHoldsItLast) {
    NullGpuDevice device;
    {
        GpuBuffer buffer = device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Static);
        GpuTexture texture = device.createTexture({.width = 2, .height = 2});
        GpuProgram program = device.createProgram("p", "", "");
        GpuVertexArray array = device.createVertexArray();
        GpuTarget target = device.createTarget({.width = 8, .height = 8}, "target");
        EXPECT_EQ(device.live(GpuKind::Buffer), 1);
        EXPECT_EQ(device.live(GpuKind::Texture), 1);
        EXPECT_EQ(device.live(GpuKind::Program), 1);
        EXPECT_EQ(device.live(GpuKind::VertexArray), 1);
        EXPECT_EQ(device.live(GpuKind::Target), 1);

        // A move hands the object on: the one moved from frees nothing.
        GpuBuffer moved = std::move(buffer);
        EXPECT_FALSE(buffer);
        EXPECT_TRUE(moved);
        EXPECT_EQ(device.live(GpuKind::Buffer), 1);
        // Moving over a handle frees what it held.
        GpuBuffer other = device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Stream);
        const std::uint32_t otherName = other.name();
        other = std::move(moved);
        EXPECT_NE(other.name(), otherName);
        EXPECT_EQ(device.live(GpuKind::Buffer), 1);
        GpuTarget movedTarget = std::move(target);
        EXPECT_EQ(movedTarget.width(), 8);
        target = std::move(movedTarget);
        EXPECT_EQ(device.live(GpuKind::Target), 1);
        texture.reset();
        EXPECT_EQ(device.live(GpuKind::Texture), 0);
    }
    for (const GpuKind kind :
         {GpuKind::Buffer, GpuKind::Texture, GpuKind::Program, GpuKind::VertexArray, GpuKind::Target})
        EXPECT_EQ(device.live(kind), 0);
    EXPECT_TRUE(device.faults().empty()) << device.faults().front();
}

TEST(GpuHandles, TheNullDeviceReportsWhatAGlWouldLetSlip) {
    NullGpuDevice device;
    GpuProgram program = device.createProgram("p", "", "");
    GpuVertexArray array = device.createVertexArray();
    const GpuBuffer indices = device.createBuffer(GpuBufferKind::Index, GpuBufferUsage::Static);
    const std::uint32_t bytes[3] = {0, 1, 2};
    // An index buffer written before it belongs to an array: GL would write it into whichever was bound.
    device.upload(indices, std::as_bytes(std::span(bytes)));
    ASSERT_EQ(device.faults().size(), 1u);
    EXPECT_NE(device.faults()[0].find("belongs to no vertex array"), std::string::npos);

    // Drawing with something already given back.
    const std::uint32_t gone = array.name();
    array.reset();
    GpuVertexArray stale(device, gone);  // what a kept raw name amounts to
    device.beginPass({.viewport = {0, 0, 4, 4}});
    device.draw({}, {.program = &program, .vertices = &stale, .count = 3});
    device.endPass();
    ASSERT_EQ(device.faults().size(), 2u);
    EXPECT_NE(device.faults()[1].find("already given back"), std::string::npos) << device.faults()[1];
    EXPECT_TRUE(device.passes().back().draws.empty());
}

TEST(GpuPasses, DrawsHappenInsideOnePassAtATime) {
    NullGpuDevice device;
    GpuProgram program = device.createProgram("p", "", "");
    EXPECT_THROW(device.draw({}, {.program = &program, .count = 3}), std::logic_error);
    EXPECT_THROW(device.endPass(), std::logic_error);
    device.beginPass({.viewport = {0, 0, 4, 4}});
    EXPECT_THROW(device.beginPass({.viewport = {0, 0, 4, 4}}), std::logic_error);
    device.draw({}, {.program = &program, .count = 3});
    device.endPass();
    ASSERT_EQ(device.passes().size(), 1u);
    EXPECT_TRUE(device.passes()[0].ended);
    EXPECT_EQ(device.passes()[0].draws.size(), 1u);
}

TEST(GpuTargets, ATargetTheDeviceCannotMakeIsNamedWithItsSize) {
    NullGpuDevice device;
    device.samples = 4;
    try {
        (void)device.createTarget({.width = 64, .height = 32, .samples = 8}, "target for the 3D world");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "cannot make a 64x32 target for the 3D world");
    }
}

// --- The canvas on the null device ------------------------------------------------------------------

class CanvasPasses : public ::testing::Test {
protected:
    NullGpuDevice device;
    GlyphAtlas atlas{device, kDefaultFontPath};
    Canvas canvas{atlas};
    const engine::Colour red{1, 0, 0, 1};
    static constexpr TargetRef kTarget{42};  // a framebuffer made outside the device
};

TEST_F(CanvasPasses, EachBatchIsOnePassIntoTheTargetClippedAsItWasBatched) {
    device.clearRecord();
    canvas.begin(kTarget, 200, 100);
    canvas.fillRect({0, 0, 10, 10}, red);
    const Rect clip{10.4f, 20.0f, 50.0f, 30.0f};
    canvas.clip(&clip);
    canvas.fillRect({15, 25, 10, 10}, red);
    canvas.fillRect({30, 25, 10, 10}, red);
    canvas.clip(nullptr);
    canvas.fillRect({0, 90, 10, 10}, red);
    canvas.flush();
    EXPECT_EQ(canvas.drawCalls(), 3);

    const auto& passes = device.passes();
    ASSERT_EQ(passes.size(), 3u);
    // GL's scissor counts rows from the bottom: the clip's bottom edge (50) is 50 rows up.
    const std::optional<GpuRect> scissors[] = {std::nullopt, GpuRect{10, 50, 50, 30}, std::nullopt};
    const int triangles[] = {2, 4, 2};
    for (std::size_t i = 0; i < passes.size(); ++i) {
        SCOPED_TRACE(i);
        const NullGpuDevice::Pass& pass = passes[i];
        EXPECT_TRUE(pass.ended);
        EXPECT_EQ(pass.pass.target, kTarget);
        EXPECT_EQ(pass.pass.viewport, (GpuRect{0, 0, 200, 100}));
        EXPECT_EQ(pass.pass.scissor, scissors[i]);
        EXPECT_TRUE(pass.clears.empty());
        ASSERT_EQ(pass.draws.size(), 1u);
        const NullGpuDevice::Draw& draw = pass.draws[0];
        EXPECT_EQ(draw.count, triangles[i] * 3);
        EXPECT_FALSE(draw.indexed);
        // Blended over what is there, never depth-tested: the 2D passes lie over the world.
        EXPECT_EQ(draw.state, (GpuDrawState{.blend = GpuBlend::Over}));
        EXPECT_EQ(draw.textures[0], atlas.texture().name());
        EXPECT_EQ(device.programName(draw.program), "the 2D canvas");
    }
    EXPECT_EQ(device.uniform("the 2D canvas", "uViewport"), (std::vector<float>{200, 100}));
    EXPECT_EQ(device.uniform("the 2D canvas", "uAtlas"), (std::vector<float>{0}));
    EXPECT_TRUE(device.faults().empty()) << device.faults().front();
}

TEST_F(CanvasPasses, ARectGoesOutOnWholePixelsWithTheAtlasWhiteCorner) {
    canvas.begin(kTarget, 200, 100);
    canvas.fillRect({10.4f, 20.6f, 30.0f, 40.0f}, {0.25f, 0.5f, 0.75f, 0.5f});
    canvas.flush();
    ASSERT_EQ(device.passes().size(), 1u);
    const auto& draw = device.passes()[0].draws.at(0);
    // Position, texel and colour, eight floats a vertex, all from one buffer: what was written last is
    // this batch.
    const auto& inputs = device.attributes(draw.vertices);
    ASSERT_EQ(inputs.size(), 3u);
    const std::size_t offsets[] = {0, 8, 16};
    const int components[] = {2, 2, 4};
    for (int location = 0; location < 3; ++location) {
        const NullGpuDevice::Attribute& input = inputs.at(location);
        EXPECT_EQ(input.buffer, inputs.at(0).buffer);
        EXPECT_EQ(input.stride, 32u);
        EXPECT_EQ(input.offset, offsets[location]);
        EXPECT_EQ(input.components, components[location]);
        EXPECT_EQ(input.divisor, 0);
    }
    const std::vector<float> vertices = floatsOf(device.bufferBytes(inputs.at(0).buffer));
    ASSERT_EQ(vertices.size(), 6u * 8u);
    const glm::vec2 white = atlas.whiteUv();
    const float corners[4][2] = {{10, 21}, {40, 21}, {40, 61}, {10, 61}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int v = 0; v < 6; ++v) {
        SCOPED_TRACE(v);
        const float* vertex = &vertices[static_cast<std::size_t>(v) * 8];
        EXPECT_EQ(vertex[0], corners[order[v]][0]);
        EXPECT_EQ(vertex[1], corners[order[v]][1]);
        EXPECT_EQ(vertex[2], white.x);
        EXPECT_EQ(vertex[3], white.y);
        EXPECT_EQ((std::vector<float>(vertex + 4, vertex + 8)),
                  (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
    }
    // The white corner is white in the texture the draw samples.
    const auto& texels = device.texturePixels(atlas.texture().name());
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(GlyphAtlas::kSize) * GlyphAtlas::kSize);
    EXPECT_EQ(texels[static_cast<std::size_t>(white.y * GlyphAtlas::kSize) * GlyphAtlas::kSize +
                     static_cast<std::size_t>(white.x * GlyphAtlas::kSize)],
              255);
}

TEST_F(CanvasPasses, AClearCoversTheWholeTargetWhateverTheClipAndSendsWhatWasBatchedFirst) {
    canvas.begin(kTarget, 200, 100);
    const Rect clip{10, 10, 20, 20};
    canvas.clip(&clip);
    canvas.fillRect({12, 12, 5, 5}, red);
    canvas.clear({0, 0, 0, 1});
    canvas.fillRect({12, 12, 5, 5}, red);
    canvas.flush();
    const auto& passes = device.passes();
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0].draws.size(), 1u);  // the rect batched before the clear, drawn before it
    ASSERT_EQ(passes[1].clears.size(), 1u);
    EXPECT_TRUE(passes[1].draws.empty());
    EXPECT_EQ(passes[1].pass.scissor, std::nullopt);
    EXPECT_EQ(passes[1].clears[0].colour, glm::vec4(0, 0, 0, 1));
    EXPECT_FALSE(passes[1].clears[0].depth);
    // The clip still holds for what comes after the clear.
    EXPECT_EQ(passes[2].pass.scissor, (GpuRect{10, 70, 20, 20}));
}

TEST_F(CanvasPasses, NothingBatchedSendsNothing) {
    const std::size_t before = device.passes().size();
    canvas.begin(kTarget, 200, 100);
    canvas.fillRect({0, 0, 10, 10}, {1, 0, 0, 0});  // invisible
    canvas.clip(nullptr);
    canvas.flush();
    EXPECT_EQ(device.passes().size(), before);
    EXPECT_EQ(canvas.drawCalls(), 0);
}

TEST(CanvasOnTheNullDevice, TheCanvasAndItsAtlasGiveBackEverythingTheyMade) {
    NullGpuDevice device;
    {
        GlyphAtlas atlas(device, kDefaultFontPath);
        Canvas canvas(atlas);
        canvas.begin(TargetRef::window(), 320, 200);
        canvas.text("SETTINGS", {160, 100}, 24, {1, 1, 1, 1});
        canvas.flush();
        EXPECT_GT(device.live(GpuKind::Buffer) + device.live(GpuKind::Texture), 0);
    }
    for (const GpuKind kind :
         {GpuKind::Buffer, GpuKind::Texture, GpuKind::Program, GpuKind::VertexArray, GpuKind::Target})
        EXPECT_EQ(device.live(kind), 0);
    EXPECT_TRUE(device.faults().empty()) << device.faults().front();
}

// --- The GL device on the headless context ----------------------------------------------------------

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            HeadlessGl::shared();
        } catch (const std::runtime_error& e) {
            GTEST_SKIP() << e.what();
        }
    }
    GlDevice& device = GlDevice::shared();

    std::uint32_t pixel(const GpuTarget& target, int x, int y) {
        std::uint8_t rgba[4] = {};
        EXPECT_TRUE(device.readPixels(target.ref(), {x, y, 1, 1}, rgba));
        return std::uint32_t{rgba[0]} << 24 | std::uint32_t{rgba[1]} << 16 | std::uint32_t{rgba[2]} << 8 |
               rgba[3];
    }
};

TEST_F(GlDeviceTest, AScissoredClearStaysInsideTheScissorAndABlitAfterThePassCopiesEverything) {
    GpuTarget target = device.createTarget({.width = 8, .height = 8}, "test target");
    device.beginPass(
        {.target = target.ref(), .viewport = {0, 0, 8, 8}, .clearColour = glm::vec4(0, 0, 1, 1)});
    device.setScissor(GpuRect{2, 2, 2, 2});
    device.clear(glm::vec4(1, 0, 0, 1), true);
    device.endPass();
    EXPECT_EQ(pixel(target, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(target, 3, 3), 0xFF0000FFu);
    EXPECT_EQ(pixel(target, 4, 4), 0x0000FFFFu);
    EXPECT_EQ(pixel(target, 0, 0), 0x0000FFFFu);
    // A blit after the pass copies everything, not only what the pass's scissor let through.
    GpuTarget copy = device.createTarget({.width = 8, .height = 8, .depth = false}, "test copy");
    device.blit(target.ref(), {0, 0, 8, 8}, copy.ref(), {0, 0, 8, 8}, GpuFilter::Nearest);
    EXPECT_EQ(pixel(copy, 0, 0), 0x0000FFFFu);
    EXPECT_EQ(pixel(copy, 2, 2), 0xFF0000FFu);
    EXPECT_TRUE(device.hasDepth(target.ref()));
    EXPECT_FALSE(device.hasDepth(copy.ref()));
}

TEST_F(GlDeviceTest, WritingAnArraysIndicesLeavesTheIndicesOfTheArrayBoundAlone) {
    GpuProgram program =
        device.createProgram("the index test",
                             "layout(location = 0) in vec2 aPosition;\n"
                             "void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }\n",
                             "out vec4 colour;\nvoid main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }\n");
    GpuTarget target = device.createTarget({.width = 8, .height = 8}, "test target");
    // The left half's corners, then the right half's; each array's indices pick one half.
    const float corners[] = {-1, -1, 0, -1, 0, 1, -1, 1, 0, -1, 1, -1, 1, 1, 0, 1};
    const std::uint32_t left[] = {0, 1, 2, 0, 2, 3};
    const std::uint32_t right[] = {4, 5, 6, 4, 6, 7};
    GpuBuffer vertices = device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Static);
    device.upload(vertices, std::as_bytes(std::span(corners)));
    const GpuAttribute position{.location = 0, .buffer = &vertices, .components = 2, .stride = 8};
    GpuBuffer leftIndices = device.createBuffer(GpuBufferKind::Index, GpuBufferUsage::Static);
    GpuBuffer rightIndices = device.createBuffer(GpuBufferKind::Index, GpuBufferUsage::Static);
    GpuVertexArray leftArray = device.createVertexArray();
    GpuVertexArray rightArray = device.createVertexArray();
    device.setAttributes(leftArray, std::span(&position, 1));
    device.setIndexBuffer(leftArray, leftIndices);
    device.upload(leftIndices, std::as_bytes(std::span(left)));
    device.setAttributes(rightArray, std::span(&position, 1));
    device.setIndexBuffer(rightArray, rightIndices);
    device.upload(rightIndices, std::as_bytes(std::span(right)));
    // The right array is bound when the left one's indices are written again.
    device.setAttributes(rightArray, std::span(&position, 1));
    device.upload(leftIndices, std::as_bytes(std::span(left)));

    device.beginPass(
        {.target = target.ref(), .viewport = {0, 0, 8, 8}, .clearColour = glm::vec4(0, 0, 0, 1)});
    device.draw({}, {.program = &program, .vertices = &rightArray, .count = 6, .indexed = true});
    device.endPass();
    EXPECT_EQ(pixel(target, 6, 4), 0x00FF00FFu);
    EXPECT_EQ(pixel(target, 1, 4), 0x000000FFu);
    device.beginPass({.target = target.ref(), .viewport = {0, 0, 8, 8}});
    device.draw({}, {.program = &program, .vertices = &leftArray, .count = 6, .indexed = true});
    device.endPass();
    EXPECT_EQ(pixel(target, 1, 4), 0x00FF00FFu);
}

// What the 3D world asks of a device: a multisampled target resolved by a blit, a depth-only target
// into a shadow texture sampled with a comparison, and instanced draws.

constexpr const char* kPlaced = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aPlace;
void main() { gl_Position = vec4(aCorner + aPlace.xy, aPlace.z, 1.0); }
)";
constexpr const char* kGreen = R"(
out vec4 colour;
void main() { colour = vec4(0.0, 1.0, 0.0, 1.0); }
)";

struct Quads {
    GpuBuffer corners, places;
    GpuVertexArray array;
};

// A quad a quarter of the view wide, the lower-left corner at each place (x, y in clip space, z depth).
Quads quads(GpuDevice& device, std::span<const float> places) {
    const float corners[] = {0, 0, 0.5f, 0, 0.5f, 2, 0, 0, 0.5f, 2, 0, 2};
    Quads q{device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Static),
            device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Stream), device.createVertexArray()};
    device.upload(q.corners, std::as_bytes(std::span(corners)));
    device.upload(q.places, std::as_bytes(places));
    const GpuAttribute inputs[] = {
        {.location = 0, .buffer = &q.corners, .components = 2, .stride = 8},
        {.location = 1, .buffer = &q.places, .components = 3, .stride = 12, .divisor = 1},
    };
    device.setAttributes(q.array, inputs);
    return q;
}

TEST_F(GlDeviceTest, InstancedQuadsEachTakeTheirOwnPlace) {
    GpuProgram program = device.createProgram("the instancing test", kPlaced, kGreen);
    GpuTarget target = device.createTarget({.width = 8, .height = 8}, "test target");
    const float places[] = {-1, -1, 0, 0, -1, 0};  // the first and the third quarter
    const Quads q = quads(device, places);
    device.beginPass(
        {.target = target.ref(), .viewport = {0, 0, 8, 8}, .clearColour = glm::vec4(0, 0, 0, 1)});
    device.draw({}, {.program = &program, .vertices = &q.array, .count = 6, .instances = 2});
    device.endPass();
    const std::uint32_t green = 0x00FF00FFu, black = 0x000000FFu;
    const std::uint32_t columns[] = {green, black, green, black};  // quarters, two pixels each
    for (int quarter = 0; quarter < 4; ++quarter)
        EXPECT_EQ(pixel(target, quarter * 2, 4), columns[quarter]) << quarter;
}

TEST_F(GlDeviceTest, AMultisampledTargetIsResolvedIntoOneOfTheSameSize) {
    const int samples = std::min(4, device.maxSamples());
    if (samples < 2) GTEST_SKIP() << "this GL has no multisampling";
    GpuProgram program = device.createProgram("the resolve test", kPlaced, kGreen);
    GpuTarget target = device.createTarget({.width = 8, .height = 8, .samples = samples}, "test target");
    EXPECT_EQ(target.samples(), samples);
    GpuTarget resolved = device.createTarget({.width = 8, .height = 8, .depth = false}, "test resolve");
    const float places[] = {-1, -1, 0};
    const Quads q = quads(device, places);
    device.beginPass({.target = target.ref(),
                      .viewport = {0, 0, 8, 8},
                      .clearColour = glm::vec4(0, 0, 0, 1),
                      .clearDepth = true});
    device.draw({.depthTest = GpuDepthTest::Less, .depthWrite = true},
                {.program = &program, .vertices = &q.array, .count = 6});
    device.endPass();
    device.blit(target.ref(), {0, 0, 8, 8}, resolved.ref(), {0, 0, 8, 8}, GpuFilter::Nearest);
    EXPECT_EQ(pixel(resolved, 0, 4), 0x00FF00FFu);
    EXPECT_EQ(pixel(resolved, 5, 4), 0x000000FFu);
}

TEST_F(GlDeviceTest, ADepthOnlyTargetFillsAShadowTextureThatIsSampledByComparison) {
    constexpr int kSize = 16;
    GpuTexture shadow = device.createTexture(
        {.width = kSize, .height = kSize, .format = GpuTextureFormat::Depth24, .filter = GpuFilter::Nearest});
    GpuTarget shadowTarget = device.createTarget(
        {.width = kSize, .height = kSize, .colour = false, .depth = false, .depthTexture = &shadow},
        "shadow map");
    EXPECT_TRUE(device.hasDepth(shadowTarget.ref()));
    GpuProgram depthOnly = device.createProgram("the caster", kPlaced, "void main() {}\n");
    // Two quarters at depth 0.5 (clip z 0), drawn nearer than the cleared far plane.
    const float places[] = {-1, -1, 0, -0.5f, -1, 0};
    const Quads casters = quads(device, places);
    device.beginPass({.target = shadowTarget.ref(), .viewport = {0, 0, kSize, kSize}, .clearDepth = true});
    device.draw(
        {.depthTest = GpuDepthTest::Less, .depthWrite = true, .offsetFactor = 1.5f, .offsetUnits = 3.0f},
        {.program = &depthOnly, .vertices = &casters.array, .count = 6, .instances = 2});
    device.endPass();

    // A full-view quad that is lit (white) where 0.75 is no deeper than what the shadow map holds.
    GpuProgram lookup = device.createProgram("the shadow lookup", R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec3 aPlace;
out vec2 vUv;
void main() {
    vec2 p = aCorner * 4.0 + aPlace.xy;
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)",
                                             R"(
in vec2 vUv;
uniform sampler2DShadow uShadow;
out vec4 colour;
void main() { colour = vec4(vec3(texture(uShadow, vec3(vUv, 0.75))), 1.0); }
)");
    device.setUniform(lookup, device.uniformLocation(lookup, "uShadow"), 1);
    const float whole[] = {-1, -1, 0};
    const Quads view = quads(device, whole);
    GpuTarget target = device.createTarget({.width = kSize, .height = kSize}, "test target");
    device.beginPass({.target = target.ref(), .viewport = {0, 0, kSize, kSize}});
    device.bindTexture(1, shadow);
    device.draw({}, {.program = &lookup, .vertices = &view.array, .count = 6});
    device.endPass();
    // The casters cover the left half: shadowed (the 0.75 lies behind them), the right half lit.
    EXPECT_EQ(pixel(target, 2, 8), 0x000000FFu);
    EXPECT_EQ(pixel(target, 6, 8), 0x000000FFu);
    EXPECT_EQ(pixel(target, 10, 8), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(target, 14, 8), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace convoy::frontend
