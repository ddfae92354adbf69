#pragma once
// A GPU device that draws nothing and writes down what it was asked: the
// objects made and still alive, what was written into buffers and textures,
// the uniforms set, and every pass with its clears and draws (each with the
// state, scissor and textures it was drawn with). Tests drive a pass with it
// and read the record back, with no GL context at all.
//
// It also holds its callers to the device's rules, which a GL would let slip
// silently: a draw outside a pass, a pass inside a pass, an object used after
// it was freed or freed twice. Those go to `faults()`; a clean run has none.

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frontend/gl/device.hpp"

namespace convoy::frontend {

class NullGpuDevice final : public GpuDevice {
public:
    struct Clear {
        std::optional<glm::vec4> colour{};
        bool depth = false;
        std::optional<GpuRect> scissor{};
    };
    struct Draw {
        GpuDrawState state;
        std::uint32_t program = 0, vertices = 0;
        int first = 0, count = 0, instances = 1;
        bool indexed = false;
        GpuRect viewport;
        std::optional<GpuRect> scissor;
        std::array<std::uint32_t, 4> textures{};  ///< what units 0 to 3 sampled
    };
    struct Pass {
        GpuPass pass;
        std::vector<Clear> clears;  ///< the pass's own first, then those asked for inside it
        std::vector<Draw> draws;
        bool ended = false;
    };
    struct Blit {
        TargetRef from, to;
        GpuRect fromRect, toRect;
        GpuFilter filter;
    };
    struct Attribute {
        std::uint32_t buffer = 0;
        int components = 0;
        std::size_t stride = 0, offset = 0;
        int divisor = 0;
    };
    struct TargetInfo {
        GpuTargetDesc desc;
        std::uint32_t depthTexture = 0;
    };

    explicit NullGpuDevice(ShaderDialect dialect = ShaderDialect::Desktop) : dialect_(dialect) {}
    ~NullGpuDevice() override = default;

    // What it answers.
    std::string renderer = "null";
    int samples = 4;
    /// Whether the window's frame and framebuffers it did not make have depth.
    bool outsideTargetsHaveDepth = true;

    // What it recorded.
    const std::vector<Pass>& passes() const { return passes_; }
    const std::vector<Blit>& blits() const { return blits_; }
    const std::vector<std::string>& faults() const { return faults_; }
    /// Objects of `kind` made and not yet given back.
    int live(GpuKind kind) const;
    /// A buffer's contents as last written.
    const std::vector<std::byte>& bufferBytes(std::uint32_t name) const;
    const GpuTextureDesc& textureDesc(std::uint32_t name) const;
    /// A texture's texels (rows from the bottom, tightly packed; R8 one byte, RGBA8 four).
    const std::vector<std::uint8_t>& texturePixels(std::uint32_t name) const;
    const TargetInfo& target(std::uint32_t name) const;
    /// A vertex array's inputs by location, as last set.
    const std::map<int, Attribute>& attributes(std::uint32_t vertexArray) const;
    /// The index buffer of a vertex array (0: none).
    std::uint32_t indexBuffer(std::uint32_t vertexArray) const;
    /// The last value set for `uniform` of the live program made as `program`, as floats (an int as
    /// one float, a matrix column by column); empty when never set.
    std::vector<float> uniform(std::string_view program, std::string_view uniform) const;
    /// The name `createProgram` was given for the program `name`.
    std::string programName(std::uint32_t name) const;
    /// Forgets the passes and blits so far (objects and their contents stay).
    void clearRecord();

    ShaderDialect dialect() const override { return dialect_; }
    std::string rendererName() override { return renderer; }
    int maxSamples() override { return samples; }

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
    void finish() override {}

    void release(GpuKind kind, std::uint32_t name) override;
    void releaseTarget(std::uint32_t name, std::uint32_t colour, std::uint32_t depth) override;

private:
    struct Object {
        GpuKind kind;
        bool alive = true;
    };
    struct ProgramInfo {
        std::string name;
        std::map<std::string, int, std::less<>> locations;
        std::map<int, std::vector<float>> values;
    };
    std::uint32_t make(GpuKind kind);
    /// Whether `name` is a live object of `kind`; a fault naming `use` if not.
    bool check(GpuKind kind, std::uint32_t name, std::string_view use);
    void setValue(const GpuProgram& program, int location, std::vector<float> value);

    ShaderDialect dialect_;
    std::uint32_t next_ = 1;
    std::map<std::uint32_t, Object> objects_;
    std::map<std::uint32_t, std::vector<std::byte>> buffers_;
    std::map<std::uint32_t, std::pair<GpuTextureDesc, std::vector<std::uint8_t>>> textures_;
    std::map<std::uint32_t, ProgramInfo> programs_;
    std::map<std::uint32_t, TargetInfo> targets_;
    std::map<std::uint32_t, std::uint32_t> indexBuffers_;  // vertex array -> its index buffer
    std::map<std::uint32_t, std::map<int, Attribute>> attributes_;
    std::vector<Pass> passes_;
    std::vector<Blit> blits_;
    std::vector<std::string> faults_;
    std::array<std::uint32_t, 4> units_{};
    GpuRect viewport_;
    std::optional<GpuRect> scissor_;
};

}  // namespace convoy::frontend
