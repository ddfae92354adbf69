#pragma once
// The 3D world of one frame, forward shaded: a sky gradient behind everything,
// then every draw item lit by the sun (with one shadow map, filtered for soft
// edges) and by a sky/ground ambient, faded into the horizon's colour with
// distance, and written out sRGB-encoded. Meshes go to GPU buffers the first
// time they are seen and stay there (a library's ids only grow); items are
// sorted by material and mesh, and each run of one mesh is one instanced call.
// Each pass is handed only what it can see: the colour pass what lies in the
// view short of where the fog has swallowed it, the shadow pass the casters
// inside the shadow map's box.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "frontend/frustum.hpp"
#include "frontend/gl/device.hpp"
#include "frontend/gl/gl_device.hpp"
#include "models/draw_list.hpp"
#include "models/mesh_library.hpp"

namespace convoy::frontend {

/// Where the frame is seen from.
struct SceneView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 eye{0.0f};
    glm::vec3 focus{0.0f};  ///< the ground point the shadow map is centred on
};

struct SceneStats {
    int drawCalls = 0;  ///< both passes
    int batches = 0;    ///< runs of one (material, mesh) in the colour pass
    int instances = 0;  ///< items handed in
    int drawn = 0;      ///< of those, the ones in the view
    int casters = 0;    ///< of those, the ones drawn into the shadow map
};

/// The light and the air; the defaults are the game's one time of day.
struct Lighting {
    glm::vec3 sunDirection{-0.45f, -0.80f, -0.38f};  ///< the way the light travels
    glm::vec3 sunColour{1.05f, 0.98f, 0.88f};
    glm::vec3 skyAmbient{0.34f, 0.40f, 0.50f};
    glm::vec3 groundAmbient{0.20f, 0.18f, 0.14f};
    glm::vec3 zenith{0.16f, 0.33f, 0.68f};
    glm::vec3 horizon{0.62f, 0.72f, 0.84f};  ///< also the fog's colour, so far things melt into the sky
    float fogDistance = 320.0f;              ///< where the fog has taken about two thirds
    float shadowRadius = 70.0f;              ///< ground units the shadow map covers around the focus
};

class SceneRenderer {
public:
    static constexpr int kShadowMapSize = 1024;  // a phone's budget; 0.14 m a texel over the radius

    /// Makes its programs, buffers and shadow map on `device`, which must outlive it; throws
    /// std::runtime_error when a shader does not build. `shadowTaps`: 4 filtered shadow lookups a
    /// shaded point for soft edges, or 1 (a 2x2 filter); `shadowMapSize`: texels a side of the shadow map.
    explicit SceneRenderer(GpuDevice& device, int shadowTaps = 4, int shadowMapSize = kShadowMapSize);
    /// On the GL device of `dialect`, its context current.
    explicit SceneRenderer(ShaderDialect dialect = kBuildDialect, int shadowTaps = 4,
                           int shadowMapSize = kShadowMapSize);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Draws into `viewport` of `target`, which must have a depth buffer: the shadow pass into the
    /// shadow map, then the opaque, sky and blended passes into the target, each a pass of the
    /// device. `seconds` moves the water.
    void draw(const models::MeshLibrary& library, const models::DrawList& items, const SceneView& view,
              double seconds, TargetRef target, const GpuRect& viewport);

    /// What a low-end device leaves out. `smallCasterRadius`: things whose bounding sphere is
    /// smaller cast no shadow (figures, crates, signs); `detailDistance`: beyond it small things
    /// thin out and further on go (0: everything is drawn as far as the fog lets it be seen).
    void setDetail(float smallCasterRadius, float detailDistance) {
        smallCasterRadius_ = smallCasterRadius;
        detailDistance_ = detailDistance;
    }
    int shadowMapSize() const { return shadowMapSize_; }
    /// Makes the shadow map `size` texels a side (the shaders stay as they are).
    void setShadowMapSize(int size);
    int shadowTaps() const { return shadowTaps_; }

    const SceneStats& stats() const { return stats_; }
    Lighting& lighting() { return lighting_; }
    std::size_t uploadedMeshes() const { return meshes_.size(); }

    struct LitUniforms {
        int viewProjection, light, material, time, eye, sunDirection, sunColour, skyAmbient, groundAmbient,
            fogColour, fogDistance, shadowTexel, shadowMap;
    };

private:
    struct GpuMesh {
        GpuVertexArray vao;
        GpuBuffer vbo, ibo;
        int indexCount = 0;
        Bounds bounds;
        bool translucent = false;  ///< a vertex colour is see-through
    };
    struct Batch {
        models::Material material;
        models::MeshId mesh;
        std::size_t first, count;
        bool blended = false;
    };
    /// Drawn after every opaque thing, blended over it, writing no depth.
    bool blendedItem(const models::DrawItem& item) const;
    void upload(const models::MeshLibrary& library);
    void buildBatches(const models::DrawList& items, const Frustum& view, const Frustum& light,
                      const glm::vec3& eye);
    void drawBatch(const GpuDrawState& state, const GpuProgram& program, const Batch& batch);
    // The passes of a frame, in the order `draw` runs them.
    /// What casts, seen from the sun, into the shadow map.
    void shadowPass(const glm::mat4& light);
    /// The opaque things, lit and shadowed, into `target`'s area, its depth cleared first.
    void opaquePass(const GpuPass& pass, const SceneView& view, const glm::mat4& viewProjection,
                    const glm::mat4& light, float time);
    /// The sky on the far plane, where nothing opaque was drawn.
    void skyPass(const GpuPass& pass, const SceneView& view, const glm::mat4& viewProjection);
    /// The see-through things over it all, far to near, writing no depth.
    void blendedPass(const GpuPass& pass);
    void makeShadowMap();
    /// Whether a small thing (see setDetail) this far from the eye is still drawn.
    bool keptAfar(const models::DrawItem& item, float radius, float distance) const;
    static constexpr float kDetailRadius = 8.0f;  // smaller than a house: trees, figures, props
    static constexpr float kFigureRadius = 1.5f;  // a person, a crate, a sign
    glm::mat4 lightMatrix(const SceneView& view) const;

    GpuDevice& device_;
    Lighting lighting_;
    int shadowTaps_;
    int shadowMapSize_;
    float smallCasterRadius_ = 0.0f;
    float detailDistance_ = 0.0f;
    GpuProgram lit_, depth_, sky_;
    LitUniforms u_;
    int depthLight_, skyInverseViewProjection_, skyEye_, skyZenith_, skyHorizon_, skySunDirection_;
    std::vector<GpuMesh> meshes_;
    GpuBuffer instanceBuffer_;
    GpuVertexArray skyVao_;  // no inputs: the sky's corners come from the vertex number
    GpuTexture shadowTexture_;
    GpuTarget shadowTarget_;
    std::vector<float> instanceData_;
    std::vector<std::uint32_t> order_, casterOrder_;
    std::vector<float> distance_;  // each item's distance from the eye this frame, by item
    std::vector<Batch> batches_, casterBatches_;
    SceneStats stats_;
};

}  // namespace convoy::frontend
