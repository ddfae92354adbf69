#include "frontend/scene_renderer.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <span>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>

namespace convoy::frontend {

namespace {

// 16 floats of matrix and 4 of tint, 80 bytes in all. buildBatches writes this layout and
// drawBatch splits it into the five vec4 attributes at locations 3 to 7.
constexpr int kFloatsPerInstance = 20;  // the world matrix, then the tint

// Material numbers as the shaders see them; anything the shaders do not know is drawn as Solid.
int materialCode(models::Material m) {
    // Several materials may share code 0, so batches compare these codes and not the enum values:
    // two materials the shaders cannot tell apart can then go out in one call.
    switch (m) {
        case models::Material::Glass:
            return 1;
        case models::Material::Glow:
            return 2;
        case models::Material::Water:
            return 3;
        case models::Material::Ground:
            return 4;
        default:
            return 0;
    }
}

// Only what is drawn as Solid casts. Ground and water still receive shadows, and a newly added
// material casts until materialCode gives it a number of its own.
bool castsShadow(models::Material m) {
    return materialCode(m) == 0;
}
// Glass is always seen through; a glow only where it is translucent. A solid glow (an emblem, a
// lamp) is drawn with the opaque things and writes depth, or a glow behind it that happens to be
// drawn later would paint over it.
bool blended(models::Material m, bool translucent) {
    // Water (3), ground (4) and solid (0) stay opaque whatever their alpha: a glow with tint alpha
    // 0.5 is blended, a solid with the same tint is not.
    const int c = materialCode(m);
    return c == 1 || (c == 2 && translucent);
}

// Both fragment shaders write sRGB-encoded colour; each body is put after this one.
constexpr const char* kToSrgb = R"(
// The sRGB curve within half a step of 8 bits, from three square roots: a software rasteriser
// pays for the exact curve's pow on every pixel.
vec3 toSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c);
    vec3 s2 = sqrt(s1);
    vec3 s3 = sqrt(s2);
    return clamp(0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c, 0.0, 1.0);
}
)";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProjection;
uniform mat4 uLight;
uniform int uMaterial;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec4 vLight;
void main() {
    mat4 world = mat4(aWorld0, aWorld1, aWorld2, aWorld3);
    vec4 p = world * vec4(aPosition, 1.0);
    if (uMaterial == 3) {
        // Swell where the surface has vertices; the ripples themselves are in the normals. The
        // swell only lifts the surface from where it lies: a trough below it would let the
        // ground under the water show through in holes wherever the two waves' troughs meet.
        p.y += 0.06 * (1.0 + sin(p.x * 0.35 + uTime * 1.3)) + 0.05 * (1.0 + sin(p.z * 0.27 - uTime * 1.1));
    }
    vWorld = p.xyz;
    // The world matrix itself turns the normal: exact for turns and uniform scales, and for the
    // per-axis scales of stretched blocks on their faces; an inverse per vertex costs more than the
    // rare slanted face under a stretch is worth.
    vNormal = mat3(world) * aNormal;
    vColour = aColour * aTint;
    vLight = uLight * p;
    gl_Position = uViewProjection * p;
}
)";

// Needs SHADOW_TAPS and toSrgb defined ahead of it. Fog is 1 - exp(-(d/D)^2) with D the fog
// distance: about 63% at D and 98% at 2D. Points outside the shadow map count as sunlit, so
// shadows simply end at its border. The flip of back-face normals relies on the front-face winding
// that draw() sets.
constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec4 vLight;
uniform int uMaterial;
uniform float uTime;
uniform vec3 uEye;
uniform vec3 uSunDirection;
uniform vec3 uSunColour;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColour;
uniform float uFogDistance;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
out vec4 fragColour;

float sunVisible(vec3 n) {
    vec3 s = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    // Slopes facing away from the sun need more bias than faces toward it.
    float bias = 0.0008 + 0.0015 * (1.0 - clamp(dot(n, -uSunDirection), 0.0, 1.0));
#if SHADOW_TAPS == 1
    // One filtered 2x2 compare: an edge a texel wide.
    return texture(uShadowMap, vec3(s.xy, s.z - bias));
#else
    // Four taps half a texel off the centre, each a filtered 2x2 compare: together a smooth 3x3
    // texel footprint, a soft edge for the price of four lookups.
    float lit = 0.0;
    lit += texture(uShadowMap, vec3(s.xy + vec2(-0.5, -0.5) * uShadowTexel, s.z - bias));
    lit += texture(uShadowMap, vec3(s.xy + vec2(0.5, -0.5) * uShadowTexel, s.z - bias));
    lit += texture(uShadowMap, vec3(s.xy + vec2(-0.5, 0.5) * uShadowTexel, s.z - bias));
    lit += texture(uShadowMap, vec3(s.xy + vec2(0.5, 0.5) * uShadowTexel, s.z - bias));
    return lit * 0.25;
#endif
}

