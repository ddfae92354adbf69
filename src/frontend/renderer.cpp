#include "frontend/renderer.hpp"

#include <SDL.h>

#include "engine/world.hpp"
#include "frontend/canvas.hpp"
#include "frontend/letterbox.hpp"
#include "frontend/overlay_pass.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/ui_layout.hpp"
#include "frontend/world_pass.hpp"

namespace convoy::desktop {

namespace {
const engine::Colour kBars{0.0f, 0.0f, 0.0f, 1.0f};
// Seen where no shape covers the ground: the scenes lay their own ground over it.
const engine::Colour kBareGround{0.16f, 0.18f, 0.16f, 1.0f};
}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, RenderOptions options)
    : renderer_(renderer), options_(std::move(options)), text_(renderer, options_.fontPath) {}

void Renderer::advance(engine::World& world, double seconds) {
    camera_.update(world, seconds);
    advanced_ = true;
}

void Renderer::draw(engine::World& world, const OverlayScreen& overlays, const UiState& state) {
    // A frame drawn before any time passed (a screenshot) shows the view camera as it is.
    if (!advanced_) advance(world, 0.0);

    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const Letterbox letterbox(w, h);
    Canvas canvas(renderer_, text_);
    canvas.clip(nullptr);
    canvas.clear(kBars);

    const Rect area = letterbox.area();
    canvas.clip(&area);
    canvas.fillRect(area, kBareGround);
    drawWorld(canvas, world, GroundProjection(letterbox, camera_.frame()), letterbox.scale(),
              options_.debugDraw);
    drawUi(canvas, layoutUi(world, drivingMode(world)), letterbox, state);
    // The overlays are the device's, not the game's: a full-screen ad covers the bars too.
    canvas.clip(nullptr);
    drawOverlays(canvas, overlays, letterbox);
    text_.endFrame();
}

}  // namespace convoy::desktop
