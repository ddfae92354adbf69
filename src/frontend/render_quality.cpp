#include "frontend/render_quality.hpp"

#include <array>

#include "frontend/gl/gl.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The debug extension tells the rasteriser behind WebGL; a browser may refuse it (an empty name).
// JavaScript, not C++: a formatter would split its operators.
// clang-format off
EM_JS(int, convoy_unmasked_renderer, (char* out, int size), {
    var gl = typeof GLctx != "undefined" ? GLctx : null;
    var ext = gl ? gl.getExtension("WEBGL_debug_renderer_info") : null;
    var name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "") : "";
    stringToUTF8(name, out, size);
    return name.length;
});
// clang-format on
#endif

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

std::string glRendererName() {
#ifdef __EMSCRIPTEN__
    char unmasked[256] = {};
    if (convoy_unmasked_renderer(unmasked, static_cast<int>(sizeof unmasked)) > 0) return unmasked;
#endif
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "";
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

}  // namespace convoy::desktop
