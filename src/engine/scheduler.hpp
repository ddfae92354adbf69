#pragma once
// The timer queue behind timed sequences and delayed calls. Both run on scaled
// game time: the clock advances by the scaled frame delta, so the pause slows
// them and a time scale of 0 holds them. A timer is due in the first frame at
// which the clock reaches its due time, within a tolerance of 1e-6 s so that
// 14.2 s built from 852 frames of 1/60 s is not a frame late.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence.hpp"

namespace convoy::engine {

class Component;
class Log;

/// What the scheduler reports to a trace observer.
enum class TimerEvent { SequenceStarted, SequenceStep, SequenceEnded, SequenceFaulted, CallInvoked };

class Scheduler {
public:
    static constexpr double kTolerance = 1e-6;
    using Observer = std::function<void(TimerEvent, const Component&, std::string_view name)>;

    explicit Scheduler(Log& log) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    double clock() const { return clock_; }  ///< scaled seconds since the world began
    void advance(double scaledSeconds) { clock_ += scaledSeconds; }
    /// Runs every sequence step and delayed call due by now, in due-time order.
    /// Timers created while this runs wait for a later frame.
    void runDue();

    // Sequences
    void start(Component& owner, std::string_view name, Sequence sequence);
    void stopAll(const Component& owner);
    /// Ends every copy of the sequence `name` that `owner` started; true when one was running.
    bool stop(const Component& owner, std::string_view name);
    std::size_t running(const Component& owner) const;
    std::size_t runningTotal() const;

    // Delayed calls
    void invoke(Component& owner, std::string_view name, double delaySeconds, std::function<void()> call);
    void cancelInvoke(const Component& owner, std::string_view name);
    bool isInvoking(const Component& owner, std::string_view name) const;
    std::size_t pendingCalls() const;

    /// Drops every timer of a component that is going away, without running it.
    void forget(const Component& owner);

    void setObserver(Observer observer) { observer_ = std::move(observer); }

    // Used by the Wait awaitable.
    void suspend(std::uint32_t slot, double seconds);

private:
    enum class Kind : std::uint8_t { Free, Sequence, Call };
    enum class State : std::uint8_t { Waiting, Running, Cancelled };
    struct Timer {
        Kind kind = Kind::Free;
        State state = State::Waiting;
        std::uint32_t generation = 0;
        std::uint64_t order = 0;  // ties in due time run in the order they were set
        double due = 0.0;
        Component* owner = nullptr;
        std::string name;
        Sequence::Handle handle;
        std::function<void()> call;
    };
    struct DueEntry {
        double due;
        std::uint64_t order;
        std::uint32_t slot;
        std::uint32_t generation;
    };

    std::uint32_t allocate(Kind kind, Component& owner, std::string_view name);
    void setDue(std::uint32_t slot, double due) {
        slots_[slot].due = due;
        dueTimes_[slot] = due;
    }
    void release(std::uint32_t slot);
    void resume(std::uint32_t slot);
    void notify(TimerEvent event, const Timer& timer) const;

    Log& log_;
    double clock_ = 0.0;
    std::uint64_t nextOrder_ = 0;
    std::vector<Timer> slots_;
    // Each slot's due time, +infinity for a free one, side by side: the frame's look for what is
    // due reads these few bytes a timer instead of every timer whole.
    std::vector<double> dueTimes_;
    std::vector<std::uint32_t> free_;
    std::vector<DueEntry> due_;  // reused every frame: no allocation in steady state
    Observer observer_;
};

}  // namespace convoy::engine
