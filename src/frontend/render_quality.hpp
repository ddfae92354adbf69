#pragma once
// How much work a frame of the 3D world asks of the GL, chosen for the GL the
// game runs on, as a phone game picks its settings per device tier.
//
// A GPU takes 4x multisampling and a four-tap soft shadow in its stride. A
// software rasteriser (a desktop without a GPU driver, a browser without WebGL
// acceleration, CI) runs the fragment shader on the CPU, once per sample:
// there multisampling alone more than doubles the frame, so it draws one
// sample a pixel and one filtered shadow tap, and keeps its 60 frames a second.
//
// The player's quality setting picks between that (high) and a low level for
// a low-end phone; auto starts low on a software rasteriser, high on a GPU,
// and goes low once the frame rate stays under 30 for a few seconds.

#include <string>
#include <string_view>

#include "platform/settings.hpp"

namespace convoy::frontend {

struct RenderQuality {
    int samples = 4;           ///< multisampling of the 3D world (0 or 1: none), as far as the GL offers it
    int shadowTaps = 4;        ///< filtered lookups per shaded point: 4 for soft edges, 1 for a 2x2 filter
    int shadowMapSize = 1024;  ///< texels a side of the shadow map
    float smallCasterRadius = 0.0f;  ///< things with a smaller bounding sphere (m) cast no shadow
    float detailDistance = 0.0f;     ///< beyond it small things thin out, then go; 0: no limit
    /// The 3D world's resolution as a share of the design area's pixels, scaled up to it (the UI
    /// keeps every pixel): a software rasteriser's and a small GPU's frame is mostly shading.
    float worldScale = 1.0f;

    bool operator==(const RenderQuality&) const = default;
};

/// The low level: one sample, one tap, a quarter of the shadow map's texels, no shadows from
/// figures and crates, trees and figures far away thinned out or left to the fog, and the world
/// drawn at three quarters of the resolution.
RenderQuality lowQuality();

/// The quality for a GL that reports `glRenderer` when the player chose `choice`; `slow` says
/// the frame rate has stayed under 30 (auto then goes low).
RenderQuality qualityFor(std::string_view glRenderer, platform::QualityChoice choice, bool slow);

/// Auto's watch on the frame rate: slow once three whole seconds in a row each drew fewer than 30
/// frames. A still picture, which the window draws a few times a second on purpose, and a pause
/// of more than half a second (a load, the window away) start the count again.
class FrameRateWatch {
public:
    static constexpr int kSlowSeconds = 3;
    static constexpr int kFramesASecond = 30;
    /// One drawn frame, `seconds` after the one before; `still`: the picture did not change.
    void frame(double seconds, bool still);
    bool slow() const { return slow_; }

private:
    double windowSeconds_ = 0.0;
    int windowFrames_ = 0;
    int slowWindows_ = 0;
    bool slow_ = false;
};

/// Whether `glRenderer` (GL_RENDERER) names a rasteriser that runs on the CPU.
bool softwareRasteriser(std::string_view glRenderer);

/// The quality for a GL that reports `glRenderer`.
RenderQuality qualityFor(std::string_view glRenderer);

/// What the current GL context says it draws with (GL_RENDERER). A browser's WebGL says only
/// "WebKit WebGL"; there the name behind it is asked for, where the browser tells it.
std::string glRendererName();

}  // namespace convoy::frontend
