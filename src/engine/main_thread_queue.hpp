#pragma once
// Events that other threads (and the simulated SDKs) hand to the main thread.
// Posting is thread-safe; the world drains the queue once a frame. Events carry
// their own data, since the world may have changed by the time they run.

#include <functional>
#include <mutex>
#include <vector>

namespace convoy::engine {

class MainThreadQueue {
public:
    using Event = std::function<void()>;

    void post(Event event);
    /// Runs every event posted before the call, in posting order; events they
    /// post wait for the next drain.
    std::size_t drain();
    /// The same, handing each event to `run` (the world runs them guarded).
    std::size_t drain(const std::function<void(const Event&)>& run);
    std::size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::vector<Event> events_;
    std::vector<Event> running_;
};

}  // namespace convoy::engine
