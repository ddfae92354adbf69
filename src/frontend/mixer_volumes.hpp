#pragma once
// The player's volumes on the open mixer. Every sound the game makes today is
// an effect (click, horn, failure); music, when a level has some, plays on the
// mixer's music channel and follows the music volume.

#include "platform/audio_volumes.hpp"

namespace convoy::platform {
class Settings;
}

namespace convoy::frontend {

class MixerVolumes final : public platform::AudioVolumes {
public:
    void setVolumes(float master, float music, float effects) override;
    /// Applies the settings' volumes when they changed since the last call.
    void follow(const platform::Settings& settings);

private:
    unsigned long long seen_ = 0;
};

}  // namespace convoy::frontend