// Arithmetic only: a hash through sin costs a software rasteriser a range reduction and a
// polynomial per corner, four corners a call.
float hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), f.x), f.y);
}

void main() {
    vec3 albedo = vColour.rgb;
    float alpha = vColour.a;
    if (uMaterial == 2) {
        // Markers and lights shine by themselves; only the fog reaches them.
        float d = length(vWorld - uEye);
        float fog = 1.0 - exp(-(d / uFogDistance) * (d / uFogDistance));
        fragColour = vec4(toSrgb(mix(albedo, uFogColour, fog)), alpha);
        return;
    }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    if (uMaterial == 3) {
        vec2 q = vWorld.xz;
        float t = uTime;
        vec2 slope = 0.10 * vec2(cos(q.x * 0.9 + t * 1.7), cos(q.y * 0.7 - t * 1.3))
                   + 0.06 * vec2(cos((q.x + q.y) * 1.9 + t * 2.3), cos((q.x - q.y) * 1.6 - t * 2.1));
        n = normalize(vec3(-slope.x, 1.0, -slope.y));
        albedo *= 0.9 + 0.2 * noise(q * 0.15 + vec2(t * 0.05, 0.0));
    } else if (uMaterial == 4) {
        // A little unevenness so wide fields do not read as one flat sheet.
        albedo *= 0.88 + 0.16 * noise(vWorld.xz * 0.18) + 0.06 * noise(vWorld.xz * 1.3);
    }
    float sun = max(dot(n, -uSunDirection), 0.0) * sunVisible(n);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 colour = albedo * (ambient + uSunColour * sun);
    if (uMaterial == 1 || uMaterial == 3) {
        vec3 v = normalize(uEye - vWorld);
        vec3 h = normalize(v - uSunDirection);
        float power = uMaterial == 1 ? 64.0 : 90.0;
        colour += uSunColour * pow(max(dot(n, h), 0.0), power) * (uMaterial == 1 ? 0.8 : 0.6) * sun;
        // Glass and water pick up the sky at grazing angles.
        float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        colour = mix(colour, uFogColour, fresnel * 0.5);
    }
    float d = length(vWorld - uEye);
    float fog = 1.0 - exp(-(d / uFogDistance) * (d / uFogDistance));
    fragColour = vec4(toSrgb(mix(colour, uFogColour, fog)), alpha);
}
)";

// Uses the same attribute locations as the mesh shader, so the same vertex arrays and drawBatch
// serve both passes. It leaves out the water swell, which is harmless because water does not cast.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aWorld0;
layout(location = 4) in vec4 aWorld1;
layout(location = 5) in vec4 aWorld2;
layout(location = 6) in vec4 aWorld3;
uniform mat4 uLight;
void main() {
    gl_Position = uLight * (mat4(aWorld0, aWorld1, aWorld2, aWorld3) * vec4(aPosition, 1.0));
}
)";

// The shadow framebuffer has no colour buffer, so this colour goes nowhere; the pass is run for
// its depth alone.
constexpr const char* kDepthFragment = R"(
out vec4 fragColour;
void main() {
    fragColour = vec4(1.0);
}
)";

// Vertices 0, 1 and 2 land on (-1,-1), (3,-1) and (-1,3), which covers the whole square. With z
// equal to w the depth is exactly 1.0, the cleared value, so the sky passes the depth test only
// under GL_LEQUAL.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle over the whole viewport, from the vertex number alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is carried back to the far plane, and the line from the eye to that point gives the
// direction of view, so uEye must belong to the same camera as the matrix. The 0.55 power brings
// the zenith colour in early: at a height of 0.25 the mix is already about 0.47. Below the horizon
// the darkening is complete at -0.25.
constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDirection;
out vec4 fragColour;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(uHorizon, uZenith, pow(up, 0.55));
    // Below the horizon the haze of the distant ground.
    colour = dir.y < 0.0 ? mix(uHorizon, uHorizon * 0.8, clamp(-dir.y * 4.0, 0.0, 1.0)) : colour;
    // A bright glow around the sun.
    colour += vec3(1.0, 0.9, 0.7) * pow(max(dot(dir, -uSunDirection), 0.0), 64.0) * 0.6;
    fragColour = vec4(toSrgb(colour), 1.0);
}
)";

