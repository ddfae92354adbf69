#pragma once
// The few drawing primitives every 2D pass needs, in window pixels: filled and
// outlined rectangles, polygons, circles and rings, and tinted text. Colours
// are the engine's (0..1 floats, as shown on screen) and blend by their alpha.
// Everything is batched into one vertex buffer and sent in as few draw calls
// as the clip changes allow: fills sample the glyph atlas's white corner, so
// text and shapes share one texture and one program. Each batch goes out as a
// pass of the atlas's GPU device, clipped as it was when it was batched.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/colour.hpp"
#include "frontend/frame_signature.hpp"
#include "frontend/gl/device.hpp"
#include "frontend/gl/gl_device.hpp"
#include "frontend/rect.hpp"

namespace convoy::frontend {

class GlyphAtlas;

enum class TextAlign { Centre, Left };

class Canvas {
public:
    /// Draws with the atlas's device; `atlas` stays the caller's and must outlive this.
    explicit Canvas(GlyphAtlas& atlas);
    /// Draws with the GL device of `dialect` (its context current), whatever the atlas's device.
    Canvas(GlyphAtlas& atlas, ShaderDialect dialect);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    /// Starts drawing into the bound framebuffer of `width` x `height` pixels (y down from the top).
    void begin(int width, int height) { begin(TargetRef::current(), width, height); }
    /// Starts drawing into `target`, of `width` x `height` pixels.
    void begin(TargetRef target, int width, int height);
    /// Sends what is still batched.
    void flush();

    void clear(const engine::Colour& colour);
    /// Limits drawing to `rect` (window pixels); null lifts the limit.
    void clip(const Rect* rect);

    void fillRect(const Rect& rect, const engine::Colour& colour);
    void outlineRect(const Rect& rect, const engine::Colour& colour, float thickness);
    /// A convex polygon, corners in order.
    void fillPolygon(std::span<const glm::vec2> corners, const engine::Colour& colour);
    void fillCircle(glm::vec2 centre, float radius, const engine::Colour& colour);
    void ring(glm::vec2 centre, float radius, float thickness, const engine::Colour& colour);
    void line(glm::vec2 from, glm::vec2 to, float thickness, const engine::Colour& colour);
    /// `text` at `pixelSize`, centred on `at` (or starting there, vertically centred); a newline
    /// starts a new line. Every string on screen goes through here, so a translation can sit in front.
    void text(std::string_view text, glm::vec2 at, int pixelSize, const engine::Colour& colour,
              TextAlign align = TextAlign::Centre);

    /// Draw calls sent since `begin`.
    int drawCalls() const { return drawCalls_; }
    /// A digest of everything drawn (clears, clips, triangles) since the last call.
    std::uint64_t takeSignature();

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
    };
    void triangle(const Vertex& a, const Vertex& b, const Vertex& c);
    Vertex solid(glm::vec2 p, const engine::Colour& colour) const;

    Canvas(GpuDevice& device, GlyphAtlas& atlas);

    GpuDevice& device_;
    GlyphAtlas& atlas_;
    GpuProgram program_;
    GpuBuffer vbo_;
    GpuVertexArray vao_;
    int viewportUniform_ = -1;
    std::vector<Vertex> vertices_;
    TargetRef target_ = TargetRef::current();
    std::optional<GpuRect> clip_;
    int width_ = 0, height_ = 0;
    int drawCalls_ = 0;
    FrameSignature signature_;
};

/// A colour with its red, green and blue scaled by `factor` (alpha kept).
engine::Colour shade(const engine::Colour& colour, float factor);
/// A colour with its alpha scaled by `factor`.
engine::Colour fade(const engine::Colour& colour, float factor);

}  // namespace convoy::frontend
