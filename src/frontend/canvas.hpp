#pragma once
// The few drawing primitives every pass needs, in window pixels: filled and
// outlined rectangles, polygons, circles and rings, and tinted text. Colours
// are the engine's (0..1 floats) and blend by their alpha.

#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/colour.hpp"
#include "frontend/rect.hpp"

struct SDL_Renderer;

namespace convoy::desktop {

class TextCache;

enum class TextAlign { Centre, Left };

class Canvas {
public:
    Canvas(SDL_Renderer* renderer, TextCache& text) : renderer_(renderer), text_(text) {}

    SDL_Renderer* sdl() const { return renderer_; }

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
    /// One line of text at `pixelSize`, centred on `at` (or starting there, vertically centred).
    void text(std::string_view text, glm::vec2 at, int pixelSize, const engine::Colour& colour,
              TextAlign align = TextAlign::Centre);

private:
    SDL_Renderer* renderer_;
    TextCache& text_;
};

/// A colour with its red, green and blue scaled by `factor` (alpha kept).
engine::Colour shade(const engine::Colour& colour, float factor);
/// A colour with its alpha scaled by `factor`.
engine::Colour fade(const engine::Colour& colour, float factor);

}  // namespace convoy::desktop
