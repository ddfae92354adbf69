#pragma once
// Runs a world in a window: each frame measures the real step (capped at
// kMaxStep, so a stall or a debugger stop does not throw the game forward),
// handles the window's events, lets the caller advance what lives outside the
// world (the simulated ad network and consent dialog), ticks the world, and
// draws and presents. It ends when the window is closed, the player quits, or
// the game asks the application services to quit.
//
// F3 turns the debug view (colliders, paths, camera frames) on and off.
//
// The window draws with GL 3.3 core through its own context (4x multisampling
// is the renderer's, in its own target, so the window asks for none).
//
// It owns the window, the renderer, the input router, the overlay screen and
// the sound backend it gives the world; the world and the overlay model stay
// the caller's and must outlive it.

#include <functional>
#include <memory>
#include <string>

#include "frontend/frame_pacer.hpp"
#include "frontend/input_router.hpp"
#include "frontend/mixer_volumes.hpp"
#include "frontend/overlay_screen.hpp"
#include "frontend/renderer.hpp"

struct SDL_Window;

namespace convoy::engine {
class World;
class AudioBackend;
}  // namespace convoy::engine

namespace convoy::frontend {

struct OverlayModel;

struct DesktopOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Convoy";
    RenderOptions render;
    bool vsync = true;
    bool resizable = true;
    bool sound = true;  ///< false: the world keeps its silent backend
    /// Frames are paced to at most this many a second (0: as fast as drawn). Vsync
    /// paces a GL window, but a software renderer presents at once, so an idle
    /// menu would otherwise take a whole core.
    int maxFramesPerSecond = 60;
    /// Below this the design area's smallest text (16 design pixels) drops under 10 pixels.
    int minimumWidth = 800;
    int minimumHeight = 450;
};

class DesktopLoop {
public:
    static constexpr double kMaxStep = 0.1;
    /// The work on a loading scene between two drawn frames.
    static constexpr double kLoadStepSeconds = 0.012;
    static constexpr SDL_Scancode kDebugViewKey = SDL_SCANCODE_F3;
    /// Runs before the world's tick with the frame's step in real seconds.
    using Advance = std::function<void(double seconds)>;
    /// Seconds on a clock that only goes forward.
    using Clock = std::function<double()>;

    DesktopLoop(engine::World& world, const OverlayModel& overlay, DesktopOptions options = {});
    ~DesktopLoop();
    DesktopLoop(const DesktopLoop&) = delete;
    DesktopLoop& operator=(const DesktopLoop&) = delete;

    /// Opens the window; false, with the reason in `error`, when there is no display.
    bool open(std::string& error);
    /// Frames until the loop ends.
    void run(const Advance& advance = {});
    /// One frame of `seconds` (capped); false once the loop should end.
    bool frame(double seconds, const Advance& advance = {}) { return step(seconds, advance, true); }
    /// Shows a frame someone else has ticked the world for (a scenario played in the window): the
    /// window's events are handled and the frame drawn, `seconds` later than the last; false once
    /// the loop should end.
    bool present(double seconds);
    /// Replaces the real clock (tests step it by hand).
    void setClock(Clock clock) { clock_ = std::move(clock); }
    /// Told each time the window loses (true) or regains the player, as the event is handled:
    /// a switch away and back within one frame is two calls.
    void setBackgroundObserver(std::function<void(bool away)> observer) {
        backgroundObserver_ = std::move(observer);
    }

    SDL_Window* window() const { return window_; }
    InputRouter& input() { return input_; }
    /// Whether the frame being run leaves the world standing: the window is away, back
    /// behind its "tap to continue" cover, or covered by a full-screen ad or the consent
    /// form (OverlayModel::covered). Told to the per-frame callback's caller.
    bool worldHeld() const { return heldLast_; }
    OverlayScreen& overlays() { return overlays_; }
    Renderer* renderer() { return renderer_.get(); }
    /// The window's drawable size in pixels.
    void drawableSize(int& width, int& height) const;
    engine::AudioBackend* audio() { return audio_.get(); }

private:
    bool shouldEnd() const;
    /// Events, then `seconds` (capped) of the world, then (if `draw`) the frame on screen.
    bool step(double seconds, const Advance& advance, bool draw);
    /// Takes the press that lifts the "tap to continue" cover; true when it did.
    bool liftsResumeCover(const SDL_Event& event);

    engine::World& world_;
    DesktopOptions options_;
    OverlayScreen overlays_;
    InputRouter input_;
    Clock clock_;
    std::function<void(bool)> backgroundObserver_;
    bool wasAway_ = false;
    bool heldLast_ = false;  // this frame leaves the world standing (away, or behind the resume cover)
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<engine::AudioBackend> audio_;
    MixerVolumes volumes_;
    bool videoStarted_ = false;
    FramePacer pacer_{options_.maxFramesPerSecond};
    bool inputSinceDrawn_ = false;  ///< an event came since the last drawn frame (steps not drawn too)
};

}  // namespace convoy::frontend
