// Any bytes as a scene file: the loader either builds the scene or reports
// errors, and the scene checks run over whatever loads. Never a crash.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks/scene_expectations.hpp"
#include "engine/engine_components.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"
#include "engine/world.hpp"
#include "game/game_components.hpp"

using namespace convoy;

namespace {

struct Checker {
    Checker() {
        world.log().setEchoToStderr(false);
        engine::registerEngineComponents(world.registry());
        game::registerGameComponents(world.registry());
        engine::registerEngineSceneChecks(checks);
        checks::registerGameSceneChecks(checks);
    }
    engine::World world;
    engine::SceneChecks checks;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Checker checker;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const engine::SceneFile scene = engine::loadSceneText(checker.world, text, "fuzz.json");
        (void)checker.checks.run(scene);
    } catch (const engine::SceneLoadError&) {
    }
    return 0;
}
