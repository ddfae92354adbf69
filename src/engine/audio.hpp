#pragma once
// The world's audio: the global pause that the gameplay controller sets and
// lifts, and the backend that really makes sound (silent in tests and headless).

#include <memory>
#include <string_view>

namespace convoy::engine {

/// The three volume controls a settings screen offers, each 0..1. Music is the
/// menu's loop; effects are every other sound; master scales both.
struct AudioVolumes {
    float master = 1.0f;
    float music = 1.0f;
    float effects = 1.0f;
    friend bool operator==(const AudioVolumes&, const AudioVolumes&) = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(std::string_view clip, float volume) = 0;  ///< a one-shot clip
    virtual void setPaused(bool paused) = 0;                     ///< pauses every playing clip
    /// A sound that goes on while its level is above 0 ("engine", "music"), at
    /// `pitch` times its own speed; level 0 silences it. Unknown loops play nothing.
    virtual void setLoop(std::string_view /*loop*/, float /*level*/, float /*pitch*/) {}
    virtual void setVolumes(const AudioVolumes& /*volumes*/) {}
    /// A one-shot that sounds through the global audio pause: the win and fail stings,
    /// which come as the panels pause the game's sound.
    virtual void playSting(std::string_view /*clip*/, float /*volume*/) {}
    /// The application is away (the window unfocused or minimised): nothing sounds, stings included.
    virtual void setHeld(bool /*held*/) {}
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

    /// The backend stays owned by the caller and must outlive the world; it is given the volumes.
    void setBackend(AudioBackend* backend) {
        backend_ = backend ? backend : &silent_;
        backend_->setVolumes(volumes_);
    }

    /// What the settings screen sets; kept here so a backend opened later starts with them.
    const AudioVolumes& volumes() const { return volumes_; }
    void setVolumes(const AudioVolumes& volumes) {
        volumes_ = volumes;
        backend_->setVolumes(volumes_);
    }
    AudioBackend& backend() { return *backend_; }

private:
    SilentAudioBackend silent_;
    AudioBackend* backend_;
    bool paused_ = false;
    AudioVolumes volumes_;
};

}  // namespace convoy::engine
