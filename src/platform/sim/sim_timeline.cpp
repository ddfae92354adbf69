#include "platform/sim/sim_timeline.hpp"

#include <algorithm>

#include "engine/main_thread_queue.hpp"

namespace convoy::sim {

namespace {
// Sums of 1/60 s steps drift below a due time built the same way.
constexpr double kTolerance = 1e-9;
}  // namespace

void SimTimeline::after(double delaySeconds, Event event) {
    entries_.push_back(Entry{now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(event)});
}

void SimTimeline::advance(double seconds) {
    now_ += std::max(0.0, seconds);
    // Most frames nothing is due: the partition below would still take a buffer.
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.due <= now_ + kTolerance; }))
        return;
    std::vector<Entry> due;
    auto firstLater = std::stable_partition(entries_.begin(), entries_.end(),
                                            [&](const Entry& e) { return e.due <= now_ + kTolerance; });
    due.assign(std::make_move_iterator(entries_.begin()), std::make_move_iterator(firstLater));
    entries_.erase(entries_.begin(), firstLater);
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& e : due) {
        if (queued()) {
            queue_->post(std::move(e.event));
        } else {
            e.event();
        }
    }
}

}  // namespace convoy::sim
