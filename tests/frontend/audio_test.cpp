// The synthesised clips and the mixer backend, on SDL's dummy audio driver
// (set for every test of this suite).

#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio_source.hpp"
#include "env_scope.hpp"
#include "frontend/clip_synth.hpp"
#include "frontend/mixer_audio_backend.hpp"
#include "frontend/mixer_volumes.hpp"
#include "platform/preference_store.hpp"
#include "platform/settings.hpp"
#include "support/game_world.hpp"

namespace convoy::frontend {
namespace {

// One clip and the inclusive bounds of its length in seconds.
struct ClipCase {
    const char* name;
    double minSeconds, maxSeconds;
};

class SynthesisedClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthesisedClip, IsAudibleWithinRangeAndStartsAndEndsQuietly) {
    const ClipCase c = GetParam();
    // The bounds are in seconds, so a clip built from a fixed number of samples would change
    // length between these rates and could leave its range.
    for (int rate : {22050, 44100, 48000}) {
        for (int channels : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << rate << " Hz, " << channels << " channels");
            const auto samples = synthesiseClip(c.name, rate, channels);
            ASSERT_EQ(samples.size() % static_cast<std::size_t>(channels), 0u);
            // Samples are interleaved, so dividing by the channels gives frames and dividing by
            // the rate gives seconds: 4410 stereo samples at 44100 Hz are 2205 frames, or 0.05 s.
            const double seconds = static_cast<double>(samples.size()) / channels / rate;
            EXPECT_GE(seconds, c.minSeconds);
            EXPECT_LE(seconds, c.maxSeconds);
            int peak = 0;
            // Widened to int before abs, because the magnitude of -32768 does not fit in 16 bits.
            for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
            // In whole numbers the peak has to lie above 9830 and below 22936.
            EXPECT_GT(peak, 32767 * 3 / 10) << "too quiet to hear";
            EXPECT_LT(peak, 32767 * 7 / 10) << "no headroom for a second clip";
            // No crack at either end: the first and last few milliseconds are soft.
            const std::size_t edge =
                static_cast<std::size_t>(rate / 1000) * static_cast<std::size_t>(channels);
            EXPECT_LT(std::abs(static_cast<int>(samples.front())), 32767 / 50);
            EXPECT_LT(std::abs(static_cast<int>(samples.back())), 32767 / 50);
            // This is the first sample of the last millisecond: at 44100 Hz in stereo the edge is
            // 44 frames, or 88 samples. It may reach 3275, while the outermost samples must stay
            // below 655, so the sound has to fade and not stop dead.
            EXPECT_LT(std::abs(static_cast<int>(samples[samples.size() - edge])), 32767 / 10);
            // Stereo is the same sound in both ears.
            if (channels == 2) {
                // ASSERT stops at the first unequal pair, where EXPECT would report thousands.
                for (std::size_t i = 0; i + 1 < samples.size(); i += 2) ASSERT_EQ(samples[i], samples[i + 1]);
            }
        }
    }
}

