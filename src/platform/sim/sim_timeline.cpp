#include "platform/sim/sim_timeline.hpp"

#include <algorithm>

#include "engine/main_thread_queue.hpp"

namespace convoy::sim {

namespace {
// Sums of 1/60 s steps drift below a due time built the same way.
constexpr double kTolerance = 1e-9;
}  // namespace

void SimTimeline::after(double delaySeconds, Event event) {
    entries_.push_back(Entry{now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(event), false});
}

void SimTimeline::afterInSdk(double delaySeconds, Event event) {
    entries_.push_back(Entry{now_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(event), true});
}

void SimTimeline::deliver(Event event) {
    if (queued()) {
        queue_->post(std::move(event));
    } else {
        event();
    }
}

void SimTimeline::advance(double seconds) {
    now_ += std::max(0.0, seconds);
    // Most frames nothing is due: the partition below would still take a buffer.
    if (std::none_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.due <= now_ + kTolerance; }))
        return;
    std::vector<Entry> due;
    std::vector<Entry> waiting;
    for (Entry& e : entries_) (e.due <= now_ + kTolerance ? due : waiting).push_back(std::move(e));
    entries_ = std::move(waiting);
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& e : due) {
        if (e.inSdk) {
            e.event();
        } else {
            deliver(std::move(e.event));
        }
    }
}

}  // namespace convoy::sim
