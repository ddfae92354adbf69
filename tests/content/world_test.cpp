// The shipped gameplay scene as a place to drive in, on the real physics: a truck
// at full speed into each kind of solid prop stops short of it, off the road it
// reaches little more than half its road speed, and no level lets it out. The
// props, surfaces and edges are taken from the shipped scene file as written, and
// driven in a small scene of their own so each case is quick and alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <nlohmann/json.hpp>

#include "driving/ground.hpp"
#include "driving/vehicle_controller.hpp"
#include "engine/collider.hpp"
#include "engine/physics_body.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_loader.hpp"
#include "support/game_world.hpp"
#include "support/shipped_game.hpp"

namespace convoy::testing {
namespace {

using Json = nlohmann::ordered_json;

const Json& shippedGameplay() {
    static const Json scene = [] {
        std::ifstream in(shippedScenes() / "gameplay.json");
        return Json::parse(in);
    }();
    return scene;
}

const Json* componentOf(const Json& object, std::string_view type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

bool hasCollider(const Json& object) {
    return componentOf(object, "BoxCollider") || componentOf(object, "CircleCollider");
}

void forEach(const Json& object, const std::string& parent,
             const std::function<void(const Json&, const std::string&)>& visit) {
    const std::string path = parent + "/" + object["name"].get<std::string>();
    visit(object, path);
    if (object.contains("children"))
        for (const Json& child : object["children"]) forEach(child, path, visit);
}

void forEachInLevels(const std::function<void(const Json&, const std::string&)>& visit) {
    for (const Json& root : shippedGameplay()["objects"])
        if (root["name"].get<std::string>().starts_with("Level")) forEach(root, "", visit);
}

// The fastest truck of the game, as the scene drives it.
Json fastestController() {
    Json best;
    double top = -1;
    forEach(Json{{"name", ""}, {"children", shippedGameplay()["objects"]}}, "",
            [&](const Json& o, const std::string&) {
                if (const Json* v = componentOf(o, "VehicleController")) {
                    const double t = v->contains("fields") ? (*v)["fields"].value("topSpeed", 22.0) : 22.0;
                    if (t > top) top = t, best = (*v)["fields"];
                }
            });
    return best;
}

// A truck as the levels have it: its body, its box, the ground follower and its controller.
Json truckObject(glm::vec2 at, float headingDegrees) {
    Json fields = fastestController();
    fields["playerControlled"] = false;
    return Json{{"name", "Truck"},
                {"tag", "Player"},
                {"transform", {{"position", {at.x, 0, at.y}}, {"rotation", {0, headingDegrees, 0}}}},
                {"components",
                 Json::array({{{"type", "PhysicsBody"}, {"fields", {{"mass", 6000}}}},
                              {{"type", "BoxCollider"}, {"fields", {{"layer", 1}, {"size", {2.4, 2, 6}}}}},
                              {{"type", "GroundFollower"}, {"fields", Json::object()}},
                              {{"type", "VehicleController"}, {"fields", fields}}})}};
}

// A copy of a shipped object with only what physics and the ground read, put at `at`.
Json physicalCopy(const Json& object, glm::vec2 at, bool keepChildren) {
    Json copy = {{"name", object["name"]}, {"components", Json::array()}};
    copy["transform"] = {{"position", {at.x, 0, at.y}}};
    if (object.contains("transform") && object["transform"].contains("scale"))
        copy["transform"]["scale"] = object["transform"]["scale"];
    for (const Json& c : object.value("components", Json::array())) {
        const std::string type = c["type"];
        if (type == "BoxCollider" || type == "CircleCollider" || type == "SurfacePatch" || type == "PlayArea")
            copy["components"].push_back(c);
    }
    if (keepChildren && object.contains("children")) {
        copy["children"] = Json::array();
        for (const Json& child : object["children"]) {
            if (child["name"] == "Treeline") continue;  // outside the fence: nothing reaches it
            Json c = physicalCopy(child, {0, 0}, true);
            if (child.contains("transform")) c["transform"] = child["transform"];
            copy["children"].push_back(std::move(c));
        }
    }
    return copy;
}

class DriveWorld : public GameWorld {
public:
    void load(const Json& objects) {
        const Json doc = {{"name", "drive"}, {"objects", objects}};
        engine::SceneFile scene = engine::loadSceneText(world, doc.dump(), "drive.json");
        world.adoptAll(std::move(scene.roots));
    }
    engine::Object& find(std::string_view name) {
        engine::Object* found = nullptr;
        world.forEachActiveObject([&](engine::Object& o) {
            if (!found && o.name() == name) found = &o;
        });
        if (!found) throw std::runtime_error("no object " + std::string(name));
        return *found;
    }
};

// --- Solid things --------------------------------------------------------------------

struct PropCase {
    const char* kind;  ///< the model kind in the shipped scene
    const char* name;  ///< "" for any object of that kind, else the object's name
    float speed;       ///< m/s when it reaches the prop
};

std::string caseName(const ::testing::TestParamInfo<PropCase>& info) {
    return std::string(info.param.kind) + (*info.param.name ? std::string(info.param.name) : "") + "At" +
           std::to_string(static_cast<int>(info.param.speed));
}

class SolidPropTest : public ::testing::TestWithParam<PropCase> {};

TEST_P(SolidPropTest, TruckAtSpeedStopsShortOfTheProp) {
    const PropCase& c = GetParam();
    const Json* prop = nullptr;
    std::string path;
    forEachInLevels([&](const Json& o, const std::string& p) {
        const Json* model = componentOf(o, "Model");
        if (prop || !model || (*model)["fields"]["kind"] != c.kind || !hasCollider(o)) return;
        if (*c.name && o["name"] != c.name) return;
        prop = &o;
        path = p;
    });
    ASSERT_NE(prop, nullptr) << "no " << c.kind << " with a collider in the shipped levels";

    DriveWorld d;
    d.load(Json::array({physicalCopy(*prop, {0, 0}, false), truckObject({0, -30}, 0)}));
    engine::Object& truck = d.find("Truck");
    auto& body = *truck.getComponent<engine::PhysicsBody>();
    auto& vehicle = *truck.getComponent<driving::VehicleController>();
    body.setLinearVelocity({0, 0, c.speed});
    vehicle.setInputs(1, 0, 0);

    // The nearest face of the prop's colliders in the truck's lane, and the model's own.
    engine::Object& thing = d.find((*prop)["name"].get<std::string>());
    const float scale = thing.transform().localScale.x;
    const Json& modelSize = (*componentOf(*prop, "Model"))["fields"]["size"];
    const float modelNear = -modelSize[2].get<float>() * 0.5f * scale;
    float nearFace = 1e9f;
    d.frames(1);
    for (const auto& comp : thing.components()) {
        const auto* collider = dynamic_cast<const engine::Collider*>(comp.get());
        if (!collider) continue;
        const engine::Footprint f = collider->footprint();
        const float halfX = f.halfExtents.x,
                    halfZ = f.kind == engine::Footprint::Kind::Box ? f.halfExtents.y : halfX;
        if (std::abs(f.centre.x) > halfX + 1.2f) continue;
        nearFace = std::min(nearFace, f.centre.y - halfZ);
    }
    ASSERT_LT(nearFace, 1e8f) << path << ": no collider lies in the truck's lane";
    EXPECT_GE(nearFace, modelNear - 0.05f) << path << ": the collider reaches out of the model";

    float deepest = 0, furthest = -1e9f;
    for (int i = 0; i < 4 * 60; ++i) {
        d.frames(1);
        deepest = std::max(deepest, d.world.physics().deepestPenetration(body).depth);
        furthest = std::max(furthest, truck.transform().position().z + 3.0f);
    }
    EXPECT_LE(deepest, 0.1f) << path << ": the truck sank into it";
    EXPECT_LE(furthest, nearFace + 0.1f) << path << ": the truck's nose passed the prop's face";
    EXPECT_LT(body.linearVelocity().z, 1.0f) << path << ": the truck is still pushing on through it";
    EXPECT_GE(body.lastImpact().count, 1u) << path << ": the hit was not noted on the truck";
    EXPECT_GT(body.lastImpact().speed, c.speed * 0.5f) << path;
}

// Every kind of solid prop the levels show, at the fastest truck's top speed and at a crawl.
INSTANTIATE_TEST_SUITE_P(
    Props, SolidPropTest,
    ::testing::ValuesIn(std::vector<PropCase>{
        {"building", "", 26}, {"building", "", 8},    {"tent", "", 26},        {"wall", "", 26},
        {"fence", "", 26},    {"fence", "", 40},      {"crate", "", 26},       {"crane", "", 26},
        {"pier", "", 26},     {"policePost", "", 26}, {"prison", "", 26},      {"gantry", "", 26},
        {"fuelTank", "", 26}, {"radarDish", "", 26},  {"tree", "", 26},        {"tree", "", 8},
        {"gatePost", "", 26}, {"part", "Post", 26},   {"pad", "Platform", 26},
    }),
    caseName);

// --- Surfaces ------------------------------------------------------------------------

// The shipped patches of each surface, one of each.
std::vector<Json> shippedPatches() {
    std::vector<Json> out;
    std::set<std::string> seen;
    forEach(Json{{"name", ""}, {"children", shippedGameplay()["objects"]}}, "",
            [&](const Json& o, const std::string&) {
                if (const Json* p = componentOf(o, "SurfacePatch"))
                    if (seen.insert((*p)["fields"]["surface"].get<std::string>()).second) out.push_back(*p);
            });
    return out;
}

// The top speed a truck reaches on a wide field of `patch`, and the distance it then rolls.
struct SurfaceRun {
    float top = 0;
    float rolled = 0;
    std::string surface;
};
SurfaceRun driveOn(const Json& patch) {
    Json field = patch;
    field["fields"]["size"] = {4000, 1, 4000};
    DriveWorld d;
    d.load(
        Json::array({Json{{"name", "Field"}, {"components", Json::array({field})}}, truckObject({0, 0}, 0)}));
    engine::Object& truck = d.find("Truck");
    auto& vehicle = *truck.getComponent<driving::VehicleController>();
    vehicle.setInputs(1, 0, 0);
    SurfaceRun r;
    for (int i = 0; i < 40 * 60; ++i) {
        d.frames(1);
        r.top = std::max(r.top, vehicle.forwardSpeed());
    }
    vehicle.setInputs(0, 0, 0);
    const float from = truck.transform().position().z;
    for (int i = 0; i < 60 * 60 && vehicle.forwardSpeed() > 0.05f; ++i) d.frames(1);
    r.rolled = truck.transform().position().z - from;
    r.surface = truck.getComponent<driving::GroundFollower>()->surface();
    return r;
}

TEST(SurfaceTest, OffRoadTopSpeedIsAtMostSixTenthsOfTheRoads) {
    const auto patches = shippedPatches();
    const auto road = std::find_if(patches.begin(), patches.end(),
                                   [](const Json& p) { return p["fields"]["surface"] == "road"; });
    ASSERT_NE(road, patches.end()) << "the shipped roads lay no road surface";
    const SurfaceRun onRoad = driveOn(*road);
    EXPECT_EQ(onRoad.surface, "road");
    std::set<std::string> offRoad;
    for (const Json& p : patches) {
        const std::string name = p["fields"]["surface"];
        if (name == "road" || name == "kerb" || name == "concrete") continue;
        offRoad.insert(name);
        const SurfaceRun r = driveOn(p);
        EXPECT_EQ(r.surface, name);
        EXPECT_LE(r.top, 0.6f * onRoad.top) << name << " against the road's " << onRoad.top << " m/s";
        EXPECT_GE(r.top, 0.3f * onRoad.top) << name << ": off the road is slow, not a wall";
        // More rolling drag: from its (lower) top speed it rolls a shorter way than the truck on the road.
        EXPECT_LT(r.rolled, onRoad.rolled * 0.6f) << name;
    }
    EXPECT_TRUE(offRoad.contains("grass")) << "the levels' ground is not grass";
    EXPECT_TRUE(offRoad.contains("sand"));
    EXPECT_TRUE(offRoad.contains("dirt"));
}

// Leaving the road at top speed with the gas held down: the grass takes the truck down to its
// own pace within a few seconds, instead of letting it coast on at road speed.
TEST(SurfaceTest, GrassBogsDownATruckThatLeavesTheRoadAtSpeed) {
    const auto patches = shippedPatches();
    const auto grass = std::find_if(patches.begin(), patches.end(),
                                    [](const Json& p) { return p["fields"]["surface"] == "grass"; });
    ASSERT_NE(grass, patches.end());
    Json field = *grass;
    field["fields"]["size"] = {4000, 1, 4000};
    DriveWorld d;
    d.load(
        Json::array({Json{{"name", "Field"}, {"components", Json::array({field})}}, truckObject({0, 0}, 0)}));
    engine::Object& truck = d.find("Truck");
    auto& vehicle = *truck.getComponent<driving::VehicleController>();
    truck.getComponent<engine::PhysicsBody>()->setLinearVelocity({0, 0, vehicle.topSpeed});
    vehicle.setInputs(1, 0, 0);
    d.run(5.0);
    EXPECT_LE(vehicle.forwardSpeed(), 0.6f * vehicle.topSpeed);
    EXPECT_GE(vehicle.forwardSpeed(), 0.3f * vehicle.topSpeed) << "bogged down, not stopped";
}

// --- Edges ---------------------------------------------------------------------------

class EdgeTest : public ::testing::TestWithParam<int> {};

TEST_P(EdgeTest, TruckCannotLeaveTheLevel) {
    const std::string level = "Level" + std::to_string(GetParam());
    const Json* edge = nullptr;
    for (const Json& root : shippedGameplay()["objects"]) {
        if (root["name"] != level || !root.contains("children")) continue;
        for (const Json& child : root["children"])
            if (child["name"] == "Edge") edge = &child;
    }
    ASSERT_NE(edge, nullptr) << level << " has no edge";
    const Json& p = (*edge)["transform"]["position"];
    const glm::vec2 centre(p[0].get<float>(), p[2].get<float>());
    for (float heading = 0; heading < 360; heading += 45) {
        DriveWorld d;
        d.load(Json::array({physicalCopy(*edge, centre, true), truckObject(centre, heading)}));
        engine::Object& truck = d.find("Truck");
        auto& body = *truck.getComponent<engine::PhysicsBody>();
        auto& vehicle = *truck.getComponent<driving::VehicleController>();
        const auto& area = *d.find("Edge").getComponent<driving::PlayArea>();
        // Full throttle with a little steer, so it meets the fence at a slant as well as square on.
        vehicle.setInputs(1, 0, 0.05f);
        float deepest = 0;
        bool inside = true;
        for (int i = 0; i < 45 * 60 && inside; ++i) {
            d.frames(1);
            const glm::vec3 at = truck.transform().position();
            inside = area.contains({at.x, at.z});
            deepest = std::max(deepest, d.world.physics().deepestPenetration(body).depth);
        }
        EXPECT_TRUE(inside) << level << " heading " << heading << ": the truck left at "
                            << truck.transform().position().x << ", " << truck.transform().position().z;
        EXPECT_LE(deepest, 0.1f) << level << " heading " << heading;
        EXPECT_GE(body.lastImpact().count, 1u)
            << level << " heading " << heading << ": it never met the fence";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, EdgeTest, ::testing::Range(0, 8));

}  // namespace
}  // namespace convoy::testing
