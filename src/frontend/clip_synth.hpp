#pragma once
// The game's three sounds, made here rather than shipped: a short click for
// buttons, a two-tone truck horn, and a falling tone for a failed mission.
// Signed 16-bit samples, interleaved when there is more than one channel.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace convoy::desktop {

inline constexpr std::array<std::string_view, 3> kClipNames = {"click", "horn", "failure"};

/// The clip's samples at `sampleRate` for `channels` channels; empty for a name it does not know.
std::vector<std::int16_t> synthesiseClip(std::string_view name, int sampleRate, int channels);

}  // namespace convoy::desktop
