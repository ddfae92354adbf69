#pragma once
// Sound through SDL2_mixer: the clips the scenes name (click, horn, failure),
// synthesised when the device opens and kept here, since the mixer plays our
// buffers in place rather than copying them. The global audio pause pauses
// every channel. Without an audio device the game plays on in silence.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"

struct Mix_Chunk;

namespace convoy::frontend {
struct LoopVoices;
}

namespace convoy::engine {
class Log;
}

namespace convoy::frontend {

class MixerAudioBackend final : public engine::AudioBackend {
public:
    /// Opens the default audio device; null, with the reason in `error`, when it cannot.
    static std::unique_ptr<MixerAudioBackend> open(std::string* error = nullptr);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    /// A clip it does not know plays nothing.
    void play(std::string_view clip, float volume) override;
    void setPaused(bool paused) override;
    /// "engine" (the truck: pitch follows speed) and "music" (the menu's quiet loop), made as they sound.
    void setLoop(std::string_view loop, float level, float pitch) override;
    void setVolumes(const engine::AudioVolumes& volumes) override;
    void playSting(std::string_view clip, float volume) override;
    void setHeld(bool held) override;

    bool knows(std::string_view clip) const;
    /// Channels sounding or paused mid-clip now.
    int playingChannels() const;
    bool paused() const { return paused_; }
    float loopLevel(std::string_view loop) const;
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }

private:
    MixerAudioBackend() = default;
    struct Clip {
        std::vector<std::uint8_t> samples;  // must outlive the chunk that points into it
        Mix_Chunk* chunk = nullptr;
    };
    std::map<std::string, Clip, std::less<>> clips_;
    int sampleRate_ = 0;
    int channels_ = 0;
    bool paused_ = false;
    bool held_ = false;
    engine::AudioVolumes volumes_;
    // The loops are made on the audio thread, after the channels are mixed.
    std::unique_ptr<LoopVoices> loops_;
};

/// The mixer when the device opens, else the silent backend, with a line in the log saying why.
std::unique_ptr<engine::AudioBackend> makeAudioBackend(engine::Log& log);

}  // namespace convoy::frontend
