#include "frontend/loop_synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace convoy::desktop {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kEngineIdleHz = 38.0;  // a diesel's low firing note at idle
constexpr double kEnginePeak = 0.22;
constexpr double kMusicPeak = 0.08;    // quiet: the menu is read, not listened to
constexpr double kEaseSeconds = 0.03;  // how fast a voice follows a new level

// A slow arpeggio in A minor, one note every 0.45 s, eight notes to the loop.
constexpr double kNotes[] = {220.0, 261.63, 329.63, 392.0, 440.0, 392.0, 329.63, 261.63};
constexpr double kNoteSeconds = 0.45;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void LoopVoices::set(std::string_view loop, float level, float pitch) {
    if (loop == "engine") {
        engineLevel_.store(clamp01(level));
        enginePitch_.store(std::clamp(pitch, 0.25f, 4.0f));
    } else if (loop == "music") {
        musicLevel_.store(clamp01(level));
    }
}

float LoopVoices::level(std::string_view loop) const {
    if (loop == "engine") return engineLevel_.load();
    if (loop == "music") return musicLevel_.load();
    return 0.0f;
}

void LoopVoices::setVolumes(const engine::AudioVolumes& volumes) {
    master_.store(clamp01(volumes.master));
    music_.store(clamp01(volumes.music));
    effects_.store(clamp01(volumes.effects));
}

void LoopVoices::mixInto(std::int16_t* samples, int count) {
    if (paused_.load() || channels <= 0 || sampleRate <= 0) return;
    const double master = master_.load();
    const double engineTarget = engineLevel_.load() * effects_.load() * master;
    const double musicTarget = musicLevel_.load() * music_.load() * master;
    if (engineTarget <= 0.0 && engineNow_ < 1e-4 && musicTarget <= 0.0 && musicNow_ < 1e-4) return;
    const double engineHz = kEngineIdleHz * enginePitch_.load();
    const double noteSamples = kNoteSeconds * sampleRate;
    const double ease = 1.0 - std::exp(-1.0 / (kEaseSeconds * sampleRate));
    for (int frame = 0; frame + channels <= count; frame += channels) {
        engineNow_ += (engineTarget - engineNow_) * ease;
        musicNow_ += (musicTarget - musicNow_) * ease;
        enginePhase_ = std::fmod(enginePhase_ + kTau * engineHz / sampleRate, kTau * 2.0);
        const double p = enginePhase_;
        // Firing pulses: strong low harmonics and a half-rate rumble.
        const double engine =
            (std::sin(p) + 0.6 * std::sin(2 * p) + 0.35 * std::sin(3 * p) + 0.25 * std::sin(0.5 * p)) / 2.2;

        const auto note = static_cast<std::size_t>(musicSample_ / static_cast<std::int64_t>(noteSamples)) % 8;
        const double inNote = std::fmod(static_cast<double>(musicSample_), noteSamples) / sampleRate;
        const double t = static_cast<double>(musicSample_) / sampleRate;
        const double swell = std::min(inNote / 0.03, 1.0) * std::exp(-inNote * 3.0);
        const double music =
            (std::sin(kTau * kNotes[note] * t) + 0.3 * std::sin(kTau * kNotes[note] * 2 * t)) / 1.3 * swell;
        ++musicSample_;

        const double v = engine * engineNow_ * kEnginePeak + music * musicNow_ * kMusicPeak;
        const auto add = static_cast<int>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) {
            const int mixed = samples[frame + c] + add;
            samples[frame + c] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
        }
    }
}

}  // namespace convoy::desktop
