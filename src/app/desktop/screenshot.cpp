/*
 * Draws one frame of the world in memory with SDL's software renderer and returns it as RGBA bytes
 * or writes it to a PNG, without opening a window. renderToPng builds on renderToImage, which
 * draws on a temporary surface and copies the pixels into an Image that outlives it. Failures
 * while drawing are thrown as std::runtime_error with the reason.
 */
#include "app/desktop/screenshot.hpp"

#include <cmath>
#include <memory>
#include <stdexcept>

#include <SDL.h>
#include <fmt/format.h>

#include "app/desktop/overlay_screen.hpp"
#include "app/desktop/png_writer.hpp"

namespace convoy::desktop {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// Clamps before scaling, so 1.5 gives 255; 0.5 becomes 127.5 and rounds to 128.
std::uint32_t channel(float v) {
    return static_cast<std::uint32_t>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f));
}

}  // namespace

// The caller must keep x and y inside the image. In an image 10 wide, pixel (3, 2) starts at byte
// (2 * 10 + 3) * 4 = 92.
std::uint32_t Image::pixel(int x, int y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return (std::uint32_t{rgba[at]} << 24) | (std::uint32_t{rgba[at + 1]} << 16) |
           (std::uint32_t{rgba[at + 2]} << 8) | std::uint32_t{rgba[at + 3]};
}

// Uses the same layout as Image::pixel, red in the top byte, so the two can be compared directly;
// the colour's own alpha is ignored.
std::uint32_t packOpaque(const engine::Colour& c) {
    return (channel(c.r) << 24) | (channel(c.g) << 16) | (channel(c.b) << 8) | 0xFFu;
}

Image renderToImage(engine::World& world, const OverlayModel& overlay, int width, int height,
                    const RenderOptions& options) {
    if (width <= 0 || height <= 0)
        throw std::runtime_error(fmt::format("cannot draw a {}x{} frame", width, height));
    // Declared before the renderer that draws on it, so it is freed after that renderer.
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        throw std::runtime_error(
            fmt::format("cannot make a {}x{} surface: {}", width, height, SDL_GetError()));
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer)
        throw std::runtime_error(fmt::format("cannot make a software renderer: {}", SDL_GetError()));

    OverlayScreen screen(overlay);
    Renderer frame(renderer.get(), options);
    frame.draw(world, screen);

    Image image{
        width, height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)};
    // The row length of width * 4 leaves no padding, which Image::pixel relies on.
    if (SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), width * 4) !=
        0) {
        throw std::runtime_error(fmt::format("cannot read the frame back: {}", SDL_GetError()));
    }
    return image;
}

void renderToPng(engine::World& world, const OverlayModel& overlay, const std::string& path, int width,
                 int height, const RenderOptions& options) {
    Image image;
    // Adds the target path to drawing errors; those from writePng, outside the block, pass through
    // unchanged.
    try {
        image = renderToImage(world, overlay, width, height, options);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(fmt::format("cannot write {}: {}", path, e.what()));
    }
    writePng(path, image.width, image.height, image.rgba);
}

}  // namespace convoy::desktop
