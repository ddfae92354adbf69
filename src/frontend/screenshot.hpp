#pragma once
// Frames drawn without a window: with the headless GL context into a
// framebuffer object, read back as pixels for tests or written as a PNG file
// for `--screenshot`. The renderer is the window's, so the image is the one the
// window shows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/colour.hpp"
#include "frontend/gl/device.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/renderer.hpp"

namespace convoy::frontend {

struct OverlayModel;
class HeadlessGl;

/// An RGBA image, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    /// The pixel at (x, y) as 0..255 channels packed R, G, B, A from the high byte.
    std::uint32_t pixel(int x, int y) const;
};

/// Packs a colour the way Image::pixel reports it (alpha forced to 255: frames are opaque).
std::uint32_t packOpaque(const engine::Colour& colour);

/// A window that is only memory: time passes for it as for a real one (the
/// view eases between cameras, an ad's countdown runs), and it draws a frame
/// when asked.
class OffscreenFrame {
public:
    /// Throws std::runtime_error when there is no headless GL or the frame cannot be made.
    OffscreenFrame(const OverlayModel& overlay, int width, int height, RenderOptions options = {});
    ~OffscreenFrame();
    OffscreenFrame(const OffscreenFrame&) = delete;
    OffscreenFrame& operator=(const OffscreenFrame&) = delete;

    /// Real seconds have passed (call it next to the world's tick).
    void advance(engine::World& world, double seconds);
    /// The frame as it stands now.
    Image capture(engine::World& world);
    /// Draws the frame without reading it back (what a benchmark times).
    void draw(engine::World& world);
    Renderer& renderer() { return *frame_; }

private:
    int width_, height_;
    HeadlessGl& gl_;
    GpuDevice& device_;
    GpuTarget target_;
    OverlayScreen overlays_;
    std::unique_ptr<Renderer> frame_;
};

/// Draws one frame of `world` at `width` x `height`; throws std::runtime_error when it cannot.
Image renderToImage(engine::World& world, const OverlayModel& overlay, int width, int height,
                    const RenderOptions& options = {});

/// Draws one frame and writes it as a PNG file; throws std::runtime_error naming `path` on failure.
void renderToPng(engine::World& world, const OverlayModel& overlay, const std::string& path, int width,
                 int height, const RenderOptions& options = {});

/// How `playAndCapture` moves time on.
struct CaptureRun {
    double seconds = 0.0;                 ///< how long to play before the frame is taken
    double step = 1.0 / 60.0;             ///< the fixed step of a headless run
    std::function<void(double)> advance;  ///< called before each tick, as the window loop does (the SDKs)
    int width = 1280;
    int height = 720;
    RenderOptions options;
};

/// Plays the world for `run.seconds` in fixed steps, with the view and the
/// overlays moving on as in a window, then writes the frame as a PNG file.
/// Throws std::runtime_error naming `path` on failure.
void playAndCapture(engine::World& world, const OverlayModel& overlay, const std::string& path,
                    const CaptureRun& run);

}  // namespace convoy::frontend
