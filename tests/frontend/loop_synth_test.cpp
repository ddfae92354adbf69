// The loops made on the audio thread: silent until asked, louder and higher as
// the game says, scaled by the volumes, and still while paused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "frontend/loop_synth.hpp"

namespace convoy::frontend {
namespace {

// Each case sets levels on a LoopVoices object and lets it fill 16-bit stereo buffers. listen()
// reduces a second of that sound to a loudness and a count of zero crossings, and the cases
// compare those numbers between settings. A voice eases towards a new level, so sound has to be
// mixed and thrown away before a measurement means anything. The sting case reads raw samples
// instead, because there the exact value and the position in the sound matter.
constexpr int kRate = 8000;

struct Heard {
    double rms = 0.0;
    int crossings = 0;  // sign changes: a higher pitch crosses zero more often
};

// A second of sound after `settle` seconds have let the voice ease to its level.
Heard listen(LoopVoices& voices, double settle = 0.5) {
    // Left and right samples alternate, hence the factor 2: 0.5 s at 8000 Hz is 4000 frames, or
    // 8000 samples. mixInto() is given the number of samples, not of frames.
    std::vector<std::int16_t> buffer(static_cast<std::size_t>(kRate * settle) * 2, 0);
    voices.mixInto(buffer.data(), static_cast<int>(buffer.size()));
    buffer.assign(static_cast<std::size_t>(kRate) * 2, 0);
    voices.mixInto(buffer.data(), static_cast<int>(buffer.size()));
    Heard h;
    double sum = 0.0;
    for (std::size_t i = 0; i < buffer.size(); i += 2) {
        sum += static_cast<double>(buffer[i]) * buffer[i];
        // Compares the left sample with the left sample one frame back. Zero counts as not
        // negative, so silence gives no crossings.
        if (i >= 2 && (buffer[i] < 0) != (buffer[i - 2] < 0)) ++h.crossings;
        EXPECT_EQ(buffer[i], buffer[i + 1]) << "both channels carry the same sound";
    }
    h.rms = std::sqrt(sum / (buffer.size() / 2.0));
    return h;
}

TEST(LoopVoices, TheEngineFollowsItsLevelAndPitch) {
    LoopVoices voices(kRate, 2);
    EXPECT_EQ(listen(voices).rms, 0.0) << "nothing plays until asked";

    voices.set("engine", 0.3f, 1.0f);
    const Heard idle = listen(voices);
    voices.set("engine", 0.9f, 1.0f);
    const Heard loud = listen(voices);
    voices.set("engine", 0.9f, 2.5f);
    const Heard high = listen(voices);
    EXPECT_GT(idle.rms, 0.0);
    EXPECT_GT(loud.rms, idle.rms * 2.0);
    EXPECT_GT(high.crossings, loud.crossings * 2);

    voices.set("engine", 0.0f, 1.0f);
    EXPECT_LT(listen(voices, 1.0).rms, 1.0) << "level 0 silences it";
    voices.set("horn", 1.0f, 1.0f);
    EXPECT_LT(listen(voices).rms, 1.0) << "an unknown loop plays nothing";
}

TEST(LoopVoices, VolumesScaleTheirOwnLoopsAndAPauseStopsThem) {
    LoopVoices voices(kRate, 2);
    voices.set("music", 1.0f, 1.0f);
    const double music = listen(voices).rms;
    ASSERT_GT(music, 0.0);
    // The order is master, music, effects: the calls in this test lower one of the three at a
    // time.
    voices.setVolumes({1.0f, 0.0f, 1.0f});
    EXPECT_LT(listen(voices, 1.0).rms, 1.0) << "music volume 0";
    voices.setVolumes({1.0f, 1.0f, 0.0f});
    EXPECT_NEAR(listen(voices, 1.0).rms, music, music * 0.2) << "the effects volume leaves the music alone";

    voices.set("music", 0.0f, 1.0f);
    voices.set("engine", 1.0f, 1.0f);
    EXPECT_LT(listen(voices, 1.0).rms, 1.0) << "effects volume 0 silences the engine";
    voices.setVolumes({0.5f, 1.0f, 1.0f});
    const double half = listen(voices, 1.0).rms;
    voices.setVolumes({1.0f, 1.0f, 1.0f});
    const double full = listen(voices, 1.0).rms;
    EXPECT_NEAR(half, full * 0.5, full * 0.05) << "master scales";

    voices.setPaused(true);
    EXPECT_EQ(listen(voices).rms, 0.0);
}

TEST(LoopVoices, EveryPlaceAndMachineHasItsOwnVoice) {
    for (const char* loop : {"brake", "heli", "water"}) {
        LoopVoices voices(kRate, 2);
        voices.set(loop, 1.0f, 1.0f);
        EXPECT_GT(listen(voices).rms, 50.0) << loop;
        EXPECT_FLOAT_EQ(voices.level(loop), 1.0f) << loop;
    }
}

TEST(LoopVoices, AStingSoundsThroughTheGamesPauseButNotWhileTheWindowIsAway) {
    const std::vector<std::int16_t> sting(kRate * 2, 8000);  // a second of a steady level
    LoopVoices voices(kRate, 2);
    voices.set("engine", 1.0f, 1.0f);
    voices.setPaused(true);  // as the win panel pauses the game's sound
    voices.playSting(sting);
    // 8000 samples are half a second in stereo, so half of the sting is still to come after this
    // mix.
    std::vector<std::int16_t> buffer(kRate, 0);
    voices.mixInto(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(buffer.back(), 8000) << "the sting plays; the paused engine has faded out";

    voices.setHeld(true);
    buffer.assign(kRate, 0);
    voices.mixInto(buffer.data(), static_cast<int>(buffer.size()));
    EXPECT_EQ(*std::max_element(buffer.begin(), buffer.end()), 0);
    voices.setHeld(false);
    buffer.assign(kRate, 0);
    voices.mixInto(buffer.data(), static_cast<int>(buffer.size()));
    // Had the hold used the sting up, its second half would have gone by during the held buffer
    // and this sample would be 0.
    EXPECT_EQ(buffer.front(), 8000) << "it goes on where it stood";
}

}  // namespace
}  // namespace convoy::frontend
