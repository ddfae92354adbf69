#pragma once
// An axis-aligned rectangle with y growing down, as the screen has it.

#include <glm/vec2.hpp>

namespace convoy::frontend {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    float right() const { return x + w; }
    float bottom() const { return y + h; }
    glm::vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
    /// Left and top edges inside, right and bottom outside, so tiled rects never share a point.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace convoy::frontend