SceneRenderer::LitUniforms litUniforms(GpuDevice& d, const GpuProgram& p) {
    const auto u = [&](const char* name) { return d.uniformLocation(p, name); };
    return {u("uViewProjection"), u("uLight"),       u("uMaterial"),   u("uTime"),          u("uEye"),
            u("uSunDirection"),   u("uSunColour"),   u("uSkyAmbient"), u("uGroundAmbient"), u("uFogColour"),
            u("uFogDistance"),    u("uShadowTexel"), u("uShadowMap")};
}

}  // namespace

SceneRenderer::SceneRenderer(ShaderDialect dialect, int shadowTaps, int shadowMapSize)
    : SceneRenderer(GlDevice::shared(dialect), shadowTaps, shadowMapSize) {}

SceneRenderer::SceneRenderer(GpuDevice& device, int shadowTaps, int shadowMapSize)
    : device_(device),
      shadowTaps_(shadowTaps == 1 ? 1 : 4),
      shadowMapSize_(std::max(shadowMapSize, 16)),
      lit_(device.createProgram(
          "the lit meshes", kMeshVertex,
          fmt::format("#define SHADOW_TAPS {}\n{}{}", shadowTaps == 1 ? 1 : 4, kToSrgb, kMeshFragment))),
      depth_(device.createProgram("the shadow map", kDepthVertex, kDepthFragment)),
      sky_(device.createProgram("the sky", kSkyVertex, fmt::format("{}{}", kToSrgb, kSkyFragment))),
      u_(litUniforms(device, lit_)),
      depthLight_(device.uniformLocation(depth_, "uLight")),
      skyInverseViewProjection_(device.uniformLocation(sky_, "uInverseViewProjection")),
      skyEye_(device.uniformLocation(sky_, "uEye")),
      skyZenith_(device.uniformLocation(sky_, "uZenith")),
      skyHorizon_(device.uniformLocation(sky_, "uHorizon")),
      skySunDirection_(device.uniformLocation(sky_, "uSunDirection")),
      instanceBuffer_(device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Stream)),
      skyVao_(device.createVertexArray()) {
    makeShadowMap();
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::makeShadowMap() {
    // Linear with compare: each tap is already a 2x2 filtered test.
    GpuTexture texture = device_.createTexture({.width = shadowMapSize_,
                                                .height = shadowMapSize_,
                                                .format = GpuTextureFormat::Depth24,
                                                .filter = GpuFilter::Linear});
    GpuTarget target = device_.createTarget({.width = shadowMapSize_,
                                             .height = shadowMapSize_,
                                             .colour = false,
                                             .depth = false,
                                             .depthTexture = &texture},
                                            "shadow map");
    shadowTarget_ = std::move(target);
    shadowTexture_ = std::move(texture);
}

void SceneRenderer::upload(const models::MeshLibrary& library) {
    while (meshes_.size() < library.size()) {
        const models::Mesh& mesh = library.mesh(static_cast<models::MeshId>(meshes_.size()));
        GpuMesh g;
        g.vao = device_.createVertexArray();
        g.vbo = device_.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Static);
        g.ibo = device_.createBuffer(GpuBufferKind::Index, GpuBufferUsage::Static);
        device_.upload(g.vbo, std::as_bytes(std::span<const models::Vertex>(mesh.vertices)));
        constexpr std::size_t stride = sizeof(models::Vertex);
        constexpr std::size_t instanceStride = kFloatsPerInstance * sizeof(float);
        // The per-instance inputs are pointed again for each batch (at the run's offset).
        const std::array<GpuAttribute, 8> attributes{{
            {0, &g.vbo, 3, stride, offsetof(models::Vertex, position), 0},
            {1, &g.vbo, 3, stride, offsetof(models::Vertex, normal), 0},
            {2, &g.vbo, 4, stride, offsetof(models::Vertex, colour), 0},
            {3, &instanceBuffer_, 4, instanceStride, 0, 1},
            {4, &instanceBuffer_, 4, instanceStride, 4 * sizeof(float), 1},
            {5, &instanceBuffer_, 4, instanceStride, 8 * sizeof(float), 1},
            {6, &instanceBuffer_, 4, instanceStride, 12 * sizeof(float), 1},
            {7, &instanceBuffer_, 4, instanceStride, 16 * sizeof(float), 1},
        }};
        device_.setAttributes(g.vao, attributes);
        device_.setIndexBuffer(g.vao, g.ibo);
        device_.upload(g.ibo, std::as_bytes(std::span<const std::uint32_t>(mesh.indices)));
        g.indexCount = static_cast<int>(mesh.indices.size());
        g.bounds = boundsOf(mesh.vertices);
        g.translucent = std::any_of(mesh.vertices.begin(), mesh.vertices.end(),
                                    [](const models::Vertex& v) { return v.colour.a < 1.0f; });
        meshes_.push_back(std::move(g));
    }
}

