#pragma once
// The sounds that go on rather than play once, made sample by sample as the
// mixer asks for them: the truck's engine, whose pitch and level the game sets
// each frame from the truck's speed and throttle, and the menu's quiet music.
// The game thread sets levels; the audio thread reads them, so they are atomic,
// and each voice eases toward its new level so a change never clicks.

#include <atomic>
#include <cstdint>
#include <string_view>

#include "engine/audio.hpp"

namespace convoy::desktop {

struct LoopVoices {
    LoopVoices(int sampleRate, int channels) : sampleRate(sampleRate), channels(channels) {}

    /// "engine" or "music"; other names are ignored.
    void set(std::string_view loop, float level, float pitch);
    float level(std::string_view loop) const;
    void setVolumes(const engine::AudioVolumes& volumes);
    void setPaused(bool paused) { paused_.store(paused); }

    /// Adds the loops to `samples` interleaved 16-bit values (audio thread).
    void mixInto(std::int16_t* samples, int count);

    const int sampleRate;
    const int channels;

private:
    std::atomic<float> engineLevel_{0.0f}, enginePitch_{1.0f}, musicLevel_{0.0f};
    std::atomic<float> master_{1.0f}, music_{1.0f}, effects_{1.0f};
    std::atomic<bool> paused_{false};
    // Audio thread only.
    double enginePhase_ = 0.0, engineNow_ = 0.0, musicNow_ = 0.0;
    std::int64_t musicSample_ = 0;
};

}  // namespace convoy::desktop
