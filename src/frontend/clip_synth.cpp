#include "frontend/clip_synth.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace convoy::frontend {

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kPeak = 0.6;  // of full scale: room for a few clips at once

// Rises over `attack` and falls over `release` seconds, so no clip starts or ends with a crack.
double envelope(double t, double length, double attack, double release) {
    if (t < attack) return t / attack;
    if (t > length - release) return std::max(0.0, (length - t) / release);
    return 1.0;
}

std::vector<std::int16_t> render(double length, int sampleRate, int channels,
                                 const std::function<double(double)>& wave) {
    const int frames = static_cast<int>(length * sampleRate);
    std::vector<std::int16_t> out;
    out.reserve(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double v = std::clamp(wave(t) * kPeak, -1.0, 1.0);
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        for (int c = 0; c < channels; ++c) out.push_back(s);
    }
    return out;
}

}  // namespace

std::vector<std::int16_t> synthesiseClip(std::string_view name, int sampleRate, int channels) {
    if (sampleRate <= 0 || channels <= 0) return {};
    if (name == "click") {
        constexpr double kLength = 0.04;
        return render(kLength, sampleRate, channels, [](double t) {
            // A high blip that dies away fast.
            return std::sin(kTau * 1800.0 * t) * std::exp(-t * 120.0) * envelope(t, kLength, 0.001, 0.005);
        });
    }
    if (name == "horn") {
        constexpr double kLength = 0.7;
        return render(kLength, sampleRate, channels, [](double t) {
            // Two reedy tones a minor third apart, the way a truck's air horn sounds.
            auto reed = [t](double f) {
                const double p = kTau * f * t;
                return std::sin(p) + 0.5 * std::sin(2 * p) + 0.25 * std::sin(3 * p);
            };
            return (reed(311.0) + reed(370.0)) / 3.5 * envelope(t, kLength, 0.02, 0.08);
        });
    }
    if (name == "chime") {
        constexpr double kLength = 0.6;
        return render(kLength, sampleRate, channels, [](double t) {
            // Two bell-like notes a fifth apart, the second a little later.
            auto bell = [](double f, double at) {
                return at < 0 ? 0.0 : std::sin(kTau * f * at) * std::exp(-at * 6.0);
            };
            return (bell(1046.5, t) + bell(1568.0, t - 0.09)) / 2.0 * envelope(t, kLength, 0.002, 0.05);
        });
    }
    if (name == "win") {
        constexpr double kLength = 1.4;
        return render(kLength, sampleRate, channels, [](double t) {
            // A rising major arpeggio that rings out: C, E, G, high C.
            constexpr double kNotes[] = {523.25, 659.25, 783.99, 1046.5};
            double v = 0.0;
            for (int i = 0; i < 4; ++i) {
                const double at = t - 0.12 * i;
                if (at >= 0) v += std::sin(kTau * kNotes[i] * at) * std::exp(-at * 2.5);
            }
            return v / 2.5 * envelope(t, kLength, 0.005, 0.2);
        });
    }
    if (name == "refused") {
        constexpr double kLength = 0.3;
        return render(kLength, sampleRate, channels, [](double t) {
            // Two short low buzzes: the sound of a "no".
            const double on = t < 0.12 || t > 0.16 ? 1.0 : 0.0;
            const double p = kTau * 150.0 * t;
            return on * (std::sin(p) + 0.4 * std::sin(3 * p)) / 1.4 * envelope(t, kLength, 0.005, 0.04);
        });
    }
    if (name == "rod") {
        constexpr double kLength = 1.2;
        return render(kLength, sampleRate, channels, [](double t) {
            // A motor's whine that climbs as the boom swings, and a clunk at the end.
            const double whine = std::sin(kTau * (180.0 * t + 60.0 * t * t)) * 0.5;
            const double clunk = t > 1.05 ? std::sin(kTau * 90.0 * t) * std::exp(-(t - 1.05) * 40.0) : 0.0;
            return (whine + clunk) * envelope(t, kLength, 0.05, 0.05);
        });
    }
    if (name == "hit") {
        constexpr double kLength = 0.35;
        return render(kLength, sampleRate, channels, [](double t) {
            // A truck meeting something solid: a deep thump and a short metal clank over it.
            const double thump = std::sin(kTau * (70.0 - 40.0 * t) * t) * std::exp(-t * 14.0);
            const double clank =
                (std::sin(kTau * 830.0 * t) + 0.6 * std::sin(kTau * 1270.0 * t)) * std::exp(-t * 30.0);
            return (thump + 0.35 * clank) / 1.3 * envelope(t, kLength, 0.002, 0.05);
        });
    }
    if (name == "failure" || name == "failed") {
        constexpr double kLength = 1.2;
        return render(kLength, sampleRate, channels, [](double t) {
            // A tone sliding down an octave: the phase is the integral of the falling frequency.
            constexpr double kFrom = 440.0, kTo = 220.0;
            const double phase = kTau * (kFrom * t + (kTo - kFrom) * t * t / (2.0 * kLength));
            return (std::sin(phase) + 0.3 * std::sin(2.0 * phase)) / 1.3 * envelope(t, kLength, 0.01, 0.3);
        });
    }
    return {};
}

}  // namespace convoy::frontend
