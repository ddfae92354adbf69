// The engine's sound rises with speed and throttle; the volumes the settings
// screen sets reach whatever backend plays the sound, even one given later.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "game/flow/soundscape.hpp"

namespace convoy::game {
namespace {

TEST(EngineSound, RisesWithSpeedAndThrottle) {
    struct Case {
        float speed, throttle;
    };
    const Case rising[] = {{0, 0}, {0, 1}, {5, 1}, {12, 1}, {20, 1}};
    for (std::size_t i = 1; i < std::size(rising); ++i) {
        const Case a = rising[i - 1], b = rising[i];
        EXPECT_GT(EngineSound::levelFor(b.speed, b.throttle), EngineSound::levelFor(a.speed, a.throttle))
            << i;
        EXPECT_GE(EngineSound::pitchFor(b.speed, b.throttle), EngineSound::pitchFor(a.speed, a.throttle))
            << i;
    }
    EXPECT_GT(EngineSound::levelFor(0, 0), 0.0f) << "it idles";
    EXPECT_FLOAT_EQ(EngineSound::pitchFor(-8, 0), EngineSound::pitchFor(8, 0)) << "reverse sounds as fast";
    EXPECT_FLOAT_EQ(EngineSound::pitchFor(60, 1), EngineSound::pitchFor(20, 1))
        << "top speed is the top note";
}

class RecordingBackend : public engine::AudioBackend {
public:
    void play(std::string_view, float) override {}
    void setPaused(bool) override {}
    void setVolumes(const engine::AudioVolumes& v) override { volumes.push_back(v); }
    std::vector<engine::AudioVolumes> volumes;
};

TEST(AudioVolumes, ReachTheBackendNowAndOneGivenLater) {
    engine::Audio audio;
    audio.setVolumes({0.8f, 0.2f, 0.5f});
    RecordingBackend late;
    audio.setBackend(&late);
    ASSERT_EQ(late.volumes.size(), 1u);
    EXPECT_EQ(late.volumes.back(), (engine::AudioVolumes{0.8f, 0.2f, 0.5f}));
    audio.setVolumes({1.0f, 0.0f, 1.0f});
    EXPECT_EQ(late.volumes.back(), (engine::AudioVolumes{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(audio.volumes(), (engine::AudioVolumes{1.0f, 0.0f, 1.0f}));
    audio.setBackend(nullptr);
}

}  // namespace
}  // namespace convoy::game
