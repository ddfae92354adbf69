// The scene checks of what the scripts expect: the shipped scenes meet every
// one, and each kind of fault, made in a copy of a shipped scene, is reported
// with a message that names it (and nothing else is reported).

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "checks/scene_expectations.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"
#include "support/shipped_game.hpp"

namespace convoy::testing {
namespace {

using Json = nlohmann::ordered_json;

// A scene that cannot be opened or parsed makes the parser throw, so the test fails at once
// instead of checking an empty document.
Json readScene(const char* file) {
    std::ifstream in(shippedScenes() / file);
    return Json::parse(in);
}

// The initialisers read the files anew for each instance, so a fault edits its own copy and cannot
// leak into the next case.
struct Scenes {
    Json startup = readScene("startup.json");
    Json menu = readScene("menu.json");
    Json gameplay = readScene("gameplay.json");
};

// The object at "/A/B/C" of a scene document.
Json& objectAt(Json& scene, std::string_view path) {
    // Walks down one name at a time. For "/Level2/Jail" it finds "Level2" among the root objects,
    // then "Jail" among that object's children. The path must start with a slash and name at least
    // one object, since the first character is skipped unread.
    Json* list = &scene["objects"];
    Json* found = nullptr;
    std::size_t start = 1;
    while (start <= path.size()) {
        // The last name has no slash after it, so the search result is cut back to the path's
        // length. For "/T1" that gives 3, the name is "T1", and start becomes 4, which ends the
        // loop.
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string name(path.substr(start, slash - start));
        found = nullptr;
        for (Json& o : *list) {
            // The search does not stop at the first hit, so among siblings of the same name the
            // last one is taken.
            if (o["name"] == name) found = &o;
        }
        if (!found) throw std::runtime_error("no object " + std::string(path));
        start = slash + 1;
        // Steps down only while names remain. Indexing a JSON object that lacks the key would add
        // a null "children" to it, and so alter the last object found.
        if (start <= path.size()) list = &(*found)["children"];
    }
    return *found;
}

// Returns a reference into the document, so that what a fault writes through it lands in the scene
// being checked. With several components of the same type the first is taken.
Json& componentOf(Json& object, std::string_view type) {
    for (Json& c : object["components"]) {
        if (c["type"] == type) return c;
    }
    throw std::runtime_error("no component " + std::string(type) + " on " +
                             object["name"].get<std::string>());
}

Json& fields(Json& scene, std::string_view path, std::string_view type) {
    return componentOf(objectAt(scene, path), type)["fields"];
}

// Every problem the engine's and the game's checks find in the three scenes, in build order.
std::vector<std::string> problems(const Scenes& scenes) {
    GameWorld game;
    engine::SceneChecks checks;
    engine::registerEngineSceneChecks(checks);
    checks::registerGameSceneChecks(checks);
    std::vector<std::string> out;
    const std::pair<const char*, const Json*> files[] = {
        {"startup.json", &scenes.startup}, {"menu.json", &scenes.menu}, {"gameplay.json", &scenes.gameplay}};
    for (const auto& [file, doc] : files) {
        try {
            const engine::SceneFile scene = engine::loadSceneText(game.world, doc->dump(), file);
            for (const auto& e : checks.run(scene)) out.push_back(e.text());
        } catch (const engine::SceneLoadError& e) {
            for (const auto& problem : e.errors()) out.push_back("load: " + problem.text());
        }
    }
    return out;
}

// The baseline for the fault cases below: the untouched scenes report nothing, so whatever a case
// reports comes from its own edit.
TEST(SceneExpectations, ShippedScenesMeetThem) {
    EXPECT_EQ(problems(Scenes{}), std::vector<std::string>{});
}

struct Fault {
    // Also becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* name;
    std::function<void(Scenes&)> make;
    std::vector<std::string> reported;  // each problem contains one of these, and each is found
};

// GoogleTest finds this by overload when it prints the parameter; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class SceneFault : public ::testing::TestWithParam<Fault> {};

// Matches in both directions. Each problem found must contain one of the expected texts, so side
// effects of a fault fail the test, and each expected text must turn up in some problem, so a
// fault reported only in part fails too.
TEST_P(SceneFault, IsReportedByName) {
    const Fault& fault = GetParam();
    Scenes scenes;
    fault.make(scenes);
    const std::vector<std::string> found = problems(scenes);
    ASSERT_FALSE(found.empty());
    for (const std::string& p : found) {
        bool expected = false;
        for (const auto& r : fault.reported) expected = expected || p.find(r) != std::string::npos;
        EXPECT_TRUE(expected) << "unexpected: " << p;
    }
    for (const auto& r : fault.reported) {
        bool seen = false;
        for (const std::string& p : found) seen = seen || p.find(r) != std::string::npos;
        EXPECT_TRUE(seen) << "not reported: " << r;
    }
}

const Fault kFaults[] = {
    {"UnwiredScriptField",
     [](Scenes& s) { fields(s.gameplay, "/Level3/Tanker", "TANKERSUPLY")["pipe"] = nullptr; },
     {"TANKERSUPLY on \"/Level3/Tanker\": field 'pipe' is not wired"}},
    {"UnwiredListEntry",
     [](Scenes& s) { fields(s.gameplay, "/GameManager", "GameManager")["LEVELS"][2] = nullptr; },
     {"entry 2 of 'LEVELS' is not wired"}},
    {"UnwiredConsentManager",
     [](Scenes& s) { fields(s.startup, "/AdsManager", "AdsManager")["_consentController"] = nullptr; },
     {"field '_consentController' is not wired"}},
    {"RodWithoutItsFlag",
     [](Scenes& s) { fields(s.gameplay, "/Level2/Barriers/Rod1", "Animator")["parameters"] = {"POLICEROD"}; },
     {"(\"/Level2/Barriers/Rod1\") does not define \"rod3\""}},
    {"RodWithoutAnimator",
     [](Scenes& s) {
         // Only the components go. The rod itself stays in the scene, so references to it still
         // resolve and the missing Animator is all there is to report.
         Json& rod = objectAt(s.gameplay, "/Level5/Barriers/Rod2");
         rod.erase("components");
     },
     {"\"/Level5/Barriers/Rod2\", which has no Animator to set \"rod3\" on"}},
    {"MarkerWithAnotherLevelsTag",
     [](Scenes& s) { objectAt(s.gameplay, "/Level4/Delivery")["tag"] = "compl"; },
     {"\"/Level4/Delivery\" is tagged \"compl\", which no mission script",
      "finishes at a marker tagged \"cmplte\""}},
    {"MarkerOnALayerItsScriptNeverMeets",
     [](Scenes& s) { fields(s.gameplay, "/Level6/Barriers/BarrierMarker1", "BoxCollider")["layer"] = 4; },
     {"(\"br6\") is on layer 4, which the colliders of l7 on \"/Level6/SupportTruck\" never meet"}},
    {"EscortMarkerOnTheTrucksLayer",
     [](Scenes& s) { fields(s.gameplay, "/Level1/Squad/Pickup", "BoxCollider")["layer"] = 2; },
     {"(\"Player\") is on layer 2, which the colliders of levelOne on \"/Level1/EscortRig\" never meet"}},
    {"CompletionMarkerMissing",
     [](Scenes& s) {
         Json& jail = objectAt(s.gameplay, "/Level2/Jail")["children"];
         // Erasing moves the later children down one place, so the child that slides into slot i
         // is not looked at. The loop therefore relies on no two children named "Delivery"
         // standing side by side.
         for (std::size_t i = 0; i < jail.size(); ++i) {
             if (jail[i]["name"] == "Delivery") jail.erase(i);
         }
     },
     {"leveltwopresionor on \"/Level2/PrisonTruck\" finishes at a marker tagged \"complete\""}},
    {"BuildingOverTheFinish",
     [](Scenes& s) {
         objectAt(s.gameplay, "/Level0/Scenery/Base")["transform"]["position"] = {40, 0, 320};
     },
     {"marker \"/Level0/Complete\" is blocked by the solid \"/Level0/Scenery/Base\""}},
    {"ParkedCarOnThePrisonGate",
     [](Scenes& s) {
         objectAt(s.gameplay, "/Level2/Scenery/Police1")["transform"]["position"] = {0, 0, 60};
     },
     {"marker \"/Level2/Prison/Gate\" is blocked by the solid \"/Level2/Scenery/Police1\""}},
    {"TwoCheckpointsActiveAtTheStart",
     [](Scenes& s) { objectAt(s.gameplay, "/Level3/Checkpoints/CP2").erase("active"); },
     {"level \"/Level3\" starts with 2 active checkpoints"}},
    {"CheckpointChainSkipsOne",
     [](Scenes& s) {
         // CP1 now hands over straight to CP3, so nothing is left that would activate CP2.
         fields(s.gameplay, "/Level0/Checkpoints/CP1", "CheckPointCollect")["NextCheckPoint"] =
             "/Level0/Checkpoints/CP3";
     },
     {"checkpoint \"/Level0/Checkpoints/CP2\" is never brought up"}},
    {"CheckpointTruckNotTaggedPlayer",
     [](Scenes& s) { objectAt(s.gameplay, "/Level3/Tanker")["tag"] = "Tanker"; },
     {"checkpoint \"/Level3/Checkpoints/CP1\" on layer 2 waits for a collider tagged \"Player\"",
      "checkpoint \"/Level3/Checkpoints/CP2\" on layer 2 waits for a collider tagged \"Player\""}},
    {"WaterWithoutItsSensor",
     [](Scenes& s) { objectAt(s.gameplay, "/Level7/HarbourTruck/WaterSensor").erase("tag"); },
     {"failure zone \"/Level7/Harbour/WaterWest\" on layer 6 waits for a collider tagged \"failedinwater\"",
      "failure zone \"/Level7/Harbour/WaterEast\" on layer 6 waits for a collider tagged \"failedinwater\""}},
    {"GateMetByTheTrucksOwnScript",
     [](Scenes& s) { fields(s.gameplay, "/Level7/Gate/GateVolume", "BoxCollider")["layer"] = 2; },
     {"gate \"/Level7/Gate/GateVolume\" is met by ffr on \"/Level7/HarbourTruck\", which switches off what "
      "it meets"}},
    {"PerLevelListShorterThanTheLevelList",
     [](Scenes& s) { fields(s.gameplay, "/GameManager", "GameManager")["SKIPP_BTN"].erase(7); },
     {"'SKIPP_BTN' holds 7 entries but LEVELS holds 8",
      "menu.json has 8 level buttons but the gameplay controller of gameplay.json has entries for only 7"}},
    {"GarageTrucksInAnotherOrder",
     [](Scenes& s) {
         // The same three trucks, with the first two swapped. Nothing is missing or unwired, so
         // only the comparison with the gameplay scene's order can find this.
         fields(s.menu, "/MenuManager", "MenuManager")["ARMY_TRUCKS"] = {"/Garage/T2", "/Garage/T1",
                                                                         "/Garage/T3"};
     },
     {"the garage trucks of menu.json (T2, T1, T3) and the gameplay trucks of gameplay.json (T1, T2, T3) "
      "differ"}},
    {"LevelButtonStartsAnotherLevel",
     [](Scenes& s) {
         // The button keeps its name, "5", while its first click handler now passes 6; the check
         // has to compare the two.
         Json& button = componentOf(objectAt(s.menu, "/Canvas/LevelPanel/5"), "Button");
         button["fields"]["onClick"][0]["arg"] = 6;
     },
     {"level button \"/Canvas/LevelPanel/5\" does not start level 5"}},
    {"LevelButtonNotNamedByItsLevel",
     [](Scenes& s) { objectAt(s.menu, "/Canvas/LevelPanel/7")["name"] = "Seven"; },
     {"level button \"/Canvas/LevelPanel/Seven\": its name is not a level index"}},
    {"DrivingCameraBeforeTheLevels",
     [](Scenes& s) {
         // Moves the camera to the front of the root objects, since its place in that list is what
         // the check looks at. The expected text breaks off after "/Level", so it fits whichever
         // level the message names.
         Json& roots = s.gameplay["objects"];
         for (std::size_t i = 0; i < roots.size(); ++i) {
             if (roots[i]["name"] == "DriveCam") {
                 // Copied before the erase, which destroys the original entry.
                 Json camera = roots[i];
                 roots.erase(i);
                 roots.insert(roots.begin(), camera);
                 break;
             }
         }
     },
     {"DrivingCamera on \"/DriveCam\" has no target and comes before \"/Level"}},
};

INSTANTIATE_TEST_SUITE_P(CopyOfTheShippedScenes, SceneFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             // Names each case after its fault instead of a running number, so
                             // that a single one can be picked with a test filter.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace convoy::testing
