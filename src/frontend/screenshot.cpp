#include "frontend/screenshot.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/world.hpp"
#include "frontend/gl/gl_device.hpp"
#include "frontend/headless_gl.hpp"
#include "frontend/png_writer.hpp"

namespace convoy::frontend {

namespace {

// Clamps before scaling, so 1.7 gives 255 and -0.2 gives 0; fmax also turns a NaN into 0. Rounds
// to nearest: 0.5 becomes 127.5 and then 128.
std::uint32_t channel(float v) {
    return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

// Turns a drawing failure into one naming the file that was to be written.
template <class F>
void writing(const std::string& path, F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        // A message that already names the path goes on unchanged, so the path is not repeated.
        // Exceptions of types other than runtime_error pass through untouched.
        if (what.find(path) != std::string::npos) throw;
        throw std::runtime_error(fmt::format("cannot write {}: {}", path, what));
    }
}

}  // namespace

std::uint32_t Image::pixel(int x, int y) const {
    // In a 4 pixel wide image, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. The coordinates are not
    // checked, so they must lie inside the image.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    // Each byte is widened to 32 bits before the shift; as a plain int, a red of 128 or more would
    // shift into the sign bit.
    return (std::uint32_t{rgba[at]} << 24) | (std::uint32_t{rgba[at + 1]} << 16) |
           (std::uint32_t{rgba[at + 2]} << 8) | std::uint32_t{rgba[at + 3]};
}

std::uint32_t packOpaque(const engine::Colour& c) {
    return (channel(c.r) << 24) | (channel(c.g) << 16) | (channel(c.b) << 8) | 0xFFu;
}

OffscreenFrame::OffscreenFrame(const OverlayModel& overlay, int width, int height, RenderOptions options)
    : width_(width),
      height_(height),
      gl_(HeadlessGl::shared()),
      device_(GlDevice::shared()),
      overlays_(overlay) {
    if (width <= 0 || height <= 0)
        throw std::runtime_error(fmt::format("cannot draw a {}x{} frame", width, height));
    // A depth buffer as the window has, so the frame is drawn the way the window draws it.
    target_ = device_.createTarget({.width = width, .height = height, .colour = true, .depth = true},
                                   "frame to draw in");
    frame_ = std::make_unique<Renderer>(std::move(options));
}

OffscreenFrame::~OffscreenFrame() {
    gl_.makeCurrent();
    frame_.reset();  // its GL objects belong to the headless context
    target_.reset();
}

// Moves the overlays and the renderer on by the same time without ticking the world; that stays
// with the caller.
void OffscreenFrame::advance(engine::World& world, double seconds) {
    overlays_.advance(seconds);
    frame_->advance(world, seconds);
}

void OffscreenFrame::draw(engine::World& world) {
    gl_.makeCurrent();
    frame_->draw(world, overlays_, {}, width_, height_, target_.name());
}

Image OffscreenFrame::capture(engine::World& world) {
    draw(world);
    Image image{
        width_, height_,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4)};
    if (!device_.readPixels(target_.ref(), {0, 0, width_, height_}, image.rgba))
        throw std::runtime_error("cannot read the frame back");
    // GL's rows start at the bottom; images here start at the top. Frames are opaque.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    for (int y = 0; y < height_ / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
        std::copy_n(a, row, swap.data());
        std::copy_n(b, row, a);
        std::copy_n(swap.data(), row, b);
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

Image renderToImage(engine::World& world, const OverlayModel& overlay, int width, int height,
                    const RenderOptions& options) {
    OffscreenFrame frame(overlay, width, height, options);
    return frame.capture(world);
}

void renderToPng(engine::World& world, const OverlayModel& overlay, const std::string& path, int width,
                 int height, const RenderOptions& options) {
    writing(path, [&] {
        const Image image = renderToImage(world, overlay, width, height, options);
        writePng(path, image.width, image.height, image.rgba);
    });
}

// The 1e-6 added to the step count absorbs division error: 0.3 / 0.1 comes out just under 3 and
// would otherwise be floored to 2. Zero or negative seconds run no steps and capture the starting
// state.
void playAndCapture(engine::World& world, const OverlayModel& overlay, const std::string& path,
                    const CaptureRun& run) {
    writing(path, [&] {
        // Written as a negation so that a NaN step is refused along with zero and negative ones.
        if (!(run.step > 0.0))
            throw std::runtime_error(fmt::format("a step of {} s never gets anywhere", run.step));
        OffscreenFrame frame(overlay, run.width, run.height, run.options);
        // Whole steps, as many as reach the moment asked for (a moment between two frames shows the earlier).
        const auto steps = static_cast<long long>(std::floor(run.seconds / run.step + 1e-6));
        // Gives the renderer the starting world before the first tick, even when no steps follow.
        frame.advance(world, 0.0);
        for (long long i = 0; i < steps; ++i) {
            // The callback is optional, and calling an empty std::function would throw.
            if (run.advance) run.advance(run.step);
            world.tick(run.step);
            frame.advance(world, run.step);
        }
        const Image image = frame.capture(world);
        writePng(path, image.width, image.height, image.rgba);
    });
}

}  // namespace convoy::frontend
