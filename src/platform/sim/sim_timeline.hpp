#pragma once
// The clock and pending events of a simulated SDK. Events fall due on
// unscaled time (a phone's network does not slow down when the game pauses)
// and are released by advance(), which the app calls once a frame: either run
// there and then, or posted to the engine's main-thread queue when queued
// delivery is on, so that they run inside the next frame like a real SDK's
// main-thread callbacks.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace convoy::engine {
class MainThreadQueue;
}

namespace convoy::sim {

class SimTimeline {
public:
    using Event = std::function<void()>;

    /// Where queued delivery posts to; null turns queued delivery off for good.
    void setQueue(engine::MainThreadQueue* queue) { queue_ = queue; }
    void setQueued(bool on) { queued_ = on; }
    /// True when released events go through the main-thread queue.
    bool queued() const { return queued_ && queue_ != nullptr; }

    double now() const { return now_; }  ///< unscaled seconds advanced so far

    /// Runs `event` once `delaySeconds` more have passed; 0 means at the next advance.
    void after(double delaySeconds, Event event);
    /// The same for what happens on the SDK's own side (a form leaving the screen when the
    /// player answers): it runs inside advance() even when queued delivery is on, so it
    /// does not wait for a frame of the game, which a covered game may not run.
    void afterInSdk(double delaySeconds, Event event);
    /// Hands `event` to the game now: posted to the main-thread queue when queued
    /// delivery is on, else run at once.
    void deliver(Event event);
    /// Moves the clock on and releases every event due by then, earliest first
    /// (ties in the order they were set). Events set while releasing wait for
    /// the next advance, so a handler that asks again never runs in a loop.
    void advance(double seconds);
    std::size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        double due;
        std::uint64_t order;
        Event event;
        bool inSdk = false;
    };
    std::vector<Entry> entries_;
    double now_ = 0.0;
    std::uint64_t nextOrder_ = 0;
    engine::MainThreadQueue* queue_ = nullptr;
    bool queued_ = false;
};

}  // namespace convoy::sim
