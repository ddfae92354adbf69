// Every level's project scenario driven by the autopilot with the real physics,
// with the 3D view following as the window's would: after every frame the eye
// of whatever the screen shows (the chase view, a cut scene's camera, a blend
// between them) must stand clear of every static solid collider the level has;
// and a cut scene about the truck (waiting at a barrier, at its finish) must
// show all of it, well inside the frame.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cctype>

#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/object.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/camera_view.hpp"
#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"

namespace convoy::frontend {
namespace {

class ChaseOverDrives : public ::testing::TestWithParam<const char*> {};

/// A barrier's cut-scene camera (on the barrier's group), or a boarding's: about the truck while
/// it waits there.
bool atABarrier(const engine::Object& camera) {
    const std::string& name = camera.name();
    // A boarding (the camps' soldiers, the prisoner at the gate) holds the truck at its marker
    // as a barrier does.
    if (name == "BoardingCam" || name == "PrisonerCam") return true;
    return name == "GateCam" || (name.size() > 3 && name.rfind("Cam", 0) == 0 &&
                                 std::isdigit(static_cast<unsigned char>(name[3])));
}

/// A cut-scene camera riding on the truck (the finish's, the opening's over its shoulder): always about it.
bool onTheTruck(const engine::Object& camera) {
    return (camera.name() == "CompleteCam" || camera.name() == "HeliCam") && camera.parent() &&
           camera.parent()->getComponent<driving::VehicleController>() != nullptr;
}

/// The player's truck: the one the driving controls drive.
const engine::Object* playersTruck(engine::World& world) {
    const engine::Object* found = nullptr;
    world.forEachActiveObject([&](engine::Object& o) {
        if (const auto* v = o.getComponent<driving::VehicleController>(); v && v->playerControlled)
            found = &o;
    });
    return found;
}

TEST_P(ChaseOverDrives, TheEyeNeverStandsInASolidThing) {
    const std::string file = std::string(CONVOY_SOURCE_DIR) + "/tests/scenarios/" + GetParam() + ".scn";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<scenario::ScenarioError> errors;
    const auto script = scenario::parseScenario(file, text.str(), errors);
    ASSERT_TRUE(errors.empty()) << file;

    session::SessionOptions options;
    options.assetsDir = CONVOY_SOURCE_DIR "/assets";
    options.echoLog = false;
    session::GameSession session(options);
    scenario::ScenarioRunner runner(script, session);
    CameraView view;
    int chased = 0;
    int framed = 0;
    std::size_t solids = 0;
    std::vector<std::string> faults;
    session.setFrameObserver([&] {
        engine::World& world = session.world();
        view.update(world, 1.0 / 60.0);
        if (!engine::viewCamera(world)) return;
        if (view.chasing()) ++chased;
        const engine::Camera* camera = engine::viewCamera(world);
        const engine::Object* truck = playersTruck(world);
        // A barrier's camera while the truck is held there, not while one happens to be on with
        // the truck elsewhere.
        const auto* body = truck ? truck->getComponent<engine::PhysicsBody>() : nullptr;
        const bool aboutIt = truck && (onTheTruck(camera->object()) ||
                                       (atABarrier(camera->object()) && body && body->isKinematic()));
        if (!view.chasing() && !view.blending() && aboutIt) {
            ++framed;
            const glm::mat4 toScreen = view.pose().projection(16.0f / 9.0f) * view.pose().viewMatrix();
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local(corner & 1 ? 1.2f : -1.2f, corner & 2 ? 3.1f : 0.0f,
                                      corner & 4 ? 3.0f : -3.0f);
                const glm::vec4 clip = toScreen * truck->transform().worldMatrix() * glm::vec4(local, 1.0f);
                const glm::vec2 ndc = glm::vec2(clip) / clip.w;
                if (clip.w <= 0.0f || std::abs(ndc.x) > 0.9f || std::abs(ndc.y) > 0.9f) {
                    if (faults.size() < 5)
                        faults.push_back(
                            fmt::format("frame {}: {} crops the truck (a corner at {:.2f}, {:.2f})",
                                        world.time().frameCount(), camera->object().path(), ndc.x, ndc.y));
                    break;
                }
            }
        }
        const glm::vec3 eye = view.pose().eye;
        if (const engine::Collider* hit = world.physics().staticSolidAt({eye.x, eye.z})) {
            if (faults.size() < 5)
                faults.push_back(fmt::format("frame {}: eye at ({:.1f}, {:.1f}, {:.1f}) inside {}{}",
                                             world.time().frameCount(), eye.x, eye.y, eye.z,
                                             hit->object().path(), view.chasing() ? " (chase view)" : ""));
        }
        if (world.time().frameCount() % 60 != 0) return;
        std::size_t here = 0;
        world.forEachActiveObject([&](engine::Object& o) {
            if (const auto* c = o.getComponent<engine::BoxCollider>();
                c && !c->isTrigger() && !c->attachedBody())
                ++here;
        });
        solids = std::max(solids, here);
    });
    const auto result = runner.run();
    session.setFrameObserver(nullptr);
    EXPECT_TRUE(result.passed()) << fmt::format("{}", fmt::join(result.failures, "\n"));
    // A drive, not a menu: the chase view was the screen for a good while.
    EXPECT_GT(chased, 600);
    // Every level stops the truck at a barrier at least once.
    EXPECT_GT(framed, 30);
    RecordProperty("static_solid_colliders", static_cast<int>(solids));
    EXPECT_TRUE(faults.empty()) << fmt::format("{}", fmt::join(faults, "\n"));
}

INSTANTIATE_TEST_SUITE_P(Levels, ChaseOverDrives,
                         ::testing::Values("level0_troop_pickup", "level1_escort", "level2_prison_transfer",
                                           "level3_tanker_supply", "level4_cargo_run", "level5_patrol",
                                           "level6_air_support", "level7_harbour"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace convoy::frontend
