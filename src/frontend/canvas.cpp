#include "frontend/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "frontend/glyph_atlas.hpp"

namespace convoy::frontend {

namespace {

// Pixels become clip space with y turned over: in a window 800 wide, x = 200 gives 200 / 800 * 2 -
// 1 = -0.5, and y = 0 gives 1, the top edge.
constexpr const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0, 0.0, 1.0);
}
)";

// The atlas's red channel is coverage and scales only the alpha, so glyph edges fade without
// darkening the tint.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main() {
    fragColour = vec4(vColour.rgb, vColour.a * texture(uAtlas, vUv).r);
}
)";

// Whole pixels, edges rounded: rects that share an edge neither overlap nor leave a gap, and a
// fill lines up with a clip of the same rect.
struct Snapped {
    float x0, y0, x1, y1;
};
// Rounds the edges, not the size: x = 10.4 with a width of 5.2 covers 10 to 16, and a neighbour
// starting at 15.6 also starts at 16.
Snapped snapped(const Rect& r) {
    return {std::round(r.x), std::round(r.y), std::round(r.right()), std::round(r.bottom())};
}

// Enough segments that a circle looks round at its size, few enough for hundreds a frame.
int segmentsFor(float radius) {
    // Radius 10 gives 8 and is raised to 12, radius 50 gives 40, and from 120 up it stays at 96.
    return std::clamp(static_cast<int>(radius * 0.8f), 12, 96);
}

}  // namespace

// A factor above 1 brightens until a channel reaches 1: 0.8 by 1.5 stops at 1, while lower
// channels keep rising, so the hue can shift.
engine::Colour shade(const engine::Colour& colour, float factor) {
    return {std::clamp(colour.r * factor, 0.0f, 1.0f), std::clamp(colour.g * factor, 0.0f, 1.0f),
            std::clamp(colour.b * factor, 0.0f, 1.0f), colour.a};
}

engine::Colour fade(const engine::Colour& colour, float factor) {
    return {colour.r, colour.g, colour.b, std::clamp(colour.a * factor, 0.0f, 1.0f)};
}

Canvas::Canvas(GlyphAtlas& atlas) : Canvas(atlas.device(), atlas) {}

Canvas::Canvas(GlyphAtlas& atlas, ShaderDialect dialect) : Canvas(GlDevice::shared(dialect), atlas) {}

Canvas::Canvas(GpuDevice& device, GlyphAtlas& atlas)
    : device_(device),
      atlas_(atlas),
      program_(device.createProgram("the 2D canvas", kVertex, kFragment)),
      vbo_(device.createBuffer(GpuBufferKind::Vertex, GpuBufferUsage::Stream)),
      vao_(device.createVertexArray()) {
    constexpr std::size_t stride = sizeof(Vertex);
    const GpuAttribute attributes[] = {
        {.location = 0, .buffer = &vbo_, .components = 2, .stride = stride, .offset = offsetof(Vertex, x)},
        {.location = 1, .buffer = &vbo_, .components = 2, .stride = stride, .offset = offsetof(Vertex, u)},
        {.location = 2, .buffer = &vbo_, .components = 4, .stride = stride, .offset = offsetof(Vertex, r)},
    };
    device_.setAttributes(vao_, attributes);
    device_.setUniform(program_, device_.uniformLocation(program_, "uAtlas"), 0);
    viewportUniform_ = device_.uniformLocation(program_, "uViewport");
    atlas_.setBeforeReset([this] { flush(); });
}

Canvas::~Canvas() {
    atlas_.setBeforeReset(nullptr);
}

void Canvas::begin(TargetRef target, int width, int height) {
    target_ = target;
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    vertices_.clear();
    clip_.reset();
}

