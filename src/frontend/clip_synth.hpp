#pragma once
// The game's one-shot sounds, made here rather than shipped: a short click for
// buttons, a two-tone truck horn, a falling tone for a failed mission and a
// bright two-note chime for a payment.
// Signed 16-bit samples, interleaved when there is more than one channel.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace convoy::frontend {

// "failed" is the name the gameplay scene's fail sound asks for; "chime" rings when a checkpoint pays.
// "win" and "rod" are the win sting and a barrier rod's swing.
inline constexpr std::array<std::string_view, 8> kClipNames = {"click", "horn", "failure", "failed",
                                                               "chime", "win",  "rod",     "hit"};

/// The clip's samples at `sampleRate` for `channels` channels; empty for a name it does not know.
std::vector<std::int16_t> synthesiseClip(std::string_view name, int sampleRate, int channels);

}  // namespace convoy::frontend
