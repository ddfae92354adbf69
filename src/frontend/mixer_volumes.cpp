#include "frontend/mixer_volumes.hpp"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/settings.hpp"

namespace convoy::frontend {

namespace {
// Clamps before scaling to MIX_MAX_VOLUME (128), so 0.5 gives 64 and 1.7 gives 128.
int mixerLevel(float level) {
    return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

void MixerVolumes::setVolumes(float master, float music, float effects) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;  // no mixer open: nothing to set
    Mix_MasterVolume(mixerLevel(master));
    Mix_VolumeMusic(mixerLevel(music));
    Mix_Volume(-1, mixerLevel(effects));
}

void MixerVolumes::follow(const platform::Settings& settings) {
    if (settings.version() == seen_) return;
    seen_ = settings.version();
    // Settings count in percent: 80 becomes 0.8, which ends up as level 102.
    setVolumes(settings.masterVolume() / 100.0f, settings.musicVolume() / 100.0f,
               settings.effectsVolume() / 100.0f);
}

}  // namespace convoy::frontend
