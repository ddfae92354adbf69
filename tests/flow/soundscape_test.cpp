// The engine's sound rises with speed and throttle; the volumes the settings
// screen sets reach whatever backend plays the sound, even one given later.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio.hpp"
#include "game/flow/soundscape.hpp"
#include "support/game_world.hpp"

namespace convoy::game {
namespace {

TEST(EngineSound, RisesWithSpeedAndThrottle) {
    struct Case {
        float speed, throttle;
    };
    // Each step changes one input only: first throttle at standstill, then speed at full throttle.
    // A failure thus points to the input that did not count.
    const Case rising[] = {{0, 0}, {0, 1}, {5, 1}, {12, 1}, {20, 1}};
    for (std::size_t i = 1; i < std::size(rising); ++i) {
        const Case a = rising[i - 1], b = rising[i];
        EXPECT_GT(EngineSound::levelFor(b.speed, b.throttle), EngineSound::levelFor(a.speed, a.throttle))
            << i;
        // Pitch may stay level between steps, while loudness above must strictly rise.
        EXPECT_GE(EngineSound::pitchFor(b.speed, b.throttle), EngineSound::pitchFor(a.speed, a.throttle))
            << i;
    }
    EXPECT_GT(EngineSound::levelFor(0, 0), 0.0f) << "it idles";
    EXPECT_FLOAT_EQ(EngineSound::pitchFor(-8, 0), EngineSound::pitchFor(8, 0)) << "reverse sounds as fast";
    // Speed stops raising the pitch at 20 or before, so 60 must sound the same.
    EXPECT_FLOAT_EQ(EngineSound::pitchFor(60, 1), EngineSound::pitchFor(20, 1))
        << "top speed is the top note";
}

TEST(EngineSound, OnlyAMovingTrucksBrakesHiss) {
    EXPECT_EQ(EngineSound::brakeFor(0, 1), 0.0f);
    EXPECT_EQ(EngineSound::brakeFor(10, 0), 0.0f);
    EXPECT_GT(EngineSound::brakeFor(10, 1), EngineSound::brakeFor(3, 1));
    EXPECT_GT(EngineSound::brakeFor(-6, 1), 0.0f) << "reversing too";
}

// Keeps what the audio system sends: all volumes and clips in order, but for each loop only its
// latest level.
class RecordingBackend : public engine::AudioBackend {
public:
    void play(std::string_view clip, float) override { clips.emplace_back(clip); }
    void setPaused(bool) override {}
    void setVolumes(const engine::AudioVolumes& v) override { volumes.push_back(v); }
    void setLoop(std::string_view loop, float level, float) override { loops[std::string(loop)] = level; }
    void playSting(std::string_view clip, float) override { stings.emplace_back(clip); }
    std::vector<engine::AudioVolumes> volumes;
    std::vector<std::string> clips, stings;
    std::map<std::string, float> loops;
};

TEST(AmbientLoop, SoundsWhileItsSourceIsOnAndStopsWithTheLevel) {
    // Declared outside the block so that it outlives the world, which holds a pointer to it and
    // sends it a last level while being destroyed.
    RecordingBackend backend;
    {
        testing::GameWorld g;
        g.world.audio().setBackend(&backend);
        engine::Object& heli = g.world.createObject("Helicopter");
        auto& sound = g.world.createObject("Level").addComponent<AmbientLoop>();
        sound.loop = "heli";
        sound.level = 0.8f;
        // The watched object is not the one carrying the component. Switching the helicopter off
        // leaves the component running, so it can report level 0.
        sound.source = &heli;
        g.frames(1);
        EXPECT_FLOAT_EQ(backend.loops["heli"], 0.8f);
        heli.setActive(false);
        g.frames(1);
        EXPECT_FLOAT_EQ(backend.loops["heli"], 0.0f);
        // Switched on again so that the loop is sounding when the world goes; the final 0 can then
        // come only from the teardown.
        heli.setActive(true);
        g.frames(1);
        EXPECT_FLOAT_EQ(backend.loops["heli"], 0.8f);
    }
    EXPECT_FLOAT_EQ(backend.loops["heli"], 0.0f) << "the level went";
}

TEST(AudioVolumes, ReachTheBackendNowAndOneGivenLater) {
    engine::Audio audio;
    audio.setVolumes({0.8f, 0.2f, 0.5f});
    RecordingBackend late;
    audio.setBackend(&late);
    // Attaching a backend hands it the current volumes once, although they were set before it
    // existed.
    ASSERT_EQ(late.volumes.size(), 1u);
    EXPECT_EQ(late.volumes.back(), (engine::AudioVolumes{0.8f, 0.2f, 0.5f}));
    audio.setVolumes({1.0f, 0.0f, 1.0f});
    EXPECT_EQ(late.volumes.back(), (engine::AudioVolumes{1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(audio.volumes(), (engine::AudioVolumes{1.0f, 0.0f, 1.0f}));
    // Detached by hand because the backend was declared after the audio object and is therefore
    // destroyed first.
    audio.setBackend(nullptr);
}

}  // namespace
}  // namespace convoy::game