// The last argument names each instance after its clip. GoogleTest accepts only letters, digits
// and underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(Clips, SynthesisedClip,
                         ::testing::Values(ClipCase{"click", 0.02, 0.08}, ClipCase{"horn", 0.4, 1.0},
                                           ClipCase{"failure", 0.8, 2.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SynthesisedClips, AreThreeDifferentSoundsAndNothingElse) {
    EXPECT_NE(synthesiseClip("horn", 44100, 1), synthesiseClip("failure", 44100, 1));
    // An unknown name, a zero rate and a zero channel count all give an empty result, so callers
    // can test for emptiness alone.
    EXPECT_TRUE(synthesiseClip("engine", 44100, 2).empty());
    EXPECT_TRUE(synthesiseClip("click", 0, 2).empty());
    EXPECT_TRUE(synthesiseClip("click", 44100, 0).empty());
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        mixer = MixerAudioBackend::open(&error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // mixer without checking it.
        ASSERT_TRUE(mixer) << error;
    }
    std::unique_ptr<MixerAudioBackend> mixer;
};

TEST_F(MixerTest, PlaysTheClipsItKnowsAndNothingElse) {
    for (std::string_view name : kClipNames) EXPECT_TRUE(mixer->knows(name)) << name;
    EXPECT_EQ(mixer->playingChannels(), 0);
    // An unknown clip is ignored and takes no channel; the two known ones after it get a channel
    // each and sound together.
    mixer->play("engine", 1.0f);
    EXPECT_EQ(mixer->playingChannels(), 0);
    mixer->play("horn", 0.5f);
    EXPECT_EQ(mixer->playingChannels(), 1);
    mixer->play("click", 1.0f);
    EXPECT_EQ(mixer->playingChannels(), 2);
}

TEST_F(MixerTest, TheGlobalPauseHoldsWhatPlaysAndDropsNewClips) {
    mixer->play("failure", 1.0f);
    mixer->setPaused(true);
    EXPECT_TRUE(mixer->paused());
    // With -1 SDL_mixer returns the number of paused channels, not a yes or no.
    EXPECT_EQ(Mix_Paused(-1), 1);
    mixer->play("horn", 1.0f);
    // A paused channel still counts as playing, so 1 is the failure tone alone and the horn was
    // dropped, not queued.
    EXPECT_EQ(mixer->playingChannels(), 1);
    mixer->setPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(mixer->playingChannels(), 1);  // the failure tone goes on from where it was
}

TEST_F(MixerTest, AWorldsAudioSourcesPlayThroughIt) {
    testing::GameWorld g;
    g.world.audio().setBackend(mixer.get());
    auto& horn = g.world.createObject("Truck").addComponent<engine::AudioSource>();
    horn.clip = "horn";
    horn.play();
    EXPECT_EQ(mixer->playingChannels(), 1);
    g.world.audio().setPaused(true);  // as the pause command does
    EXPECT_TRUE(mixer->paused());
    g.world.audio().setBackend(nullptr);
}

TEST(MixerFallback, WithoutAnAudioDeviceTheGamePlaysOnInSilence) {
    // Has to be set before the mixer is opened, since SDL picks its driver at that point.
    testing::EnvScope scope("SDL_AUDIODRIVER", "no-such-driver");
    std::string error;
    EXPECT_FALSE(MixerAudioBackend::open(&error));
    EXPECT_FALSE(error.empty());

    engine::Log log;
    log.setEchoToStderr(false);
    engine::LogCapture lines(log);
    // Where open() gives nothing, this falls back to a silent backend and logs the reason, so its
    // caller still gets an object it can play through.
    const auto backend = makeAudioBackend(log);
    ASSERT_TRUE(backend);
    EXPECT_TRUE(dynamic_cast<engine::SilentAudioBackend*>(backend.get()));
    EXPECT_TRUE(std::any_of(lines.lines().begin(), lines.lines().end(),
                            [](const auto& l) { return l.text.starts_with("Sound is off: "); }));
    backend->play("horn", 1.0f);  // and it takes plays without complaint
}

TEST(MixerFallback, WithADeviceTheMixerIsChosen) {
    engine::Log log;
    log.setEchoToStderr(false);
    const auto backend = makeAudioBackend(log);
    EXPECT_TRUE(dynamic_cast<MixerAudioBackend*>(backend.get()));
}

// Uses the fixture because the levels are read back from SDL_mixer itself, which needs an open
// device with channels.
TEST_F(MixerTest, ThePlayersVolumesReachTheMixerWhenTheyChange) {
    platform::MemoryPreferenceStore store;
    platform::Settings settings(store);
    MixerVolumes volumes;
    volumes.follow(settings);
    // Passing -1 as the level only queries it. 80% of 128 is 102.4, which ends up as 102.
    EXPECT_EQ(Mix_MasterVolume(-1), 102);  // the default 80% of 128
    EXPECT_EQ(Mix_Volume(-1, -1), 102);
    // All three settings change before one follow(), and each must land on its own control: master
    // 100% gives 128, effects 50% gives 64 on the channels, and music 0% gives 0.
    settings.setEffectsVolume(50);
    settings.setMusicVolume(0);
    settings.setMasterVolume(100);
    volumes.follow(settings);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_Volume(-1, -1), 64);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // Nothing changed since: a level set by someone else stays.
    Mix_Volume(-1, 10);
    // The settings are the same as at the previous call, so follow() must leave the mixer alone;
    // pushing them again would put the channels back to 64.
    volumes.follow(settings);
    EXPECT_EQ(Mix_Volume(-1, -1), 10);
    // The mixer's levels outlive it: later tests get full volume back.
    volumes.setVolumes(1, 1, 1);
}

}  // namespace
}  // namespace convoy::frontend
