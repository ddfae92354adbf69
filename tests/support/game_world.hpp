#pragma once
// A world set up as the game runs it, on in-memory services: every component
// registered, a fresh store, an ad call log, driving input, recorded
// application services, a run state of its own and a captured log, so each
// test starts as a fresh process would.

#include <cmath>
#include <memory>

#include "ads/ads_facade.hpp"
#include "driving/driving_input.hpp"
#include "engine/engine_components.hpp"
#include "engine/world.hpp"
#include "game/game_components.hpp"
#include "game/run_state.hpp"
#include "platform/application_services.hpp"
#include "platform/preference_store.hpp"

namespace convoy::testing {

class GameWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    GameWorld() {
        game::provideRunState(world.services(), runState);
        world.log().setEchoToStderr(false);
        engine::registerEngineComponents(world.registry());
        game::registerGameComponents(world.registry());
        world.services().provide<platform::PreferenceStore>(prefs);
        world.services().provide<platform::ApplicationServices>(app);
        world.services().provide<ads::AdCallLog>(adCalls);
        world.services().provide<driving::DrivingInput>(input);
    }

    /// Advances `n` frames of `step` unscaled seconds.
    void frames(int n, double step = kFrame) {
        for (int i = 0; i < n; ++i) world.tick(step);
    }
    /// Advances whole frames until `seconds` of unscaled time have passed.
    void run(double seconds, double step = kFrame) {
        frames(static_cast<int>(std::llround(seconds / step)), step);
    }

    platform::MemoryPreferenceStore prefs;
    platform::RecordingApplicationServices app;
    ads::AdCallLog adCalls;
    driving::DrivingInput input;
    game::RunState runState;
    engine::World world;  // after the services: it must go first
    engine::LogCapture log{world.log()};
};

}  // namespace convoy::testing