void Canvas::flush() {
    if (vertices_.empty()) return;
    device_.beginPass({.target = target_, .viewport = {0, 0, width_, height_}, .scissor = clip_});
    static_assert(sizeof(Vertex) == 8 * sizeof(float), "a vertex is its floats, nothing between");
    device_.upload(vbo_, std::as_bytes(std::span<const Vertex>(vertices_)));
    device_.setUniform(program_, viewportUniform_,
                       glm::vec2(static_cast<float>(width_), static_cast<float>(height_)));
    device_.bindTexture(0, atlas_.texture());
    // Over blending keeps alpha as coverage: an opaque frame stays opaque whatever is blended over it.
    device_.draw({.blend = GpuBlend::Over},
                 {.program = &program_, .vertices = &vao_, .count = static_cast<int>(vertices_.size())});
    device_.endPass();
    ++drawCalls_;
    signature_.add(std::span<const float>(&vertices_.front().x, vertices_.size() * 8));
    vertices_.clear();
}

// Triangles still batched are not in this value; they count toward the next one.
std::uint64_t Canvas::takeSignature() {
    const std::uint64_t value = signature_.value();
    signature_ = {};
    return value;
}

void Canvas::clear(const engine::Colour& colour) {
    flush();
    for (const float c : {colour.r, colour.g, colour.b, colour.a}) signature_.add(c);
    device_.beginPass({.target = target_,
                       .viewport = {0, 0, width_, height_},
                       .clearColour = glm::vec4(colour.r, colour.g, colour.b, colour.a)});
    device_.endPass();
}

void Canvas::clip(const Rect* rect) {
    flush();
    signature_.add(std::uint64_t{rect != nullptr});
    if (!rect) {
        clip_.reset();
        return;
    }
    const Snapped s = snapped(*rect);
    for (const float edge : {s.x0, s.y0, s.x1, s.y1}) signature_.add(edge);
    // GL counts rows from the bottom.
    clip_ =
        GpuRect{static_cast<int>(s.x0), static_cast<int>(static_cast<float>(height_) - s.y1),
                static_cast<int>(std::max(s.x1 - s.x0, 0.0f)), static_cast<int>(std::max(s.y1 - s.y0, 0.0f))};
}

