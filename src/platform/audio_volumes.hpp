#pragma once
// Where the player's volumes go: the sound backend that plays music and effects.
// Levels are 0..1; the effective level of a sound is master x its group's.

namespace convoy::platform {

class AudioVolumes {
public:
    virtual ~AudioVolumes() = default;
    virtual void setVolumes(float master, float music, float effects) = 0;
};

}  // namespace convoy::platform