// Indexes meshes_ unchecked. Callers pass only items that got through the mesh check in
// buildBatches.
bool SceneRenderer::blendedItem(const models::DrawItem& item) const {
    return blended(item.material, item.tint.a < 1.0f || meshes_[item.mesh].translucent);
}

void SceneRenderer::buildBatches(const models::DrawList& items, const Frustum& view, const Frustum& light,
                                 const glm::vec3& eye) {
    // Past this distance the fog has taken 99% of a colour: a thing there is the fog's colour,
    // and drawing it is vertices shaded for nothing. The land itself stays, for the horizon's sake.
    const float hidden = lighting_.fogDistance * std::sqrt(std::log(100.0f));
    constexpr float kLandRadius = 40.0f;
    order_.clear();
    casterOrder_.clear();
    distance_.resize(items.size());
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const models::DrawItem& it = items[i];
        if (it.mesh >= meshes_.size()) continue;  // not in the library it came with: nothing to draw
        Bounds b = transformed(meshes_[it.mesh].bounds, it.world);
        if (it.material == models::Material::Water) b.radius += 0.25f;  // the swell lifts it a little
        const float distance = glm::distance(eye, b.centre);
        distance_[i] = distance;
        const bool fogged = b.radius < kLandRadius && distance - b.radius > hidden;
        if (detailDistance_ > 0.0f && b.radius < kDetailRadius && !keptAfar(it, b.radius, distance)) continue;
        if (!fogged && view.touches(b)) order_.push_back(i);
        if (castsShadow(it.material) && b.radius >= smallCasterRadius_ && light.touches(b))
            casterOrder_.push_back(i);
    }
    // Opaque first (so blended things see what is behind them), by material and mesh: every run
    // of one mesh in one material is one call.
    const auto key = [&](std::uint32_t i) {
        const auto& it = items[i];
        const std::uint64_t pass = blendedItem(it) ? 1 : 0;
        return (pass << 40) | (static_cast<std::uint64_t>(materialCode(it.material)) << 32) | it.mesh;
    };
    // Ties keep the list's order (a later item wins a depth tie), by the index: a stable sort
    // would ask for a buffer every frame.
    const auto byKey = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint64_t ka = key(a), kb = key(b);
        return ka != kb ? ka < kb : a < b;
    };
    std::sort(order_.begin(), order_.end(), byKey);
    // Blended things far to near, so a nearer one is laid over a farther one and not under it
    // (they write no depth): glass behind a marker, a ring seen through another.
    const auto firstBlended =
        std::find_if(order_.begin(), order_.end(), [&](std::uint32_t i) { return blendedItem(items[i]); });
    std::sort(firstBlended, order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return distance_[a] != distance_[b] ? distance_[a] > distance_[b] : a < b;
    });
    // The shadow map has one material: runs of one mesh only.
    std::sort(casterOrder_.begin(), casterOrder_.end(), [&](std::uint32_t a, std::uint32_t b) {
        return items[a].mesh != items[b].mesh ? items[a].mesh < items[b].mesh : a < b;
    });

    // One buffer for both passes: the colour pass's instances, then the casters'.
    instanceData_.resize((order_.size() + casterOrder_.size()) * kFloatsPerInstance);
    std::size_t k = 0;
    const auto gather = [&](const std::vector<std::uint32_t>& order, std::vector<Batch>& batches,
                            bool byMaterial) {
        batches.clear();
        for (const std::uint32_t i : order) {
            const models::DrawItem& it = items[i];
            float* out = instanceData_.data() + k * kFloatsPerInstance;
            std::copy_n(glm::value_ptr(it.world), 16, out);
            std::copy_n(glm::value_ptr(it.tint), 4, out + 16);
            const bool blend = byMaterial && blendedItem(it);
            if (!batches.empty() && batches.back().mesh == it.mesh && batches.back().blended == blend &&
                (!byMaterial || materialCode(batches.back().material) == materialCode(it.material))) {
                ++batches.back().count;
            } else {
                batches.push_back({it.material, it.mesh, k, 1, blend});
            }
            ++k;
        }
    };
    gather(order_, batches_, true);
    gather(casterOrder_, casterBatches_, false);
}

