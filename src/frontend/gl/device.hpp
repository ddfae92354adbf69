#pragma once
// The frontend's one door to the GPU. Everything the renderer makes on the GPU
// (buffers, textures, programs, vertex arrays, render targets) is made by a
// `GpuDevice` and comes back as a typed, move-only handle that gives itself
// back to its device when it goes: no class frees GL names of its own, and a
// handle of one kind cannot be passed where another is wanted.
//
// Drawing happens inside passes. `beginPass` says where (a target and the
// viewport in it), what is cleared first and the scissor; within the pass each
// `draw` carries the fixed-function state it needs (blending, depth, culling,
// polygon offset) and the device changes only what differs from the draw
// before; `endPass` closes it. A device assumes nothing of the GL's state when
// a pass begins, so GL calls made outside it (a test's own, a context's setup)
// can run between passes.
//
// Two devices: `GlDevice` (frontend/gl/gl_device.hpp), the only code that
// knows GL 3.3 core from GL ES 3.0 / WebGL 2, and `NullGpuDevice`
// (frontend/gl/null_device.hpp), which records what it is asked and draws
// nothing, so a pass can be tested without a GL context.
//
// Coordinates are GL's: pixel rows count from the bottom of a target.
//
// What GL code becomes on the device:
//   glGen*/glDelete* of buffers, textures, programs, arrays, framebuffers
//                              create* here; the handle's destructor frees it
//   glRenderbufferStorageMultisample + glFramebufferRenderbuffer
//                              createTarget({w, h, samples, colour, depth})
//   a depth texture with compare mode on a framebuffer without colour (a shadow map)
//                              createTexture({.format = Depth24}) + createTarget({.colour = false,
//                              .depth = false, .depthTexture = &texture})
//   glBindFramebuffer + glViewport + glScissor + glClear
//                              beginPass({target, viewport, scissor, clearColour, clearDepth})
//   glEnable/glDisable of blend, depth test, cull face, polygon offset; glDepthFunc, glDepthMask,
//   glBlendFuncSeparate, glCullFace, glFrontFace, glPolygonOffset
//                              the GpuDrawState handed to each draw
//   glBufferData               upload (an index buffer after setIndexBuffer)
//   glVertexAttribPointer + glVertexAttribDivisor (also re-pointing instance data per batch)
//                              setAttributes
//   glUniform*                 setUniform (by the location uniformLocation gives)
//   glActiveTexture + glBindTexture
//                              bindTexture(unit, texture) inside a pass
//   glDrawArrays/glDrawElements(Instanced)
//                              draw({program, vertices, first, count, indexed, instances})
//   glBlitFramebuffer (a resolve, a scaled copy)
//                              blit, between passes
//   glReadPixels, GL_MAX_SAMPLES, GL_RENDERER, a framebuffer's depth bits, glFinish
//                              readPixels, maxSamples, rendererName, hasDepth, finish

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace convoy::frontend {

class GpuDevice;

/// The shading language a device's programs are written in: GLSL 3.30 core or GLSL ES 3.00.
enum class ShaderDialect { Desktop, Es };

/// What a handle names; a device keeps each kind apart.
enum class GpuKind : std::uint8_t { Buffer, Texture, Program, VertexArray, Target };

/// A GPU object owned by whoever holds it: move-only, given back to its device on destruction.
/// An empty handle (made by default, or moved from) names nothing and frees nothing.
template <GpuKind K>
class GpuHandle {
public:
    GpuHandle() = default;
    /// `info`: what the device keeps with the name (a buffer's kind, a texture's format).
    GpuHandle(GpuDevice& device, std::uint32_t name, std::uint32_t info = 0)
        : device_(&device), name_(name), info_(info) {}
    ~GpuHandle() { reset(); }
    GpuHandle(GpuHandle&& other) noexcept
        : device_(other.device_), name_(other.name_), info_(other.info_), owner_(other.owner_) {
        other.name_ = 0;
    }
    GpuHandle& operator=(GpuHandle&& other) noexcept {
        if (this != &other) {
            reset();
            device_ = other.device_;
            name_ = other.name_;
            info_ = other.info_;
            owner_ = other.owner_;
            other.name_ = 0;
        }
        return *this;
    }
    GpuHandle(const GpuHandle&) = delete;
    GpuHandle& operator=(const GpuHandle&) = delete;

    /// Gives the object back now; the handle is empty afterwards.
    inline void reset();
    explicit operator bool() const { return name_ != 0; }
    /// The device's own name for the object (the GL name on a GL device); 0 when empty. For code that
    /// still hands GL names around, and for tests; passes take the handle itself.
    std::uint32_t name() const { return name_; }
    GpuDevice* device() const { return device_; }
    std::uint32_t info() const { return info_; }
    /// The vertex array an index buffer was last given to (0: none yet).
    std::uint32_t owner() const { return owner_; }

private:
    friend class GpuDevice;
    GpuDevice* device_ = nullptr;
    std::uint32_t name_ = 0;
    std::uint32_t info_ = 0;
    // Which array an index buffer belongs to is the GL's state, not the holder's: a device notes it on
    // a handle the caller only lends.
    mutable std::uint32_t owner_ = 0;
};

using GpuBuffer = GpuHandle<GpuKind::Buffer>;
using GpuTexture = GpuHandle<GpuKind::Texture>;
using GpuProgram = GpuHandle<GpuKind::Program>;
using GpuVertexArray = GpuHandle<GpuKind::VertexArray>;

/// A rectangle of pixels, x and y from the bottom-left corner.
struct GpuRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const GpuRect&, const GpuRect&) = default;
};

