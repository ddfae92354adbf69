#include "frontend/render_quality.hpp"

#include <array>

namespace convoy::desktop {

bool softwareRasteriser(std::string_view glRenderer) {
    // What the CPU rasterisers a game meets call themselves: Mesa's two, and the one browsers
    // fall back to when WebGL has no GPU.
    constexpr std::array<std::string_view, 3> kNames{"llvmpipe", "softpipe", "SwiftShader"};
    for (const std::string_view name : kNames) {
        if (glRenderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

RenderQuality qualityFor(std::string_view glRenderer) {
    if (softwareRasteriser(glRenderer)) return {.samples = 0, .shadowTaps = 1};
    return {};
}

}  // namespace convoy::desktop