Canvas::Vertex Canvas::solid(glm::vec2 p, const engine::Colour& c) const {
    const glm::vec2 uv = atlas_.whiteUv();
    return Vertex{p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

void Canvas::triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
}

void Canvas::fillRect(const Rect& rect, const engine::Colour& colour) {
    if (colour.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
    const Snapped s = snapped(rect);
    // A sliver can round away to nothing: from 10.0 to 10.4 both edges land on 10.
    if (s.x1 <= s.x0 || s.y1 <= s.y0) return;
    const Vertex a = solid({s.x0, s.y0}, colour), b = solid({s.x1, s.y0}, colour),
                 c = solid({s.x1, s.y1}, colour), d = solid({s.x0, s.y1}, colour);
    triangle(a, b, c);
    triangle(a, c, d);
}

// The side strips run between the top and bottom ones, so a translucent outline does not blend
// twice at its corners. When the rect is no taller than two thicknesses, the sides have no height
// left and `fillRect` skips them.
void Canvas::outlineRect(const Rect& rect, const engine::Colour& colour, float thickness) {
    const float t = std::max(thickness, 1.0f);
    fillRect({rect.x, rect.y, rect.w, t}, colour);
    fillRect({rect.x, rect.bottom() - t, rect.w, t}, colour);
    fillRect({rect.x, rect.y + t, t, rect.h - 2 * t}, colour);
    fillRect({rect.right() - t, rect.y + t, t, rect.h - 2 * t}, colour);
}

// A fan from the first corner, n - 2 triangles for n corners; this is why the polygon must be
// convex.
void Canvas::fillPolygon(std::span<const glm::vec2> corners, const engine::Colour& colour) {
    if (corners.size() < 3 || colour.a <= 0.0f) return;
    const Vertex first = solid(corners[0], colour);
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
        triangle(first, solid(corners[i], colour), solid(corners[i + 1], colour));
}

void Canvas::fillCircle(glm::vec2 centre, float radius, const engine::Colour& colour) {
    if (radius <= 0.0f || colour.a <= 0.0f) return;
    const int n = segmentsFor(radius);
    const Vertex c = solid(centre, colour);
    Vertex previous = solid(centre + glm::vec2(radius, 0.0f), colour);
    for (int i = 1; i <= n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        const Vertex next = solid(centre + radius * glm::vec2(std::cos(a), std::sin(a)), colour);
        triangle(c, previous, next);
        previous = next;
    }
}

// `radius` is the outer edge and the thickness goes inward: radius 10 with thickness 3 fills from
// 7 to 10. A thickness beyond the radius gives a full disc.
void Canvas::ring(glm::vec2 centre, float radius, float thickness, const engine::Colour& colour) {
    if (radius <= 0.0f || colour.a <= 0.0f) return;
    const float inner = std::max(radius - std::max(thickness, 1.0f), 0.0f);
    const int n = segmentsFor(radius);
    for (int i = 0; i < n; ++i) {
        const float a0 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        const float a1 = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(n);
        const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
        const Vertex o0 = solid(centre + d0 * radius, colour), i0 = solid(centre + d0 * inner, colour);
        const Vertex o1 = solid(centre + d1 * radius, colour), i1 = solid(centre + d1 * inner, colour);
        triangle(o0, i0, o1);
        triangle(o1, i0, i1);
    }
}

void Canvas::line(glm::vec2 from, glm::vec2 to, float thickness, const engine::Colour& colour) {
    const glm::vec2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0f) return;
    // The unit normal scaled to half the thickness: for d = (3, 4) and thickness 2 it is (-0.8,
    // 0.6). The zero-length return above keeps this from dividing by zero.
    const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (std::max(thickness, 1.0f) * 0.5f);
    const glm::vec2 corners[4] = {from + n, to + n, to - n, from - n};
    fillPolygon(corners, colour);
}

void Canvas::text(std::string_view text, glm::vec2 at, int pixelSize, const engine::Colour& colour,
                  TextAlign align) {
    if (colour.a <= 0.0f || text.empty()) return;
    std::vector<std::string_view> lines;
    // Splits before drawing because the line count sets the block's height. Empty lines are kept,
    // so a trailing newline also shifts the text up.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    const float skip = static_cast<float>(atlas_.lineSkip(pixelSize));
    if (skip <= 0.0f) return;  // no font
    // Two lines with a skip of 20 around y = 100 start at 80 and 100.
    float top = std::round(at.y - skip * static_cast<float>(lines.size()) * 0.5f);
    for (std::string_view line : lines) {
        float width = 0.0f;
        // If this makes the atlas reset, the constructor's callback flushes the lines already
        // batched while their coordinates still hold.
        const std::vector<PlacedGlyph> glyphs = atlas_.setLine(line, pixelSize, width);
        const float left = std::round(align == TextAlign::Centre ? at.x - width * 0.5f : at.x);
        for (const PlacedGlyph& p : glyphs) {
            const Glyph& g = p.glyph;
            const float x0 = left + p.x, y0 = top;
            const float x1 = x0 + static_cast<float>(g.width), y1 = y0 + static_cast<float>(g.height);
            const Vertex a{x0, y0, g.uv0.x, g.uv0.y, colour.r, colour.g, colour.b, colour.a};
            const Vertex b{x1, y0, g.uv1.x, g.uv0.y, colour.r, colour.g, colour.b, colour.a};
            const Vertex c{x1, y1, g.uv1.x, g.uv1.y, colour.r, colour.g, colour.b, colour.a};
            const Vertex d{x0, y1, g.uv0.x, g.uv1.y, colour.r, colour.g, colour.b, colour.a};
            triangle(a, b, c);
            triangle(a, c, d);
        }
        top += skip;
    }
}

}  // namespace convoy::frontend
