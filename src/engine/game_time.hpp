#pragma once
// Game time as the scripts see it. Scaled delta = unscaled delta x time scale.

#include <cstdint>

namespace convoy::engine {

class GameTime {
public:
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }

    double deltaTime() const { return deltaTime_; }                  ///< scaled seconds of this frame
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }  ///< real seconds of this frame
    double time() const { return time_; }                            ///< scaled seconds since start
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    /// Starts a frame of `unscaledSeconds`; called by the world only.
    void beginFrame(double unscaledSeconds) {
        unscaledDeltaTime_ = unscaledSeconds;
        deltaTime_ = unscaledSeconds * timeScale_;
        unscaledTime_ += unscaledSeconds;
        time_ += deltaTime_;
        ++frameCount_;
    }

private:
    double timeScale_ = 1.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
};

}  // namespace convoy::engine
