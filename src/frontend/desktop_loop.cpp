#include "frontend/desktop_loop.hpp"

#include <algorithm>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/world.hpp"
#include "frontend/mixer_audio_backend.hpp"
#include "platform/application_services.hpp"

namespace convoy::desktop {

namespace {
void keepSoftwareFramebuffer() {
    // At default priority: a hint set in the environment still wins.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

double performanceSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

DesktopLoop::DesktopLoop(engine::World& world, const OverlayModel& overlay, DesktopOptions options)
    : world_(world),
      options_(std::move(options)),
      overlays_(overlay),
      input_(world, overlays_),
      clock_(performanceSeconds) {}

DesktopLoop::~DesktopLoop() {
    if (audio_) world_.audio().setBackend(nullptr);
    audio_.reset();
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool DesktopLoop::open(std::string& error) {
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = fmt::format("no display: {}", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        error = fmt::format("cannot open a window: {}", SDL_GetError());
        return false;
    }
    // The software renderer draws straight into the window's surface; left to itself SDL would copy that
    // surface through a GL texture, which only adds work (and loads the whole GL stack for it).
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (driver && SDL_strcasecmp(driver, "software") == 0) keepSoftwareFramebuffer();
    Uint32 flags = SDL_RENDERER_ACCELERATED;
    if (options_.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
    if (!sdlRenderer_) {
        keepSoftwareFramebuffer();
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        error = fmt::format("cannot draw in the window: {}", SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_, options_.render);
    if (!renderer_->textAvailable()) {
        world_.log().error(
            fmt::format("cannot open the font {}: text is not drawn", options_.render.fontPath));
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    input_.setWindowSize(w, h);
    if (options_.sound) {
        audio_ = makeAudioBackend(world_.log());
        world_.audio().setBackend(audio_.get());
        audio_->setPaused(world_.audio().paused());
    }
    return true;
}

bool DesktopLoop::shouldEnd() const {
    if (input_.quitRequested()) return true;
    const auto* app = world_.services().find<platform::ApplicationServices>();
    return app && app->quitRequested();
}

bool DesktopLoop::liftsResumeCover(const SDL_Event& event) {
    if (!overlays_.resumeCover() || input_.inBackground()) return false;
    const bool press = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
                       (event.type == SDL_KEYDOWN && !event.key.repeat) ||
                       event.type == SDL_CONTROLLERBUTTONDOWN;
    if (press) overlays_.setResumeCover(false);
    // The press that lifts the cover, and its release, are the cover's: nothing below is pressed.
    return press || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_FINGERUP || event.type == SDL_KEYUP;
}

bool DesktopLoop::frame(double seconds, const Advance& advance) {
    const double step = std::clamp(seconds, 0.0, kMaxStep);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (liftsResumeCover(event)) continue;
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode == kDebugViewKey &&
            renderer_) {
            renderer_->setDebugDraw(!renderer_->debugDraw());
        }
        input_.handle(event);
    }
    if (shouldEnd()) return false;
    if (sdlRenderer_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
        input_.setWindowSize(w, h);
    }

    // In the background the game stands still, as a phone stops an app: no game
    // time, physics, sequences, delayed calls or sound. Back again, it stays
    // still under the window's cover until the player taps.
    const bool away = input_.inBackground();
    if (away && !wasAway_) overlays_.setResumeCover(true);
    wasAway_ = away;
    const bool held = away || overlays_.resumeCover();
    if (audio_ && held != heldLast_) audio_->setHeld(held);
    heldLast_ = held;

    input_.update();
    if (!away) overlays_.advance(step);
    // What lives outside the game (the ad network and the consent dialog) goes on.
    if (advance) advance(step);
    if (!held) world_.tick(step);

    if (renderer_) {
        if (!held) renderer_->advance(world_, step);
        renderer_->draw(world_, overlays_, input_.uiState());
        SDL_RenderPresent(sdlRenderer_);
    }
    return !shouldEnd();
}

void DesktopLoop::run(const Advance& advance) {
    double last = clock_();
    for (;;) {
        const double now = clock_();
        const double step = now - last;
        last = now;
        if (!frame(step, advance)) break;
    }
}

}  // namespace convoy::desktop
