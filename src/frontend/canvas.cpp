#include "frontend/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <SDL.h>

#include "frontend/text_cache.hpp"

namespace convoy::desktop {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color toSdl(const engine::Colour& c) {
    return SDL_Color{channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Whole pixels, edges rounded: rects that share an edge neither overlap nor leave a gap, and a
// fill lines up with a clip of the same rect.
SDL_Rect snapped(const Rect& r) {
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.right())), y1 = static_cast<int>(std::lround(r.bottom()));
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// Enough segments that a circle looks round at its size, few enough for hundreds a frame.
int segmentsFor(float radius) {
    return std::clamp(static_cast<int>(radius * 0.8f), 12, 96);
}

}  // namespace

engine::Colour shade(const engine::Colour& colour, float factor) {
    return {std::clamp(colour.r * factor, 0.0f, 1.0f), std::clamp(colour.g * factor, 0.0f, 1.0f),
            std::clamp(colour.b * factor, 0.0f, 1.0f), colour.a};
}

engine::Colour fade(const engine::Colour& colour, float factor) {
    return {colour.r, colour.g, colour.b, std::clamp(colour.a * factor, 0.0f, 1.0f)};
}

void Canvas::clear(const engine::Colour& colour) {
    const SDL_Color c = toSdl(colour);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void Canvas::clip(const Rect* rect) {
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const SDL_Rect r = snapped(*rect);
    SDL_RenderSetClipRect(renderer_, &r);
}

void Canvas::fillRect(const Rect& rect, const engine::Colour& colour) {
    if (colour.a <= 0.0f || rect.w <= 0.0f || rect.h <= 0.0f) return;
    const SDL_Color c = toSdl(colour);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_Rect r = snapped(rect);
    SDL_RenderFillRect(renderer_, &r);
}

void Canvas::outlineRect(const Rect& rect, const engine::Colour& colour, float thickness) {
    const float t = std::max(thickness, 1.0f);
    fillRect({rect.x, rect.y, rect.w, t}, colour);
    fillRect({rect.x, rect.bottom() - t, rect.w, t}, colour);
    fillRect({rect.x, rect.y + t, t, rect.h - 2 * t}, colour);
    fillRect({rect.right() - t, rect.y + t, t, rect.h - 2 * t}, colour);
}

void Canvas::fillPolygon(std::span<const glm::vec2> corners, const engine::Colour& colour) {
    if (corners.size() < 3 || colour.a <= 0.0f) return;
    const SDL_Color c = toSdl(colour);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(corners.size());
    for (const glm::vec2& p : corners)
        vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{0, 0}});
    std::vector<int> indices;
    indices.reserve((corners.size() - 2) * 3);
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Canvas::fillCircle(glm::vec2 centre, float radius, const engine::Colour& colour) {
    if (radius <= 0.0f) return;
    const int n = segmentsFor(radius);
    std::vector<glm::vec2> corners;
    corners.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        corners.emplace_back(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    fillPolygon(corners, colour);
}

void Canvas::ring(glm::vec2 centre, float radius, float thickness, const engine::Colour& colour) {
    if (radius <= 0.0f || colour.a <= 0.0f) return;
    const float inner = std::max(radius - std::max(thickness, 1.0f), 0.0f);
    const int n = segmentsFor(radius);
    const SDL_Color c = toSdl(colour);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (int i = 0; i < n; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        const glm::vec2 d{std::cos(a), std::sin(a)};
        const glm::vec2 outerP = centre + d * radius;
        const glm::vec2 innerP = centre + d * inner;
        vertices.push_back(SDL_Vertex{SDL_FPoint{outerP.x, outerP.y}, c, SDL_FPoint{0, 0}});
        vertices.push_back(SDL_Vertex{SDL_FPoint{innerP.x, innerP.y}, c, SDL_FPoint{0, 0}});
        const int o = 2 * i, nextO = 2 * ((i + 1) % n);
        indices.insert(indices.end(), {o, o + 1, nextO, nextO, o + 1, nextO + 1});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void Canvas::line(glm::vec2 from, glm::vec2 to, float thickness, const engine::Colour& colour) {
    const glm::vec2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= 0.0f) return;
    const glm::vec2 n = glm::vec2(-d.y, d.x) / len * (std::max(thickness, 1.0f) * 0.5f);
    const glm::vec2 corners[4] = {from + n, to + n, to - n, from - n};
    fillPolygon(corners, colour);
}

void Canvas::text(std::string_view text, glm::vec2 at, int pixelSize, const engine::Colour& colour,
                  TextAlign align) {
    if (colour.a <= 0.0f) return;
    const TextImage image = text_.get(text, pixelSize);
    if (!image.texture) return;
    const SDL_Color c = toSdl(colour);
    SDL_SetTextureColorMod(image.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(image.texture, c.a);
    const float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
    const float x = align == TextAlign::Centre ? at.x - w * 0.5f : at.x;
    const SDL_FRect dst{std::round(x), std::round(at.y - h * 0.5f), w, h};
    SDL_RenderCopyF(renderer_, image.texture, nullptr, &dst);
}

}  // namespace convoy::desktop
