/*
 * Places a banner in design pixels. The size is converted from dp first, then the position picks
 * one of three left edges and one of two top edges, so 320 x 50 dp becomes 480 x 75.
 */
#include "platform/banner_geometry.hpp"

#include <algorithm>

namespace convoy::platform {

DesignRect bannerDesignRect(int widthDp, int heightDp, AdPosition position) {
    // A negative width also counts as full width.
    const float w = widthDp > 0 ? static_cast<float>(widthDp) * kDesignPixelsPerDp : engine::kDesignWidth;
    // A height below 1 dp is raised to 1, giving 1.5 design pixels.
    const float h = static_cast<float>(std::max(heightDp, 1)) * kDesignPixelsPerDp;
    const float left = 0.0f, centre = (engine::kDesignWidth - w) * 0.5f, right = engine::kDesignWidth - w;
    const float top = 0.0f, bottom = engine::kDesignHeight - h;
    switch (position) {
        case AdPosition::Top:
            return {centre, top, w, h};
        case AdPosition::Bottom:
            return {centre, bottom, w, h};
        case AdPosition::TopLeft:
            return {left, top, w, h};
        case AdPosition::TopRight:
            return {right, top, w, h};
        case AdPosition::BottomLeft:
            return {left, bottom, w, h};
        case AdPosition::BottomRight:
            return {right, bottom, w, h};
    }
    return {centre, bottom, w, h};
}

}  // namespace convoy::platform
