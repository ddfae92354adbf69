#include "frontend/mixer_audio_backend.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>

#include "engine/log.hpp"
#include "frontend/clip_synth.hpp"
#include "frontend/loop_synth.hpp"

namespace convoy::frontend {

namespace {
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // about 23 ms: a click follows the press closely
constexpr int kMixChannels = 16;
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<MixerAudioBackend> {
        if (error) *error = why;
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(fmt::format("no audio: {}", SDL_GetError()));
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        std::string why = fmt::format("no audio device: {}", Mix_GetError());
        // Undoes the step that did succeed, so a failed opening leaves no audio subsystem running.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(why);
    }
    // Built only once the subsystem and the device are both open, so the destructor can close both
    // without checking.
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    Uint16 format = 0;
    Mix_QuerySpec(&backend->sampleRate_, &format, &backend->channels_);
    Mix_AllocateChannels(kMixChannels);
    backend->loops_ = std::make_unique<LoopVoices>(backend->sampleRate_, backend->channels_);
    // The hook gets a bare pointer to the voices, so they must exist before this call and stay in
    // place until the destructor removes the hook.
    Mix_SetPostMix(
        [](void* voices, Uint8* stream, int bytes) {
            static_cast<LoopVoices*>(voices)->mixInto(reinterpret_cast<std::int16_t*>(stream),
                                                      bytes / static_cast<int>(sizeof(std::int16_t)));
        },
        backend->loops_.get());
    // The device may have settled on another rate or channel count; the format is kept at 16 bits.
    for (std::string_view name : kClipNames) {
        const std::vector<std::int16_t> samples =
            synthesiseClip(name, backend->sampleRate_, backend->channels_);
        Clip clip;
        clip.samples.resize(samples.size() * sizeof(std::int16_t));
        std::memcpy(clip.samples.data(), samples.data(), clip.samples.size());
        clip.chunk = Mix_QuickLoad_RAW(clip.samples.data(), static_cast<Uint32>(clip.samples.size()));
        // Moving the clip hands over the vector's heap buffer without relocating it, so the
        // chunk's pointer into the samples still holds. Copying the clip would leave the chunk
        // pointing at the old buffer.
        if (clip.chunk) backend->clips_.emplace(std::string(name), std::move(clip));
    }
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // The order matters: the hook goes first because it uses loops_, then the channels stop so
    // that no chunk is playing when it is freed, and the sample buffers go only after their
    // chunks.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : clips_) Mix_FreeChunk(clip.chunk);
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::knows(std::string_view clip) const {
    return clips_.find(clip) != clips_.end();
}

void MixerAudioBackend::play(std::string_view clip, float volume) {
    auto it = clips_.find(clip);
    if (it == clips_.end()) return;
    // Paused, a new clip would sound on its own channel: it waits for nobody, so it is dropped.
    if (paused_ || held_) return;
    const int channel = Mix_PlayChannel(-1, it->second.chunk, 0);
    if (channel < 0) return;  // every channel busy: the newest sound is the one to lose
    const float level = std::clamp(volume, 0.0f, 1.0f) * std::clamp(volumes_.effects, 0.0f, 1.0f) *
                        std::clamp(volumes_.master, 0.0f, 1.0f);
    // Set on every play, because a channel keeps the volume of the clip it played before. For
    // example, 0.5 with effects at 0.8 and master at 1 gives 0.4 of 128, rounded to 51.
    Mix_Volume(channel, static_cast<int>(std::lround(level * MIX_MAX_VOLUME)));
}

void MixerAudioBackend::setLoop(std::string_view loop, float level, float pitch) {
    loops_->set(loop, level, pitch);
}

float MixerAudioBackend::loopLevel(std::string_view loop) const {
    return loops_->level(loop);
}

void MixerAudioBackend::setVolumes(const engine::AudioVolumes& volumes) {
    // Read only when a clip starts, so one already sounding keeps its level, while the loops take
    // up the new volumes as they play.
    volumes_ = volumes;
    loops_->setVolumes(volumes);
}

void MixerAudioBackend::setPaused(bool paused) {
    paused_ = paused;
    loops_->setPaused(paused);
    if (paused_ || held_) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

void MixerAudioBackend::setHeld(bool held) {
    held_ = held;
    loops_->setHeld(held);
    // Settles the channels again from both flags: coming back to the window resumes them only if
    // the game itself is not paused.
    setPaused(paused_);
}

// Goes ahead while the game is paused, unlike play. Only the sting's own volume is applied here;
// effects and master are multiplied in as the voices mix it, so applying them here too would count
// them twice.
void MixerAudioBackend::playSting(std::string_view clip, float volume) {
    if (held_) return;
    std::vector<std::int16_t> samples = synthesiseClip(clip, sampleRate_, channels_);
    const float level = std::clamp(volume, 0.0f, 1.0f);
    for (auto& s : samples) s = static_cast<std::int16_t>(std::lround(s * level));
    if (!samples.empty()) loops_->playSting(std::move(samples));
}

int MixerAudioBackend::playingChannels() const {
    return Mix_Playing(-1);
}

std::unique_ptr<engine::AudioBackend> makeAudioBackend(engine::Log& log) {
    std::string error;
    if (auto mixer = MixerAudioBackend::open(&error)) return mixer;
    log.info(fmt::format("Sound is off: {}", error));
    return std::make_unique<engine::SilentAudioBackend>();
}

}  // namespace convoy::frontend
