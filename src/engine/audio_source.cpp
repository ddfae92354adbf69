/*
 * Sends the clip to the world's audio backend, dropping it while audio is paused.
 */
#include "engine/audio_source.hpp"

#include "engine/world.hpp"

namespace convoy::engine {

void AudioSource::play() {
    ++plays_;
    Audio& audio = world().audio();
    if (!audio.paused()) audio.backend().play(clip, volume);
}

}  // namespace convoy::engine
