#include "engine/main_thread_queue.hpp"

namespace convoy::engine {

void MainThreadQueue::post(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::size_t MainThreadQueue::drain() {
    return drain([](const Event& e) { e(); });
}

std::size_t MainThreadQueue::drain(const std::function<void(const Event&)>& run) {
    {
        std::lock_guard lock(mutex_);
        if (events_.empty()) return 0;
        running_.swap(events_);
    }
    // Whatever escapes an event, the batch is spent: clearing it keeps its
    // events from coming back with the next swap.
    struct Spent {
        std::vector<Event>& batch;
        ~Spent() { batch.clear(); }
    } spent{running_};
    const std::size_t n = running_.size();
    for (const auto& e : running_) run(e);
    return n;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

}  // namespace convoy::engine