void SceneRenderer::setShadowMapSize(int size) {
    size = std::max(size, 16);
    if (size == shadowMapSize_) return;
    shadowMapSize_ = size;
    makeShadowMap();
}

bool SceneRenderer::keptAfar(const models::DrawItem& item, float radius, float distance) const {
    if (distance <= detailDistance_) return true;
    // A figure or a crate is a speck out there, and one that moves would blink if thinned.
    if (radius < kFigureRadius) return false;
    // Trees and the like thin out: half of them past the distance, a quarter past twice it, none
    // past four times. Which ones stay is fixed by where each stands, so none blinks as the view
    // moves; the ones that stay are the same ones at every distance.
    const auto cell = [](float v) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(v)));
    };
    std::uint32_t h = cell(item.world[3].x) * 73856093u ^ cell(item.world[3].z) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    if (distance > 4.0f * detailDistance_) return false;
    if (distance > 2.0f * detailDistance_) return (h & 3u) == 0u;
    return (h & 1u) == 0u;
}

void SceneRenderer::drawBatch(const GpuDrawState& state, const GpuProgram& program, const Batch& batch) {
    const GpuMesh& m = meshes_[batch.mesh];
    constexpr std::size_t stride = kFloatsPerInstance * sizeof(float);
    const std::size_t base = batch.first * stride;
    std::array<GpuAttribute, 5> instance{};
    for (int a = 0; a < 5; ++a) {
        instance[a] = {
            3 + a, &instanceBuffer_, 4, stride, base + static_cast<std::size_t>(a) * 4 * sizeof(float), 1};
    }
    device_.setAttributes(m.vao, instance);
    device_.draw(state, {.program = &program,
                         .vertices = &m.vao,
                         .count = m.indexCount,
                         .indexed = true,
                         .instances = static_cast<int>(batch.count)});
    ++stats_.drawCalls;
}

glm::mat4 SceneRenderer::lightMatrix(const SceneView& view) const {
    const glm::vec3 dir = glm::normalize(lighting_.sunDirection);
    const float r = lighting_.shadowRadius;
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(view.focus - dir * 200.0f, view.focus, up);
    glm::mat4 projection = glm::ortho(-r, r, -r, r, 1.0f, 400.0f);
    // Whole texels: as the focus slides the map moves by texels, so shadow edges do not crawl.
    const glm::mat4 m = projection * lightView;
    const glm::vec4 origin = m * glm::vec4(0, 0, 0, 1) * (static_cast<float>(shadowMapSize_) * 0.5f);
    const glm::vec2 snapped = glm::round(glm::vec2(origin));
    const glm::vec2 shift = (snapped - glm::vec2(origin)) * (2.0f / static_cast<float>(shadowMapSize_));
    projection[3][0] += shift.x;
    projection[3][1] += shift.y;
    return projection * lightView;
}

void SceneRenderer::shadowPass(const glm::mat4& light) {
    device_.beginPass({.target = shadowTarget_.ref(),
                       .viewport = {0, 0, shadowMapSize_, shadowMapSize_},
                       .clearDepth = true});
    device_.setUniform(depth_, depthLight_, light);
    // No culling: planes and open parts cast from both sides.
    const GpuDrawState state{
        .depthTest = GpuDepthTest::Less, .depthWrite = true, .offsetFactor = 1.5f, .offsetUnits = 3.0f};
    for (const Batch& b : casterBatches_) drawBatch(state, depth_, b);
    device_.endPass();
}

