#include "engine/scheduler.hpp"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/scene_fault.hpp"

namespace convoy::engine {

// The promise got its scheduler and slot from start before the first resume, which is how a
// coroutine finds its own timer here.
void Wait::await_suspend(Sequence::Handle handle) const {
    auto& promise = handle.promise();
    assert(promise.scheduler && "a Sequence must be started through Component::startSequence");
    promise.scheduler->suspend(promise.slot, seconds);
}

// Unfinished coroutine frames belong to their slots, so they are destroyed here, without telling
// the observer.
Scheduler::~Scheduler() {
    for (auto& t : slots_) {
        if (t.kind == Kind::Sequence && t.handle) t.handle.destroy();
    }
}

std::uint32_t Scheduler::allocate(Kind kind, Component& owner, std::string_view name) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        dueTimes_.push_back(std::numeric_limits<double>::infinity());
    }
    Timer& t = slots_[slot];
    t.kind = kind;
    t.state = State::Waiting;
    t.order = nextOrder_++;
    setDue(slot, clock_);
    t.owner = &owner;
    t.name.assign(name);
    return slot;
}

void Scheduler::release(std::uint32_t slot) {
    Timer& t = slots_[slot];
    if (t.kind == Kind::Sequence && t.handle) t.handle.destroy();
    t.handle = {};
    t.call = nullptr;
    t.kind = Kind::Free;
    t.owner = nullptr;
    dueTimes_[slot] = std::numeric_limits<double>::infinity();
    ++t.generation;
    free_.push_back(slot);
}

void Scheduler::notify(TimerEvent event, const Timer& timer) const {
    if (observer_ && timer.owner) observer_(event, *timer.owner, timer.name);
}

void Scheduler::start(Component& owner, std::string_view name, Sequence sequence) {
    Sequence::Handle handle = sequence.release();
    if (!handle) return;
    const std::uint32_t slot = allocate(Kind::Sequence, owner, name);
    slots_[slot].handle = handle;
    handle.promise().scheduler = this;
    handle.promise().slot = slot;
    notify(TimerEvent::SequenceStarted, slots_[slot]);
    resume(slot);
}

void Scheduler::suspend(std::uint32_t slot, double seconds) {
    Timer& t = slots_[slot];
    setDue(slot, clock_ + seconds);
    t.order = nextOrder_++;
    if (t.state == State::Running) t.state = State::Waiting;
}

void Scheduler::resume(std::uint32_t slot) {
    slots_[slot].state = State::Running;
    Sequence::Handle handle = slots_[slot].handle;
    handle.resume();
    // The step may have started other timers: slots_ may have moved.
    Timer& t = slots_[slot];
    if (auto error = handle.promise().error) {
        try {
            std::rethrow_exception(error);
        } catch (const SceneFault& fault) {
            log_.error(std::string(fault.what()) + " (sequence " + t.name + ")");
        }
        // Anything but a scene fault is a bug of ours: let it surface.
        notify(TimerEvent::SequenceFaulted, t);
        release(slot);
        return;
    }
    // Tested before the cancelled state, so a sequence that stops itself and then finishes in the
    // same step is still reported as ended.
    if (handle.done()) {
        notify(TimerEvent::SequenceEnded, t);
        release(slot);
        return;
    }
    if (t.state == State::Cancelled) release(slot);  // stopped from inside its own step
}

void Scheduler::stopAll(const Component& owner) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Timer& t = slots_[i];
        if (t.kind != Kind::Sequence || t.owner != &owner) continue;
        // Releasing now would destroy a coroutine frame that is still executing.
        if (t.state == State::Running) {
            t.state = State::Cancelled;  // released once its step returns
        } else if (t.state == State::Waiting) {
            release(i);
        }
    }
}

// Several sequences of one owner may share a name, and all of them are stopped. One already
// cancelled does not count towards the result.
bool Scheduler::stop(const Component& owner, std::string_view name) {
    bool stopped = false;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Timer& t = slots_[i];
        if (t.kind != Kind::Sequence || t.owner != &owner || t.name != name) continue;
        if (t.state == State::Running) {
            t.state = State::Cancelled;  // released once its step returns
            stopped = true;
        } else if (t.state == State::Waiting) {
            release(i);
            stopped = true;
        }
    }
    return stopped;
}

// Includes a sequence in the middle of its step, but not a cancelled one that still holds its
// slot.
std::size_t Scheduler::running(const Component& owner) const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [&](const Timer& t) {
        return t.kind == Kind::Sequence && t.owner == &owner && t.state != State::Cancelled;
    }));
}

std::size_t Scheduler::runningTotal() const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Timer& t) {
        return t.kind == Kind::Sequence && t.state != State::Cancelled;
    }));
}

void Scheduler::invoke(Component& owner, std::string_view name, double delaySeconds,
                       std::function<void()> call) {
    const std::uint32_t slot = allocate(Kind::Call, owner, name);
    Timer& t = slots_[slot];
    setDue(slot, clock_ + delaySeconds);
    t.call = std::move(call);
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view name) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Timer& t = slots_[i];
        if (t.kind == Kind::Call && t.owner == &owner && t.name == name && t.state == State::Waiting)
            release(i);
    }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(slots_.begin(), slots_.end(), [&](const Timer& t) {
        return t.kind == Kind::Call && t.owner == &owner && t.name == name && t.state == State::Waiting;
    });
}

std::size_t Scheduler::pendingCalls() const {
    return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Timer& t) {
        return t.kind == Kind::Call && t.state == State::Waiting;
    }));
}

void Scheduler::forget(const Component& owner) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Timer& t = slots_[i];
        if (t.kind == Kind::Free || t.owner != &owner) continue;
        // A cancelled copy is one whose step is still on the stack (it stopped
        // itself): like a running one, it is released when that step returns.
        if (t.state == State::Running || t.state == State::Cancelled) {
            t.state = State::Cancelled;
            // With no owner, notify stays silent for the rest of the step, so the observer is not
            // handed a component that has been forgotten.
            t.owner = nullptr;
        } else {
            release(i);
        }
    }
}

void Scheduler::runDue() {
    due_.clear();
    const double now = clock_ + kTolerance;
    const auto count = static_cast<std::uint32_t>(dueTimes_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!(dueTimes_[i] <= now)) continue;
        const Timer& t = slots_[i];
        if (t.kind != Kind::Free && t.state == State::Waiting && t.due <= now) {
            due_.push_back({t.due, t.order, i, t.generation});
        }
    }
    if (due_.empty()) return;
    std::sort(due_.begin(), due_.end(), [](const DueEntry& a, const DueEntry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (std::size_t k = 0; k < due_.size(); ++k) {
        const DueEntry entry = due_[k];
        Timer& t = slots_[entry.slot];
        // An earlier timer of this frame may have stopped or cancelled this one.
        if (t.generation != entry.generation || t.kind == Kind::Free || t.state != State::Waiting) continue;
        if (t.kind == Kind::Sequence) {
            notify(TimerEvent::SequenceStep, t);
            resume(entry.slot);
        } else {
            std::function<void()> call = std::move(t.call);
            notify(TimerEvent::CallInvoked, t);
            release(entry.slot);
            try {
                call();
            } catch (const SceneFault& fault) {
                log_.error(fault.what());
            }
        }
    }
}

}  // namespace convoy::engine
