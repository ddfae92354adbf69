#include "frontend/loop_synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace convoy::frontend {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kEngineIdleHz = 38.0;  // a diesel's low firing note at idle
constexpr double kEaseSeconds = 0.03;   // how fast a voice follows a new level

// Peak share of full scale of each loop at level 1: the music is quiet, the
// menu is read rather than listened to.
constexpr double kPeak[LoopVoices::kVoiceCount] = {0.22, 0.12, 0.16, 0.1, 0.08, 0.14, 0.16};

// A slow arpeggio in A minor, one note every 0.45 s, eight notes to the loop.
constexpr double kNotes[] = {220.0, 261.63, 329.63, 392.0, 440.0, 392.0, 329.63, 261.63};
constexpr double kNoteSeconds = 0.45;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

int LoopVoices::voiceOf(std::string_view loop) {
    static constexpr std::string_view kNames[kVoiceCount] = {"engine", "brake",  "heli", "water",
                                                             "music",  "ground", "kerb"};
    for (int i = 0; i < kVoiceCount; ++i)
        if (kNames[i] == loop) return i;
    return -1;
}

void LoopVoices::set(std::string_view loop, float level, float pitch) {
    const int v = voiceOf(loop);
    if (v < 0) return;
    levels_[v].store(clamp01(level));
    if (v == kEngine) enginePitch_.store(std::clamp(pitch, 0.25f, 4.0f));
}

float LoopVoices::level(std::string_view loop) const {
    const int v = voiceOf(loop);
    return v < 0 ? 0.0f : levels_[v].load();
}

void LoopVoices::setVolumes(const engine::AudioVolumes& volumes) {
    master_.store(clamp01(volumes.master));
    music_.store(clamp01(volumes.music));
    effects_.store(clamp01(volumes.effects));
}

double LoopVoices::noise() {
    // A small linear congruential generator: the audio thread must not lock or allocate.
    noiseState_ = noiseState_ * 1664525u + 1013904223u;
    return static_cast<double>(noiseState_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

double LoopVoices::voiceSample(int voice, double t) {
    switch (voice) {
        case kEngine: {
            enginePhase_ =
                std::fmod(enginePhase_ + kTau * kEngineIdleHz * enginePitch_.load() / sampleRate, kTau * 2);
            const double p = enginePhase_;
            // Firing pulses: strong low harmonics and a half-rate rumble.
            return (std::sin(p) + 0.6 * std::sin(2 * p) + 0.35 * std::sin(3 * p) + 0.25 * std::sin(0.5 * p)) /
                   2.2;
        }
        case kBrake: {
            // A hiss: noise with its lows taken off.
            const double n = noise();
            brakeLow_ += (n - brakeLow_) * 0.2;
            return (n - brakeLow_) * 0.9;
        }
        case kHeli: {
            // Rotor blades chopping the air about 11 times a second over a low whine.
            const double chop = std::pow(std::max(0.0, std::sin(kTau * 11.0 * t)), 8.0);
            heliLow_ += (noise() - heliLow_) * 0.05;
            return chop * heliLow_ * 3.0 + 0.15 * std::sin(kTau * 90.0 * t);
        }
        case kWater: {
            // Deep noise that swells and falls like waves against a quay.
            waterLow_ += (noise() - waterLow_) * 0.02;
            return waterLow_ * 4.0 * (0.6 + 0.4 * std::sin(kTau * 0.18 * t));
        }
        case kMusic: {
            const double noteSamples = kNoteSeconds * sampleRate;
            const auto note = static_cast<std::size_t>(static_cast<double>(sample_) / noteSamples) % 8;
            const double inNote = std::fmod(static_cast<double>(sample_), noteSamples) / sampleRate;
            const double swell = std::min(inNote / 0.03, 1.0) * std::exp(-inNote * 3.0);
            const double f = kNotes[note];
            return (std::sin(kTau * f * t) + 0.3 * std::sin(kTau * f * 2 * t)) / 1.3 * swell;
        }
        case kGround: {
            // Tyres on loose ground: a low crunching rumble, rougher than the road's silence.
            groundLow_ += (noise() - groundLow_) * 0.08;
            return groundLow_ * 2.5 * (0.75 + 0.25 * std::sin(kTau * 7.0 * t));
        }
        case kKerb: {
            // Wheels drumming over the kerb's ridges, about 18 a second.
            const double ridge = std::pow(std::max(0.0, std::sin(kTau * 18.0 * t)), 6.0);
            return ridge * (0.7 * std::sin(kTau * 70.0 * t) + 0.3 * noise());
        }
        default:
            return 0.0;
    }
}

void LoopVoices::playSting(std::vector<std::int16_t> samples) {
    std::lock_guard lock(stingMutex_);
    pendingSting_ = std::move(samples);
    stingPending_ = true;
}

void LoopVoices::mixInto(std::int16_t* samples, int count) {
    if (held_.load() || channels <= 0 || sampleRate <= 0) return;
    if (stingPending_.load()) {
        // Taken without waiting: a game thread holding the lock only delays the sting a buffer.
        std::unique_lock lock(stingMutex_, std::try_to_lock);
        if (lock.owns_lock()) {
            sting_.swap(pendingSting_);
            stingAt_ = 0;
            stingPending_ = false;
        }
    }
    const bool paused = paused_.load();
    const double master = master_.load(), effects = effects_.load(), music = music_.load();
    double target[kVoiceCount];
    bool any = false;
    for (int v = 0; v < kVoiceCount; ++v) {
        target[v] = paused ? 0.0 : levels_[v].load() * (v == kMusic ? music : effects) * master;
        any = any || target[v] > 0.0 || now_[v] > 1e-4;
    }
    const bool stinging = stingAt_ < sting_.size();
    if (!any && !stinging) return;
    const double ease = 1.0 - std::exp(-1.0 / (kEaseSeconds * sampleRate));
    for (int frame = 0; frame + channels <= count; frame += channels) {
        const double t = static_cast<double>(sample_) / sampleRate;
        double v = 0.0;
        for (int voice = 0; voice < kVoiceCount; ++voice) {
            now_[voice] += (target[voice] - now_[voice]) * ease;
            if (now_[voice] > 1e-5) v += voiceSample(voice, t) * now_[voice] * kPeak[voice];
        }
        ++sample_;
        const int add = static_cast<int>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) {
            int mixed = samples[frame + c] + add;
            if (stingAt_ < sting_.size()) {
                mixed += static_cast<int>(std::lround(sting_[stingAt_++] * effects * master));
            }
            samples[frame + c] = static_cast<std::int16_t>(std::clamp(mixed, -32768, 32767));
        }
    }
}

}  // namespace convoy::frontend
