#pragma once
// Draws one frame of a world into an SDL renderer, at whatever size its output
// is: black bars around the letterboxed design area; inside it the world from
// above through the (eased) view camera, the user interface, and the ad and
// consent overlays on top.

#include <string>

#include "frontend/camera_view.hpp"
#include "frontend/text_cache.hpp"
#include "frontend/ui_pass.hpp"

struct SDL_Renderer;

namespace convoy::engine {
class World;
}

namespace convoy::desktop {

class OverlayScreen;

struct RenderOptions {
    std::string fontPath = kDefaultFontPath;
    bool debugDraw = false;  ///< colliders, paths and camera frames over the world
};

class Renderer {
public:
    /// `renderer` stays the caller's and must outlive this.
    explicit Renderer(SDL_Renderer* renderer, RenderOptions options = {});

    /// Real time has passed: the view moves on toward the view camera.
    void advance(engine::World& world, double seconds);
    /// Draws the frame; it is on screen after the caller presents it.
    void draw(engine::World& world, const OverlayScreen& overlays, const UiState& state = {});

    const CameraView& cameraView() const { return camera_; }
    void setDebugDraw(bool on) { options_.debugDraw = on; }
    bool debugDraw() const { return options_.debugDraw; }
    /// False when the font could not be opened: the frame is drawn without text.
    bool textAvailable() { return text_.fontAvailable(); }

private:
    SDL_Renderer* renderer_;
    RenderOptions options_;
    TextCache text_;
    CameraView camera_;
    bool advanced_ = false;
};

}  // namespace convoy::desktop
