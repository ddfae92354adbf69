#include "frontend/render_quality.hpp"

#include <array>

#include "frontend/gl/gl_device.hpp"

namespace convoy::frontend {

bool softwareRasteriser(std::string_view glRenderer) {
    // What the CPU rasterisers a game meets call themselves: Mesa's two, and the one browsers
    // fall back to when WebGL has no GPU.
    constexpr std::array<std::string_view, 3> kNames{"llvmpipe", "softpipe", "SwiftShader"};
    for (const std::string_view name : kNames) {
        if (glRenderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

std::string glRendererName() {
    return GlDevice::shared().rendererName();
}

RenderQuality qualityFor(std::string_view glRenderer) {
    if (softwareRasteriser(glRenderer)) return {.samples = 0, .shadowTaps = 1};
    return {};
}

RenderQuality lowQuality() {
    return {.samples = 0,
            .shadowTaps = 1,
            .shadowMapSize = 512,
            .smallCasterRadius = 1.5f,
            .detailDistance = 60.0f,
            .worldScale = 0.75f};
}

RenderQuality qualityFor(std::string_view glRenderer, platform::QualityChoice choice, bool slow) {
    switch (choice) {
        case platform::QualityChoice::Low:
            return lowQuality();
        case platform::QualityChoice::High:
            return qualityFor(glRenderer);
        case platform::QualityChoice::Auto:
            break;
    }
    return slow || softwareRasteriser(glRenderer) ? lowQuality() : qualityFor(glRenderer);
}

void FrameRateWatch::frame(double seconds, bool still) {
    if (still || !(seconds >= 0.0) || seconds > 0.5) {
        windowSeconds_ = 0.0;
        windowFrames_ = 0;
        slowWindows_ = 0;
        return;
    }
    windowSeconds_ += seconds;
    ++windowFrames_;
    if (windowSeconds_ < 1.0) return;
    slowWindows_ = windowFrames_ < kFramesASecond ? slowWindows_ + 1 : 0;
    if (slowWindows_ >= kSlowSeconds) slow_ = true;
    windowSeconds_ = 0.0;
    windowFrames_ = 0;
}

}  // namespace convoy::frontend
