#include "frontend/desktop_loop.hpp"

#include <algorithm>

#include <SDL.h>
#include <fmt/format.h>

#include "engine/main_thread_queue.hpp"
#include "engine/world.hpp"
#include "frontend/gl/gl_device.hpp"
#include "frontend/mixer_audio_backend.hpp"
#include "platform/application_services.hpp"
#include "platform/settings.hpp"

namespace convoy::frontend {

namespace {
double performanceSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

// overlays_ has to stay declared before input_ in the class, because input_ is built from it.
DesktopLoop::DesktopLoop(engine::World& world, const OverlayModel& overlay, DesktopOptions options)
    : world_(world),
      options_(std::move(options)),
      overlays_(overlay),
      input_(world, overlays_),
      clock_(performanceSeconds) {}

// The order matters: the world lets go of the backend before it is destroyed, and the renderer
// goes while its GL context is still current, ahead of the context, the window and the video
// subsystem. Each step is guarded, so a partly completed open() is undone too.
DesktopLoop::~DesktopLoop() {
    if (audio_) world_.audio().setBackend(nullptr);
    audio_.reset();
    if (glContext_) SDL_GL_MakeCurrent(window_, glContext_);
    renderer_.reset();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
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
    const GpuContextVersion version = GlDevice::contextVersion();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        version.es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // A moving 3D world of one sample a pixel is drawn straight into the window (see Renderer::draw).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
        error = fmt::format("cannot open a window: {}", SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window_, options_.minimumWidth, options_.minimumHeight);
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        error = fmt::format("cannot draw in the window: no OpenGL 3.3 core context: {}", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(window_, glContext_);
    SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
    try {
        renderer_ = std::make_unique<Renderer>(options_.render);
    } catch (const std::exception& e) {
        error = fmt::format("cannot draw in the window: {}", e.what());
        return false;
    }
    if (!renderer_->textAvailable()) {
        world_.log().error(
            fmt::format("cannot open the font {}: text is not drawn", options_.render.fontPath));
    }
    int w = 0, h = 0;
    drawableSize(w, h);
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

// Window events and key repeats return false and still reach the input router while the cover is
// up.
bool DesktopLoop::liftsResumeCover(const SDL_Event& event) {
    if (!overlays_.resumeCover() || input_.inBackground()) return false;
    const bool press = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
                       (event.type == SDL_KEYDOWN && !event.key.repeat) ||
                       event.type == SDL_CONTROLLERBUTTONDOWN;
    if (press) overlays_.setResumeCover(false);
    // The press that lifts the cover, and its release, are the cover's: nothing below is pressed.
    return press || event.type == SDL_MOUSEBUTTONUP || event.type == SDL_FINGERUP || event.type == SDL_KEYUP;
}

bool DesktopLoop::step(double seconds, const Advance& advance, bool draw) {
    const double step = std::clamp(seconds, 0.0, kMaxStep);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        inputSinceDrawn_ = true;
        if (liftsResumeCover(event)) continue;
        if (event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.scancode == kDebugViewKey &&
            renderer_) {
            renderer_->setDebugDraw(!renderer_->debugDraw());
        }
        const bool wasInBackground = input_.inBackground();
        input_.handle(event);
        if (backgroundObserver_ && input_.inBackground() != wasInBackground)
            backgroundObserver_(input_.inBackground());
    }
    if (shouldEnd()) return false;
    int w = 0, h = 0;
    if (window_) {
        drawableSize(w, h);
        input_.setWindowSize(w, h);
    }

    // In the background the game stands still, as a phone stops an app: no game
    // time, physics, sequences, delayed calls or sound. Back again, it stays
    // still under the window's cover until the player taps. A full-screen ad or
    // the consent form covers the game as a phone's would, and holds it the same
    // way until it goes (what the ad manager hears of it comes through the SDK).
    const bool away = input_.inBackground();
    if (away && !wasAway_) overlays_.setResumeCover(true);
    wasAway_ = away;
    const bool covered = overlays_.model().covered();
    const bool held = away || overlays_.resumeCover() || covered;
    if (audio_ && held != heldLast_) audio_->setHeld(held);
    heldLast_ = held;

    // A scene due to load at the next frame is built a step at a time, the screen drawn after each
    // step, so its loading bar moves; the world waits and nothing outside it moves on meanwhile,
    // so the play, and a recording of it, is the same as one with a load in one go.
    if (!held && world_.scenes().buildStep(kLoadStepSeconds)) {
        if (renderer_ && draw) {
            SDL_GL_MakeCurrent(window_, glContext_);
            renderer_->draw(world_, overlays_, input_.uiState(), w, h);
            SDL_GL_SwapWindow(window_);
        }
        return !shouldEnd();
    }

    input_.update();
    if (audio_) {
        if (const auto* settings = world_.services().find<platform::Settings>()) volumes_.follow(*settings);
    }
    if (!away) overlays_.advance(step);
    // What lives outside the game (the ad network and the consent dialog) goes on.
    if (advance) advance(step);
    if (!held) {
        world_.tick(step);
    } else if (covered) {
        // The SDKs' callbacks reach the ad manager while their ad or form is up.
        world_.mainThread().drain(
            [this](const engine::MainThreadQueue::Event& event) { world_.guarded(event); });
    }

    if (renderer_) {
        SDL_GL_MakeCurrent(window_, glContext_);
        if (!held) renderer_->advance(world_, step);
        if (draw) {
            renderer_->draw(world_, overlays_, input_.uiState(), w, h);
            SDL_GL_SwapWindow(window_);
        }
    }
    if (draw) {
        pacer_.framed(renderer_ && renderer_->lastFrame().unchanged, inputSinceDrawn_,
                      input_.applicationPaused());
        inputSinceDrawn_ = false;
    }
    return !shouldEnd();
}

// Neither the resume cover nor the pacer takes part here, and the world is not ticked. Without a
// renderer there is nothing to show, so the result is false.
bool DesktopLoop::present(double seconds) {
    const double step = std::clamp(seconds, 0.0, kMaxStep);
    SDL_Event event;
    while (SDL_PollEvent(&event)) input_.handle(event);
    if (shouldEnd() || !renderer_) return false;
    int w = 0, h = 0;
    drawableSize(w, h);
    input_.setWindowSize(w, h);
    overlays_.advance(step);
    SDL_GL_MakeCurrent(window_, glContext_);
    renderer_->advance(world_, step);
    renderer_->draw(world_, overlays_, input_.uiState(), w, h);
    SDL_GL_SwapWindow(window_);
    return !shouldEnd();
}

void DesktopLoop::drawableSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void DesktopLoop::run(const Advance& advance) {
    double last = clock_();
    for (;;) {
        const double now = clock_();
        double elapsed = now - last;
        last = now;
        // A seldom-drawn still picture must not slow the game: the time since the last frame is
        // played in the steps the game allows, only the last of them drawn.
        bool going = true;
        // At the idle pace of 4 frames a second, 0.25 seconds becomes two undrawn steps of 0.1 and
        // a drawn frame of 0.05. When not idle, a long stall goes straight to frame(), which caps
        // it.
        while (going && elapsed > kMaxStep && pacer_.idle()) {
            going = step(kMaxStep, advance, false);
            elapsed -= kMaxStep;
        }
        if (!going || !frame(elapsed, advance)) break;
        const int fps = pacer_.framesPerSecond();
        if (fps > 0) {
            // The work already done is taken off: at 60 frames a second, 5 ms of work leaves about
            // 11.7 ms, cut to a wait of 11. The null event pointer leaves the waking event in the
            // queue for the next step to poll.
            const double left = 1.0 / fps - (clock_() - now);
            // Waiting on the event queue: a touch or a key ends the wait at once.
            if (left > 0.001) SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0));
        }
    }
}

}  // namespace convoy::frontend
