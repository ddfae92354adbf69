#pragma once
// Timed sequences as C++20 coroutines. A script writes one as a member that
// returns Sequence and separates its steps with `co_await wait(seconds)`:
//
//     Sequence TANKERSUPLY::TANKERDELAY() {
//         hideDrivingControls();  lv1cam->setActive(true);
//         co_await wait(4);
//         ...
//     }
//
// Component::startSequence runs the first step inside the call; each later step
// runs in the first frame at which the copy's scaled time reaches its due time.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace convoy::engine {

class Scheduler;

class Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    /// Hands the coroutine frame to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// The awaitable of `co_await wait(seconds)`: seconds of scaled game time.
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle handle) const;
    void await_resume() const noexcept {}
};

inline Wait wait(double seconds) {
    return Wait{seconds};
}

}  // namespace convoy::engine
