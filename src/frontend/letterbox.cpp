#include "frontend/letterbox.hpp"

#include <algorithm>

#include "engine/ui.hpp"

namespace convoy::frontend {

// A size of zero or less counts as 1, so the scale that toDesign divides by stays above zero.
Letterbox::Letterbox(int windowWidth, int windowHeight)
    : windowWidth_(std::max(windowWidth, 1)), windowHeight_(std::max(windowHeight, 1)) {
    const float w = static_cast<float>(windowWidth_);
    const float h = static_cast<float>(windowHeight_);
    // The tighter side decides: 1920x1200 gives min(1.5, 1.667) = 1.5, an area of 1920x1080 and
    // bars of 60 pixels above and below.
    scale_ = std::min(w / engine::kDesignWidth, h / engine::kDesignHeight);
    const float areaW = engine::kDesignWidth * scale_;
    const float areaH = engine::kDesignHeight * scale_;
    area_ = Rect{(w - areaW) * 0.5f, (h - areaH) * 0.5f, areaW, areaH};
}

glm::vec2 Letterbox::toWindow(glm::vec2 design) const {
    return {area_.x + design.x * scale_, area_.y + design.y * scale_};
}

Rect Letterbox::toWindow(const Rect& design) const {
    const glm::vec2 origin = toWindow(glm::vec2(design.x, design.y));
    return Rect{origin.x, origin.y, design.w * scale_, design.h * scale_};
}

glm::vec2 Letterbox::toDesign(glm::vec2 window) const {
    return {(window.x - area_.x) / scale_, (window.y - area_.y) / scale_};
}

}  // namespace convoy::frontend
