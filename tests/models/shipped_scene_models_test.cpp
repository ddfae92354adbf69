// The shipped scenes as the player sees them in 3D: every object meant to be seen
// shows a model of a kind the model set makes, and the cut-scene cameras look at
// what their sequence is about.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include "engine/model.hpp"
#include "engine/object.hpp"
#include "engine/shape.hpp"
#include "engine/ui.hpp"
#include "models/model_set.hpp"
#include "models/scene_models.hpp"
#include "support/shipped_game.hpp"

namespace convoy::models {
namespace {

using testing::ShippedGame;

/// Objects the flat map shows but that are only there to be bumped into or seen from above.
bool flatOnly(const engine::Object&) {
    return false;
}

void expectEverySeenObjectHasAKnownModel(engine::World& world, const std::string& scene) {
    int models = 0;
    world.forEachObject([&](engine::Object& object) {
        const auto* model = object.getComponent<engine::Model>();
        if (model == nullptr) {
            EXPECT_TRUE(object.getComponent<engine::Shape>() == nullptr || flatOnly(object))
                << scene << ": " << object.path() << " is seen on the map but has no 3D model";
            return;
        }
        ++models;
        EXPECT_TRUE(isModelKind(model->kind))
            << scene << ": " << object.path() << " has the unknown model kind '" << model->kind << "'";
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(model->size, glm::vec3(0.0f))))
            << scene << ": " << object.path() << " has a negative size";
        if (model->kind == kDrawnByParent) {
            const engine::Object* parent = object.parent();
            const auto* drawer = parent != nullptr ? parent->getComponent<engine::Model>() : nullptr;
            EXPECT_TRUE(drawer != nullptr && drawer->kind != kDrawnByParent)
                << scene << ": " << object.path() << " is drawn by its parent, which draws nothing";
        }
    });
    EXPECT_GT(models, 0) << scene;
}

TEST(ShippedSceneModels, EveryObjectThePlayerSeesHasAModelOfAKnownKind) {
    ShippedGame game;
    game.openMenu();
    expectEverySeenObjectHasAKnownModel(game.world, "menu");
    game.openLevel(0);
    expectEverySeenObjectHasAKnownModel(game.world, "gameplay");
}

TEST(ShippedSceneModels, TheMissionsObjectsShowWhatTheyAre) {
    ShippedGame game;
    game.openLevel(0);
    const std::map<std::string, std::string> kinds = {
        {"/T1", "cargoTruck"},
        {"/T2", "troopTruck"},
        {"/T1/SeatedSoldiers", "seatedSoldiers"},
        {"/Level2/PrisonTruck", "prisonVan"},
        {"/Level3/Tanker", "tanker"},
        {"/Level4/CargoTruck", "cargoTruck"},
        {"/Level0/CutScene", "helicopter"},
        {"/Level0/CutScene/Rotor", "rotor"},
        {"/Level0/Scenery/Police1", "policePost"},
        {"/Level0/Barriers/Rod1", "barrier"},
        {"/Level0/Barriers/Rod1/Boom", std::string(kDrawnByParent)},
        {"/Level0/Barriers/BarrierMarker1", "stopLine"},
        {"/Level0/Boarding/Walking/Soldier1", "soldier"},
        {"/Level2/Prison/Prisoner", "prisoner"},
        {"/Level2/Prison/Building", "prison"},
        {"/Level3/Depot/Pipe", "pipe"},
        {"/Level0/Checkpoints/CP1", "checkpoint"},
        {"/Level0/Complete", "finish"},
        {"/Level7/Harbour/WaterWest", "water"},
        {"/Level7/Harbour/Pier", "pier"},
        {"/Level7/Harbour/BoatCrossing", "boat"},
        {"/Level0/Scenery/Road1", "road"},
        {"/Environment/Ground", "ground"},
    };
    for (const auto& [path, kind] : kinds) {
        const engine::Object* object = game.world.find(path);
        ASSERT_NE(object, nullptr) << path;
        const auto* model = object->getComponent<engine::Model>();
        ASSERT_NE(model, nullptr) << path;
        EXPECT_EQ(model->kind, kind) << path;
    }
}

TEST(ShippedSceneModels, EveryLevelDrawsEachPartOfEveryModelOnIt) {
    for (int level = 0; level < 8; ++level) {
        ShippedGame game;
        game.openLevel(level);
        engine::LogCapture errors(game.world.log());
        game.frames(3);
        std::size_t expected = 0;
        game.world.forEachActiveObject([&](engine::Object& object) {
            if (const auto* model = object.getComponent<engine::Model>(); model != nullptr) {
                const ModelForm form =
                    buildModel({model->kind, model->size, glm::vec4(1.0f), model->variant});
                for (const ModelPart& part : form.parts) expected += part.pins.size();
            } else if (object.getComponent<engine::Shape>() != nullptr) {
                ++expected;
            }
        });
        SceneModels models;
        DrawList list;
        models.collect(game.world, list);
        EXPECT_EQ(list.size(), expected) << "level " << level;
        EXPECT_GT(expected, 20u) << "level " << level;
        for (const auto& line : errors.lines())
            EXPECT_EQ(line.text.find("Model:"), std::string::npos) << "level " << level << ": " << line.text;
    }
}

