#pragma once
// How much work a frame of the 3D world asks of the GL, chosen for the GL the
// game runs on, as a phone game picks its settings per device tier.
//
// A GPU takes 4x multisampling and a four-tap soft shadow in its stride. A
// software rasteriser (a desktop without a GPU driver, a browser without WebGL
// acceleration, CI) runs the fragment shader on the CPU, once per sample:
// there multisampling alone more than doubles the frame, so it draws one
// sample a pixel and one filtered shadow tap, and keeps its 60 frames a second.

#include <string>
#include <string_view>

namespace convoy::desktop {

struct RenderQuality {
    int samples = 4;     ///< multisampling of the 3D world (0 or 1: none), as far as the GL offers it
    int shadowTaps = 4;  ///< filtered lookups per shaded point: 4 for soft edges, 1 for a 2x2 filter

    bool operator==(const RenderQuality&) const = default;
};

/// Whether `glRenderer` (GL_RENDERER) names a rasteriser that runs on the CPU.
bool softwareRasteriser(std::string_view glRenderer);

/// The quality for a GL that reports `glRenderer`.
RenderQuality qualityFor(std::string_view glRenderer);

/// What the current GL context says it draws with (GL_RENDERER). A browser's WebGL says only
/// "WebKit WebGL"; there the name behind it is asked for, where the browser tells it.
std::string glRendererName();

}  // namespace convoy::desktop
