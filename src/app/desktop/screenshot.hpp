#pragma once
// Frames drawn without a window: into a memory surface with SDL's software
// renderer, as pixels for tests or as a PNG file for `--screenshot`.

#include <cstdint>
#include <string>
#include <vector>

#include "app/desktop/renderer.hpp"
#include "engine/colour.hpp"

namespace convoy::desktop {

struct OverlayModel;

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

/// Draws one frame of `world` at `width` x `height`; throws std::runtime_error when SDL cannot.
Image renderToImage(engine::World& world, const OverlayModel& overlay, int width, int height,
                    const RenderOptions& options = {});

/// Draws one frame and writes it as a PNG file; throws std::runtime_error naming `path` on failure.
void renderToPng(engine::World& world, const OverlayModel& overlay, const std::string& path, int width,
                 int height, const RenderOptions& options = {});

}  // namespace convoy::desktop
