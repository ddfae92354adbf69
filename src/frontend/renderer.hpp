#pragma once
// Draws one frame of a world with GL into a framebuffer of whatever size:
// black bars around the letterboxed design area; inside it the 3D world through
// the (eased) view camera, the mini-map while driving, the user interface, and
// the ad and consent overlays on top. The F3 debug view swaps the 3D world for
// the flat map with every collider, trigger, path and camera frustum on it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frontend/camera_view.hpp"
#include "frontend/frame_extract.hpp"
#include "frontend/gl/device.hpp"
#include "frontend/glyph_atlas.hpp"
#include "frontend/render_quality.hpp"
#include "frontend/ui_pass.hpp"
#include "models/draw_list.hpp"

namespace convoy::engine {
class World;
}

namespace convoy::frontend {

class Canvas;
class OverlayScreen;
class SceneRenderer;

/// How the world inside the design area is shown.
enum class WorldView {
    Perspective,  ///< the 3D world through the view camera
    Map,          ///< the flat map from above (what the debug view draws on)
};

struct RenderOptions {
    std::string fontPath = kDefaultFontPath;
    bool debugDraw = false;  ///< the flat map with colliders, paths and camera frustums
    WorldView view = WorldView::Perspective;
    bool miniMap = true;  ///< the north-up corner map while a driving camera is the view
    /// What the 3D world asks of the GL; unset: what the player's quality setting (the world's
    /// settings service; auto without one) gives the GL in use, checked every frame.
    std::optional<RenderQuality> quality;
};

/// What the last frame cost.
struct FrameStats {
    double buildSeconds = 0.0;    ///< CPU: reading the world into the extract, the 2D passes' shapes
    double extractSeconds = 0.0;  ///< the share of `buildSeconds` spent reading the world
    double flushSeconds = 0.0;    ///< the share of `submitSeconds` spent flushing the 2D canvas
    double submitSeconds =
        0.0;  ///< CPU of this thread issuing the GL calls (not the time waiting for the GL)
    int drawCalls = 0;
    int instances = 0;
    bool unchanged = false;  ///< it showed the very picture of the frame before, at the same size
};

/// Where the mini-map sits, in design pixels.
inline constexpr Rect kMiniMapArea{16.0f, 150.0f, 190.0f, 190.0f};

class Renderer {
public:
    /// Needs a current GL 3.3 (or ES 3.0) context, which must stay current while this is used and
    /// destroyed. Throws std::runtime_error when a shader does not build.
    explicit Renderer(RenderOptions options = {});
    /// Draws with `device`, which must outlive it.
    Renderer(GpuDevice& device, RenderOptions options);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Real time has passed: the view moves on toward the view camera, the water on with it.
    void advance(engine::World& world, double seconds);
    /// Draws the frame into `framebuffer` (0: the window's) of `width` x `height` pixels; it is on
    /// screen after the caller swaps.
    /// `framebuffer` may have a depth buffer: the 3D world is then drawn straight into it while
    /// it moves (one sample a pixel), which saves a copy a frame.
    void draw(engine::World& world, const OverlayScreen& overlays, const UiState& state, int width,
              int height, std::uint32_t framebuffer = 0);
    /// The two halves of `draw`: reading the world into the frame's extract, and drawing an
    /// extract (this renderer's own, or one made by hand) without the world.
    const FrameExtract& extract(engine::World& world);
    void drawExtract(const FrameExtract& frame, const OverlayScreen& overlays, const UiState& state,
                     int width, int height, std::uint32_t framebuffer = 0);
    /// The last frame's extract.
    const FrameExtract& lastExtract() const { return extract_; }

    const CameraView& cameraView() const { return camera_; }
    void setDebugDraw(bool on) { options_.debugDraw = on; }
    bool debugDraw() const { return options_.debugDraw; }
    /// False when the font could not be opened: the frame is drawn without text.
    bool textAvailable() { return atlas_->fontAvailable(); }
    const FrameStats& lastFrame() const { return stats_; }
    /// The samples the 3D world is drawn with (0 or 1: none).
    int samples() const { return samples_; }
    /// What the 3D world is drawn with: the options' quality, or the one chosen for this GL.
    const RenderQuality& quality() const { return quality_; }
    /// Auto's verdict on this renderer's frame rate so far (see FrameRateWatch).
    bool slow() const { return watch_.slow(); }

private:
    void drawScene(const FrameExtract& frame, const Rect& area, int height, std::uint32_t framebuffer);
    /// What the frame asks of the extract, from the options and the view.
    ExtractWants wants() const;
    void ensureTarget(int width, int height);
    /// Follows the quality setting and auto's watch; rebuilds what a change of quality needs.
    void chooseQuality(engine::World& world);
    /// Whether `framebuffer` has a depth buffer the 3D world can be drawn into directly.
    bool frameHasDepth(std::uint32_t framebuffer);
    int samplesFor(const RenderQuality& quality);

    GpuDevice& device_;
    RenderOptions options_;
    RenderQuality quality_;
    std::string glRenderer_;  // what the GL says it draws with, asked once
    FrameRateWatch watch_;
    std::optional<std::chrono::steady_clock::time_point> lastDraw_;
    std::unique_ptr<GlyphAtlas> atlas_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<SceneRenderer> scene_;
    FrameExtractor extractor_;
    FrameExtract extract_;      // kept from frame to frame so its storage is reused
    std::vector<bool> dimmed_;  // the UI pass's scratch, likewise
    double extractSeconds_ = 0.0;
    CameraView camera_;
    bool advanced_ = false;
    double time_ = 0.0;
    FrameStats stats_;
    int samples_ = 0;
    // The 3D world's own target: multisampled colour and depth at the design area's size.
    GpuTarget sceneTarget_;
    /// Where a multisampled world is resolved first: GL ES resolves only into a
    /// target of the very same bounds and format, and the frame's area is neither.
    GpuTarget resolveTarget_;
    int targetWidth_ = 0, targetHeight_ = 0;
    std::uint64_t sceneSignature_ = 0, lastSignature_ = 0;
    bool kept_ = false;  ///< the world's target holds the picture of `sceneSignature_`
    std::uint32_t depthCheckedFor_ = 0;
    bool depthChecked_ = false, frameHasDepth_ = false;
};

}  // namespace convoy::frontend