TEST(ShippedSceneModels, TreesStandBesideTheRoadsNotOnThemOrInTheWater) {
    ShippedGame game;
    game.openLevel(0);
    int trees = 0;
    for (const auto& level : game.world.roots()) {
        if (level->name().rfind("Level", 0) != 0) continue;
        std::vector<const engine::Object*> keepOff;
        game.world.forEachObject([&](engine::Object& o) {
            const std::string& name = o.name();
            const bool inLevel = o.path().rfind(level->path() + "/", 0) == 0;
            if (inLevel && o.getComponent<engine::Shape>() != nullptr &&
                (name.rfind("Road", 0) == 0 || name == "Quay" || name.rfind("Water", 0) == 0))
                keepOff.push_back(&o);
        });
        game.world.forEachObject([&](engine::Object& tree) {
            if (tree.parent() == nullptr || tree.parent()->name() != "Trees" ||
                tree.path().rfind(level->path() + "/", 0) != 0)
                return;
            ++trees;
            for (const engine::Object* area : keepOff) {
                // The tree's trunk in the area's own space, against the area's footprint and a margin.
                const glm::vec3 at = glm::inverse(area->transform().worldMatrix()) *
                                     glm::vec4(tree.transform().position(), 1.0f);
                const glm::vec3 size = area->getComponent<engine::Shape>()->size;
                EXPECT_FALSE(std::abs(at.x) < size.x * 0.5f + 2.0f && std::abs(at.z) < size.z * 0.5f + 2.0f)
                    << tree.path() << " stands on " << area->path();
            }
        });
    }
    EXPECT_GT(trees, 8 * 20);
}

/// Whether `target` is inside the view of `camera` (which looks along its own +z), at a
/// 16:9 screen, with a margin from the edges.
bool inView(const engine::Object& camera, glm::vec3 target) {
    const auto* cam = camera.getComponent<engine::Camera>();
    const glm::quat turn = camera.transform().rotation();
    const glm::vec3 local = glm::inverse(turn) * (target - camera.transform().position());
    if (local.z <= 0.5f) return false;
    const float halfHeight = std::tan(glm::radians(cam->fov) * 0.5f) * 0.9f;
    return std::abs(local.y / local.z) < halfHeight &&
           std::abs(local.x / local.z) < halfHeight * 16.0f / 9.0f;
}

TEST(ShippedSceneModels, BarrierCamerasShowTheRodAndTheTruckWaitingForIt) {
    struct Barrier {
        const char* camera;
        const char* rod;
        const char* marker;
    };
    const Barrier barriers[] = {
        {"/Level0/Barriers/Cam1", "/Level0/Barriers/Rod1", "/Level0/Barriers/BarrierMarker1"},
        {"/Level0/Barriers/Cam3", "/Level0/Barriers/Rod3", "/Level0/Barriers/BarrierMarker3"},
        {"/Level1/Barriers/Cam1", "/Level1/Barriers/Rod1", "/Level1/Barriers/BarrierRight"},
        {"/Level1/Barriers/Cam2", "/Level1/Barriers/Rod2", "/Level1/Barriers/BarrierMarker2"},
        {"/Level2/Barriers/Cam2", "/Level2/Barriers/Rod2", "/Level2/Barriers/BarrierMarker2"},
        {"/Level4/Barriers/Cam1", "/Level4/Barriers/Rod1", "/Level4/Barriers/BarrierMarker1"},
        {"/Level7/Gate/GateCam", "/Level7/Gate/GateRod", "/Level7/Gate/BarrierMarker"},
    };
    ShippedGame game;
    game.openLevel(0);
    for (const Barrier& b : barriers) {
        const engine::Object* camera = game.world.find(b.camera);
        const engine::Object* rod = game.world.find(b.rod);
        const engine::Object* marker = game.world.find(b.marker);
        ASSERT_TRUE(camera && rod && marker) << b.camera;
        const glm::mat4 boom = rod->transform().worldMatrix();
        for (const float along : {0.5f, 5.5f, 10.5f})
            EXPECT_TRUE(inView(*camera, glm::vec3(boom * glm::vec4(along, 1.0f, 0.0f, 1.0f))))
                << b.camera << " misses the rod at " << along << " m";
        // The truck's cab (it waits inside the marker) and its roof.
        EXPECT_TRUE(inView(*camera, marker->transform().position() + glm::vec3(0, 3, 0))) << b.camera;
        EXPECT_GT(camera->transform().position().y, 2.0f) << b.camera << " is under the road";
    }
}

TEST(ShippedSceneModels, TheOpeningShowsTheHelicopterAndTheCampAndTheFinishShowsTheTruck) {
    ShippedGame game;
    game.openLevel(0);
    engine::Object* truck = game.world.find("/T1");
    ASSERT_NE(truck, nullptr);
    truck->setActive(true);
    const engine::Object* heliCam = game.world.find("/T1/HeliCam");
    const engine::Object* heli = game.world.find("/Level0/CutScene");
    ASSERT_TRUE(heliCam && heli);
    const float altitude = heli->getComponent<engine::Model>()->elevation;
    EXPECT_TRUE(inView(*heliCam, heli->transform().position() + glm::vec3(0, altitude, 0)))
        << "the helicopter";
    for (const char* tent : {"/Level0/Scenery/Tent1", "/Level0/Scenery/Tent2"})
        EXPECT_TRUE(inView(*heliCam, game.world.find(tent)->transform().position())) << tent;

    const engine::Object* complete = game.world.find("/T1/CompleteCam");
    ASSERT_NE(complete, nullptr);
    for (const glm::vec3 corner :
         {glm::vec3(1.2f, 0.2f, 3.0f), glm::vec3(-1.2f, 3.0f, -3.0f), glm::vec3(0, 1.5f, 0)})
        EXPECT_TRUE(inView(*complete, glm::vec3(truck->transform().worldMatrix() * glm::vec4(corner, 1.0f))))
            << "the truck's corner " << corner.x << ", " << corner.y << ", " << corner.z;
}

}  // namespace
}  // namespace convoy::models