void SceneRenderer::opaquePass(const GpuPass& pass, const SceneView& view, const glm::mat4& viewProjection,
                               const glm::mat4& light, float time) {
    device_.beginPass(pass);
    const LitUniforms& u = u_;
    const glm::vec3 sunDir = glm::normalize(lighting_.sunDirection);
    device_.setUniform(lit_, u.viewProjection, viewProjection);
    device_.setUniform(lit_, u.light, light);
    device_.setUniform(lit_, u.time, time);
    device_.setUniform(lit_, u.eye, view.eye);
    device_.setUniform(lit_, u.sunDirection, sunDir);
    device_.setUniform(lit_, u.sunColour, lighting_.sunColour);
    device_.setUniform(lit_, u.skyAmbient, lighting_.skyAmbient);
    device_.setUniform(lit_, u.groundAmbient, lighting_.groundAmbient);
    device_.setUniform(lit_, u.fogColour, lighting_.horizon);
    device_.setUniform(lit_, u.fogDistance, lighting_.fogDistance);
    device_.setUniform(lit_, u.shadowTexel, 1.0f / static_cast<float>(shadowMapSize_));
    device_.setUniform(lit_, u.shadowMap, 1);
    device_.bindTexture(1, shadowTexture_);

    // Of two surfaces at one depth the later wins, as on the flat map, where scene order breaks ties.
    // Meshes wind counter-clockwise seen from outside in the scene's own axes; the view is
    // left-handed (+x to the right looking along +z), which mirrors that winding on screen.
    GpuDrawState state{.depthTest = GpuDepthTest::LessEqual,
                       .depthWrite = true,
                       .cull = GpuCull::Back,
                       .front = GpuWinding::Clockwise};
    int material = -1;
    for (const Batch& b : batches_) {
        if (b.blended) break;  // the blended runs come last
        if (materialCode(b.material) != material) {
            material = materialCode(b.material);
            device_.setUniform(lit_, u.material, material);
            // Glows include flat signs and open rings, seen from either side.
            state.cull = material == 2 ? GpuCull::Off : GpuCull::Back;
        }
        drawBatch(state, lit_, b);
    }
    device_.endPass();
}

void SceneRenderer::skyPass(const GpuPass& pass, const SceneView& view, const glm::mat4& viewProjection) {
    device_.beginPass(pass);
    device_.setUniform(sky_, skyInverseViewProjection_, glm::inverse(viewProjection));
    device_.setUniform(sky_, skyEye_, view.eye);
    device_.setUniform(sky_, skyZenith_, lighting_.zenith);
    device_.setUniform(sky_, skyHorizon_, lighting_.horizon);
    device_.setUniform(sky_, skySunDirection_, glm::normalize(lighting_.sunDirection));
    device_.draw({.depthTest = GpuDepthTest::LessEqual, .front = GpuWinding::Clockwise},
                 {.program = &sky_, .vertices = &skyVao_, .count = 3});
    ++stats_.drawCalls;
    device_.endPass();
}

void SceneRenderer::blendedPass(const GpuPass& pass) {
    device_.beginPass(pass);
    device_.bindTexture(1, shadowTexture_);
    // A see-through thing shows its far side too, and leaves the frame's alpha as it was.
    const GpuDrawState state{.blend = GpuBlend::OverKeepAlpha,
                             .depthTest = GpuDepthTest::LessEqual,
                             .front = GpuWinding::Clockwise};
    int material = -1;
    for (const Batch& b : batches_) {
        if (!b.blended) continue;
        if (materialCode(b.material) != material) {
            material = materialCode(b.material);
            device_.setUniform(lit_, u_.material, material);
        }
        drawBatch(state, lit_, b);
    }
    device_.endPass();
}

void SceneRenderer::draw(const models::MeshLibrary& library, const models::DrawList& items,
                         const SceneView& view, double seconds, TargetRef target, const GpuRect& viewport) {
    stats_ = {};
    upload(library);
    const glm::mat4 light = lightMatrix(view);
    const glm::mat4 viewProjection = view.projection * view.view;
    buildBatches(items, Frustum(viewProjection), Frustum(light), view.eye);
    stats_.instances = static_cast<int>(items.size());
    stats_.drawn = static_cast<int>(order_.size());
    stats_.casters = static_cast<int>(casterOrder_.size());
    stats_.batches = static_cast<int>(batches_.size());
    device_.upload(instanceBuffer_, std::as_bytes(std::span<const float>(instanceData_)));

    shadowPass(light);
    // The world's area only: the frame around it (bars, other passes' pixels) keeps its depth.
    const GpuPass area{.target = target, .viewport = viewport, .scissor = viewport};
    GpuPass first = area;
    first.clearDepth = true;
    opaquePass(first, view, viewProjection, light, static_cast<float>(std::fmod(seconds, 3600.0)));
    // The sky after the opaque things and before the see-through ones, on the far plane, where
    // nothing nearer was drawn: shading it everywhere first and the world over it would shade
    // most of the screen twice.
    skyPass(area, view, viewProjection);
    blendedPass(area);
}

}  // namespace convoy::frontend
