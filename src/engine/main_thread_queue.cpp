#include "engine/main_thread_queue.hpp"

namespace convoy::engine {

void MainThreadQueue::post(Event event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::size_t MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (events_.empty()) return 0;
        running_.swap(events_);
    }
    const std::size_t n = running_.size();
    for (auto& e : running_) e();
    running_.clear();
    return n;
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

}  // namespace convoy::engine
