#pragma once
// The GPU device of a real GL context: GL 3.3 core on the desktop, GL ES 3.0
// (WebGL 2) in the browser and on the tests' ES context. This and its source
// are the only places that know the two apart; everything else in the
// frontend asks a `GpuDevice`.
//
// A GL device keeps no objects of its own and works on whatever context is
// current, so one per shading dialect serves the process (`shared`). Within a
// pass it remembers the state it set, to leave out calls that change nothing;
// between passes it assumes nothing, since code outside it may call GL.

#include "frontend/gl/device.hpp"

namespace convoy::frontend {

/// The dialect of the current build's GL: ES in the browser, desktop GL elsewhere.
#ifdef __EMSCRIPTEN__
inline constexpr ShaderDialect kBuildDialect = ShaderDialect::Es;
#else
inline constexpr ShaderDialect kBuildDialect = ShaderDialect::Desktop;
#endif

class GlDevice final : public GpuDevice {
public:
    explicit GlDevice(ShaderDialect dialect = kBuildDialect) : dialect_(dialect) {}

    /// The process's device for `dialect`, drawing on the current context.
    static GlDevice& shared(ShaderDialect dialect = kBuildDialect);
    /// The context this build's window and headless frames ask for: GL 3.3 core, or GL ES 3.0.
    static GpuContextVersion contextVersion(ShaderDialect dialect = kBuildDialect);
    /// The GL_VERSION of the current context.
    static std::string versionName();

    ShaderDialect dialect() const override { return dialect_; }
    std::string rendererName() override;
    int maxSamples() override;

    GpuBuffer createBuffer(GpuBufferKind kind, GpuBufferUsage usage) override;
    void upload(const GpuBuffer& buffer, std::span<const std::byte> bytes) override;
    GpuTexture createTexture(const GpuTextureDesc& desc, const void* pixels = nullptr) override;
    void updateTexture(const GpuTexture& texture, int x, int y, int width, int height,
                       const void* pixels) override;
    GpuProgram createProgram(std::string_view name, std::string_view vertexBody,
                             std::string_view fragmentBody) override;
    int uniformLocation(const GpuProgram& program, const char* name) override;
    GpuVertexArray createVertexArray() override;
    void setAttributes(const GpuVertexArray& array, std::span<const GpuAttribute> attributes) override;
    void setIndexBuffer(const GpuVertexArray& array, const GpuBuffer& indices) override;
    GpuTarget createTarget(const GpuTargetDesc& desc, std::string_view what) override;

    void setUniform(const GpuProgram& program, int location, int value) override;
    void setUniform(const GpuProgram& program, int location, float value) override;
    void setUniform(const GpuProgram& program, int location, const glm::vec2& value) override;
    void setUniform(const GpuProgram& program, int location, const glm::vec3& value) override;
    void setUniform(const GpuProgram& program, int location, const glm::vec4& value) override;
    void setUniform(const GpuProgram& program, int location, const glm::mat4& value) override;

    void beginPass(const GpuPass& pass) override;
    void setScissor(const std::optional<GpuRect>& scissor) override;
    void setViewport(const GpuRect& viewport) override;
    void clear(const std::optional<glm::vec4>& colour, bool depth) override;
    void bindTexture(int unit, const GpuTexture& texture) override;
    void draw(const GpuDrawState& state, const GpuDraw& draw) override;
    void endPass() override;

    void blit(TargetRef from, const GpuRect& fromRect, TargetRef to, const GpuRect& toRect,
              GpuFilter filter) override;
    bool readPixels(TargetRef from, const GpuRect& rect, std::span<std::uint8_t> rgba) override;
    bool hasDepth(TargetRef target) override;
    void finish() override;

    void release(GpuKind kind, std::uint32_t name) override;
    void releaseTarget(std::uint32_t name, std::uint32_t colour, std::uint32_t depth) override;

private:
    void useProgram(std::uint32_t name);
    void applyState(const GpuDrawState& state);

    ShaderDialect dialect_;
    // Valid within a pass only.
    bool stateKnown_ = false;
    GpuDrawState state_;
    std::uint32_t program_ = 0;
    std::uint32_t vertexArray_ = 0;
    bool scissorOn_ = false;
};

}  // namespace convoy::frontend
