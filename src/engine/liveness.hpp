#pragma once
// Liveness tokens let a handle tell whether its target still lives, the way a
// generation in an id does. Single-threaded by design, so the count is plain.

#include <cstdint>
#include <utility>

namespace convoy::engine {

class LifeToken {
public:
    bool alive() const { return alive_; }

private:
    friend class LiveHandle;
    friend class Live;
    bool alive_ = true;
    std::uint32_t refs_ = 1;
};

/// A counted share of a target's token; outlives the target safely.
class LiveHandle {
public:
    LiveHandle() = default;
    explicit LiveHandle(LifeToken* token) : token_(token) {
        if (token_) ++token_->refs_;
    }
    LiveHandle(const LiveHandle& other) : LiveHandle(other.token_) {}
    LiveHandle(LiveHandle&& other) noexcept : token_(std::exchange(other.token_, nullptr)) {}
    LiveHandle& operator=(LiveHandle other) noexcept {
        std::swap(token_, other.token_);
        return *this;
    }
    ~LiveHandle() { release(token_); }

    bool alive() const { return token_ && token_->alive_; }

private:
    friend class Live;
    static void release(LifeToken* token) {
        if (token && --token->refs_ == 0) delete token;
    }
    LifeToken* token_ = nullptr;
};

/// Base of everything a Ref can point at: objects and components.
class Live {
public:
    Live() : token_(new LifeToken) {}
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    virtual ~Live() {
        token_->alive_ = false;
        LiveHandle::release(token_);
    }

    LiveHandle liveHandle() const { return LiveHandle(token_); }
    bool isLive() const { return token_->alive_; }

protected:
    /// Marks the target dead before its memory goes (end-of-frame destroy).
    void markDead() { token_->alive_ = false; }

private:
    LifeToken* token_;
};

}  // namespace convoy::engine
