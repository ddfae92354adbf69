#pragma once
// The world's audio: the global pause that the gameplay controller sets and
// lifts, and the backend that really makes sound (silent in tests and headless).

#include <memory>
#include <string_view>

namespace convoy::engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::string_view clip, float volume) = 0;  ///< a one-shot clip
    virtual void setPaused(bool paused) = 0;                     ///< pauses every playing clip
};

class SilentAudioBackend final : public AudioBackend {
public:
    void play(std::string_view, float) override {}
    void setPaused(bool) override {}
};

class Audio {
public:
    Audio() : backend_(&silent_) {}

    bool paused() const { return paused_; }
    void setPaused(bool paused) {
        paused_ = paused;
        backend_->setPaused(paused);
    }

    /// The backend stays owned by the caller and must outlive the world.
    void setBackend(AudioBackend* backend) { backend_ = backend ? backend : &silent_; }
    AudioBackend& backend() { return *backend_; }

private:
    SilentAudioBackend silent_;
    AudioBackend* backend_;
    bool paused_ = false;
};

}  // namespace convoy::engine
