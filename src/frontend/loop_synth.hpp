#pragma once
// The sounds that go on rather than play once, made sample by sample as the
// mixer asks for them: the truck's engine (pitch and level set each frame from
// the truck's speed and throttle), its brakes, a helicopter, water at a quay
// and the menu's quiet music; and the win and fail stings, which sound through
// the game's audio pause (the win and fail panels pause the game's sound) but
// not while the window is away. The game thread sets levels; the audio thread
// reads them, so they are atomic, and each voice eases toward its new level so
// a change never clicks.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/audio.hpp"

namespace convoy::frontend {

struct LoopVoices {
    enum Voice { kEngine, kBrake, kHeli, kWater, kMusic, kGround, kKerb, kVoiceCount };

    LoopVoices(int sampleRate, int channels) : sampleRate(sampleRate), channels(channels) {}

    /// "engine", "brake", "heli", "water", "music", "ground" (tyres on grass, dirt or sand) or
    /// "kerb" (wheels drumming over a kerb); other names are ignored.
    void set(std::string_view loop, float level, float pitch);
    float level(std::string_view loop) const;
    void setVolumes(const engine::AudioVolumes& volumes);
    /// The game's audio pause: the loops stop, a sting goes on.
    void setPaused(bool paused) { paused_.store(paused); }
    /// The window is away: nothing sounds.
    void setHeld(bool held) { held_.store(held); }
    /// Interleaved samples at this rate and channel count, played once over the loops.
    void playSting(std::vector<std::int16_t> samples);

    /// Adds the loops to `samples` interleaved 16-bit values (audio thread).
    void mixInto(std::int16_t* samples, int count);

    const int sampleRate;
    const int channels;

private:
    static int voiceOf(std::string_view loop);
    double voiceSample(int voice, double t);
    double noise();

    std::atomic<float> levels_[kVoiceCount] = {};
    std::atomic<float> enginePitch_{1.0f};
    std::atomic<float> master_{1.0f}, music_{1.0f}, effects_{1.0f};
    std::atomic<bool> paused_{false}, held_{false}, stingPending_{false};
    std::mutex stingMutex_;
    std::vector<std::int16_t> pendingSting_;
    // Audio thread only.
    double now_[kVoiceCount] = {};
    double enginePhase_ = 0.0, brakeLow_ = 0.0, heliLow_ = 0.0, waterLow_ = 0.0, groundLow_ = 0.0;
    std::uint32_t noiseState_ = 12345u;
    std::int64_t sample_ = 0;
    std::vector<std::int16_t> sting_;
    std::size_t stingAt_ = 0;
};

}  // namespace convoy::frontend