/// Where a pass draws, not owning it: a render target, the window's frame (name 0), or a framebuffer
/// that code outside the device made (by its GL name). `current` keeps whatever is bound.
struct TargetRef {
    static constexpr std::uint32_t kCurrent = 0xFFFFFFFFu;
    std::uint32_t name = 0;
    static TargetRef window() { return {0}; }
    static TargetRef current() { return {kCurrent}; }
    friend bool operator==(const TargetRef&, const TargetRef&) = default;
};

/// A framebuffer with its attachments: the attachments are the target's and go with it.
class GpuTarget {
public:
    GpuTarget() = default;
    GpuTarget(GpuDevice& device, std::uint32_t name, std::uint32_t colour, std::uint32_t depth, int width,
              int height, int samples)
        : device_(&device),
          name_(name),
          colour_(colour),
          depth_(depth),
          width_(width),
          height_(height),
          samples_(samples) {}
    ~GpuTarget() { reset(); }
    GpuTarget(GpuTarget&& other) noexcept { *this = std::move(other); }
    inline GpuTarget& operator=(GpuTarget&& other) noexcept;
    GpuTarget(const GpuTarget&) = delete;
    GpuTarget& operator=(const GpuTarget&) = delete;

    inline void reset();
    explicit operator bool() const { return name_ != 0; }
    TargetRef ref() const { return {name_}; }
    std::uint32_t name() const { return name_; }
    /// The names of the colour and depth storage the target made for itself (0: none, or a texture's).
    std::uint32_t colourName() const { return colour_; }
    std::uint32_t depthName() const { return depth_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// 0: one sample a pixel.
    int samples() const { return samples_; }
    GpuDevice* device() const { return device_; }

private:
    GpuDevice* device_ = nullptr;
    std::uint32_t name_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

enum class GpuBufferKind : std::uint8_t { Vertex, Index };
/// Static: written once, drawn many times (meshes); Stream: written anew for each draw (batches).
enum class GpuBufferUsage : std::uint8_t { Static, Stream };

enum class GpuTextureFormat : std::uint8_t {
    R8,       ///< one 8-bit channel (the glyph atlas); rows tightly packed when written
    Rgba8,    ///< four 8-bit channels
    Depth24,  ///< depth, for a shadow map: sampled with a comparison (sampler2DShadow)
};
enum class GpuFilter : std::uint8_t { Nearest, Linear };

struct GpuTextureDesc {
    int width = 0, height = 0;
    GpuTextureFormat format = GpuTextureFormat::Rgba8;
    GpuFilter filter = GpuFilter::Nearest;  ///< both minifying and magnifying; no mipmaps
    // Edges are always clamped: nothing here tiles a texture.
};

struct GpuTargetDesc {
    int width = 0, height = 0;
    int samples = 0;     ///< above 1: multisampled colour and depth (clamp to maxSamples first)
    bool colour = true;  ///< RGBA8 colour storage of the target's own
    bool depth = true;   ///< 24-bit depth storage of the target's own
    /// Depth into this Depth24 texture instead (a shadow map); the texture stays the caller's.
    const GpuTexture* depthTexture = nullptr;
};

/// One vertex input: `components` floats from `buffer`, `offset` bytes in and `stride` apart, the
/// next value each vertex (divisor 0) or each instance (divisor 1).
struct GpuAttribute {
    int location = 0;
    const GpuBuffer* buffer = nullptr;
    int components = 4;
    std::size_t stride = 0;
    std::size_t offset = 0;
    int divisor = 0;
};

enum class GpuBlend : std::uint8_t {
    Off,
    /// Source over, alpha kept as coverage: an opaque target stays opaque whatever is blended over it.
    Over,
    /// Source over in colour; the target's alpha left as it is.
    OverKeepAlpha,
};
enum class GpuDepthTest : std::uint8_t { Off, Less, LessEqual };
enum class GpuCull : std::uint8_t { Off, Back };
enum class GpuWinding : std::uint8_t { CounterClockwise, Clockwise };

/// The fixed-function state a draw needs. The default: no blending, no depth test or writes, no
/// culling, counter-clockwise front faces, no polygon offset.
struct GpuDrawState {
    GpuBlend blend = GpuBlend::Off;
    GpuDepthTest depthTest = GpuDepthTest::Off;
    bool depthWrite = false;
    GpuCull cull = GpuCull::Off;
    GpuWinding front = GpuWinding::CounterClockwise;
    /// Depth pushed away by `factor` times the slope plus `units` (both 0: none), against shadow acne.
    float offsetFactor = 0.0f, offsetUnits = 0.0f;
    friend bool operator==(const GpuDrawState&, const GpuDrawState&) = default;
};

/// One draw call: triangles from `vertices`, `count` vertices from `first` (indexed: 32-bit indices of
/// the vertex array's index buffer, from the `first`-th), `instances` times.
struct GpuDraw {
    const GpuProgram* program = nullptr;
    const GpuVertexArray* vertices = nullptr;
    int first = 0;
    int count = 0;
    bool indexed = false;
    int instances = 1;
};

struct GpuPass {
    TargetRef target = TargetRef::current();
    GpuRect viewport{};
    /// Drawing limited to this rect, the clears too; unset: the whole target.
    std::optional<GpuRect> scissor{};
    std::optional<glm::vec4> clearColour{};
    bool clearDepth = false;  ///< to the far plane
};

/// The GL context a device asks for when it makes one (a window's, a headless one).
struct GpuContextVersion {
    bool es = false;
    int major = 3, minor = 3;
};

class GpuDevice {
public:
    virtual ~GpuDevice() = default;

    virtual ShaderDialect dialect() const = 0;
    /// What the GPU says it is (GL_RENDERER; a browser's unmasked name where it tells it).
    virtual std::string rendererName() = 0;
    /// The most samples a multisampled target may have.
    virtual int maxSamples() = 0;

    // --- Objects ----------------------------------------------------------------------------------
    virtual GpuBuffer createBuffer(GpuBufferKind kind, GpuBufferUsage usage) = 0;
    /// Replaces the buffer's contents (and size) with `bytes`.
    virtual void upload(const GpuBuffer& buffer, std::span<const std::byte> bytes) = 0;
    /// A texture of `desc`, filled from `pixels` (rows from the bottom, tightly packed) or left unset.
    virtual GpuTexture createTexture(const GpuTextureDesc& desc, const void* pixels = nullptr) = 0;
    /// Writes `pixels` (tightly packed) into a `width` x `height` part of an R8 or RGBA8 texture.
    virtual void updateTexture(const GpuTexture& texture, int x, int y, int width, int height,
                               const void* pixels) = 0;
    /// Compiles and links; throws std::runtime_error naming `name` and the compiler's log. The bodies
    /// are in the common subset of GLSL 3.30 and GLSL ES 3.00, without `#version` (see shaderSource).
    virtual GpuProgram createProgram(std::string_view name, std::string_view vertexBody,
                                     std::string_view fragmentBody) = 0;
    /// -1 for a name the program does not use.
    virtual int uniformLocation(const GpuProgram& program, const char* name) = 0;
    virtual GpuVertexArray createVertexArray() = 0;
    /// Points the array's inputs at buffers (again, when only an offset changes).
    virtual void setAttributes(const GpuVertexArray& array, std::span<const GpuAttribute> attributes) = 0;
    /// The index buffer indexed draws of `array` read. An index buffer is written (`upload`) through the
    /// array it was last given to, so give it to its array first.
    virtual void setIndexBuffer(const GpuVertexArray& array, const GpuBuffer& indices) = 0;
    /// Throws std::runtime_error "cannot make a WxH `what`" when the GL refuses the combination.
    virtual GpuTarget createTarget(const GpuTargetDesc& desc, std::string_view what) = 0;

    // --- Uniforms (of a program, inside or outside a pass) -----------------------------------------
    virtual void setUniform(const GpuProgram& program, int location, int value) = 0;
    virtual void setUniform(const GpuProgram& program, int location, float value) = 0;
    virtual void setUniform(const GpuProgram& program, int location, const glm::vec2& value) = 0;
    virtual void setUniform(const GpuProgram& program, int location, const glm::vec3& value) = 0;
    virtual void setUniform(const GpuProgram& program, int location, const glm::vec4& value) = 0;
    virtual void setUniform(const GpuProgram& program, int location, const glm::mat4& value) = 0;

    // --- Passes -----------------------------------------------------------------------------------
    /// Throws std::logic_error when a pass is already open.
    virtual void beginPass(const GpuPass& pass) = 0;
    /// Changes the scissor within the pass (unset: none).
    virtual void setScissor(const std::optional<GpuRect>& scissor) = 0;
    virtual void setViewport(const GpuRect& viewport) = 0;
    /// Clears within the pass, as far as the scissor lets it.
    virtual void clear(const std::optional<glm::vec4>& colour, bool depth) = 0;
    /// What `unit` samples from in the draws that follow, within the pass.
    virtual void bindTexture(int unit, const GpuTexture& texture) = 0;
    /// Throws std::logic_error outside a pass.
    virtual void draw(const GpuDrawState& state, const GpuDraw& draw) = 0;
    /// Throws std::logic_error without an open pass.
    virtual void endPass() = 0;
    bool inPass() const { return inPass_; }

    // --- Between passes ---------------------------------------------------------------------------
    /// Copies colour from a rect of one target into a rect of another, scaling with `filter`; from a
    /// multisampled target it resolves (into a target of the very same size, as GL ES wants).
    virtual void blit(TargetRef from, const GpuRect& fromRect, TargetRef to, const GpuRect& toRect,
                      GpuFilter filter) = 0;
    /// Reads RGBA8 pixels of `rect` (rows from the bottom) into `rgba`, which must hold them; false
    /// when the GL could not.
    virtual bool readPixels(TargetRef from, const GpuRect& rect, std::span<std::uint8_t> rgba) = 0;
    /// Whether `target` has a depth buffer of at least 16 bits.
    virtual bool hasDepth(TargetRef target) = 0;
    /// Waits until the GPU has done everything asked of it.
    virtual void finish() = 0;

    // --- Used by the handles ----------------------------------------------------------------------
    virtual void release(GpuKind kind, std::uint32_t name) = 0;
    virtual void releaseTarget(std::uint32_t name, std::uint32_t colour, std::uint32_t depth) = 0;

protected:
    static void noteOwner(const GpuBuffer& indices, std::uint32_t array) { indices.owner_ = array; }
    bool inPass_ = false;
};

/// The source a compiler of `dialect` sees: the version line (and ES's precisions), then `body`.
std::string shaderSource(std::string_view body, ShaderDialect dialect);

template <GpuKind K>
void GpuHandle<K>::reset() {
    if (name_ != 0 && device_ != nullptr) device_->release(K, name_);
    name_ = 0;
}

GpuTarget& GpuTarget::operator=(GpuTarget&& other) noexcept {
    if (this != &other) {
        reset();
        device_ = other.device_;
        name_ = other.name_;
        colour_ = other.colour_;
        depth_ = other.depth_;
        width_ = other.width_;
        height_ = other.height_;
        samples_ = other.samples_;
        other.name_ = other.colour_ = other.depth_ = 0;
    }
    return *this;
}

void GpuTarget::reset() {
    if (name_ != 0 && device_ != nullptr) device_->releaseTarget(name_, colour_, depth_);
    name_ = colour_ = depth_ = 0;
}

}  // namespace convoy::frontend
