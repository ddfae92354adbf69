// Scene files: every field kind lands in its member, references reach the right
// objects and components, bad files fail whole with every problem named by file
// and JSON pointer, and convoy-check reports the same through its exit status.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/collider.hpp"
#include "engine/component_registry.hpp"
#include "engine/engine_components.hpp"
#include "engine/physics_world.hpp"
#include "engine/scene_build_list.hpp"
#include "engine/scene_checks.hpp"
#include "engine/scene_loader.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "support/temp_dir.hpp"

namespace convoy::engine {
namespace {

namespace fs = std::filesystem;
using convoy::testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The time step handed to `world.tick`, in seconds: one frame at 60 frames a second.
constexpr double kFrame = 1.0 / 60.0;

// ---------------------------------------------------------------------------
// Components the files are written against

class Target : public Component {
public:
    static constexpr std::string_view kTypeName = "Target";
    // The counters and lists below record each call, so a test can tell which component a command
    // reached and with what argument.
    int hits = 0;
    std::vector<std::string> said;
    std::vector<std::int32_t> counted;
    void hit() { ++hits; }
    void say(std::string word) { said.push_back(std::move(word)); }
    void count(std::int32_t n) { counted.push_back(n); }
    // Does nothing, because it exists to be registered as a private operation that scene files may
    // not name.
    void secret() {}
};

// Comes before a Target on an object, and shares one operation name with it.
class Decoy : public Component {
public:
    static constexpr std::string_view kTypeName = "Decoy";
    int hits = 0;
    void hit() { ++hits; }
};

// Has one member for each kind of value a scene file can give, so both the good and the bad files
// can exercise every kind through a single component type.
class Probe : public Component {
public:
    static constexpr std::string_view kTypeName = "Probe";
    bool flag = false;
    std::int32_t count = 0;
    float speed = 0.0f;
    std::string label;
    glm::vec3 offset{0.0f};
    Colour tint;
    std::vector<std::string> words;
    std::vector<std::int32_t> numbers;
    std::vector<float> weights;
    Ref<Object> buddy;
    Ref<Target> target;
    RefArray<Object> crowd;
    RefArray<Target> targets;
    std::vector<CommandBinding> onClick;

    // Counts calls to `awake`, which shows whether loading alone woke the component and whether a
    // failed scene change woke it again.
    int awakes = 0;
    void awake() override { ++awakes; }
};

// The names given here are the ones the scene texts must use; they differ from the C++ names for
// operations ("Hit" runs `hit`). The order of the fields matters too: the message for an unknown
// field lists them, and a bad case expects that list to begin with flag, count, speed.
void registerTestComponents(ComponentRegistry& registry) {
    registerEngineComponents(registry);
    registry.add<Target>("Target")
        .op("Hit", &Target::hit)
        .op("Say", &Target::say)
        .op("Count", &Target::count)
        .privateOp("Secret", &Target::secret);
    // Registers "Hit" a second time, on another type. A command naming "Hit" on an object that
    // holds both types must choose between them, and the tests expect the first component in the
    // object's list.
    registry.add<Decoy>("Decoy").op("Hit", &Decoy::hit);
    registry.add<Probe>("Probe")
        .field("flag", &Probe::flag)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("label", &Probe::label)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("words", &Probe::words)
        .field("numbers", &Probe::numbers)
        .field("weights", &Probe::weights)
        .field("buddy", &Probe::buddy)
        .field("target", &Probe::target)
        .field("crowd", &Probe::crowd)
        .field("targets", &Probe::targets)
        .field("onClick", &Probe::onClick);
}

// Gives each test a fresh directory and a fresh world. Tests write their scene as text, load it
// through the real file path and look at either the returned `SceneFile` or the errors thrown.
class SceneFileTest : public ::testing::Test {
protected:
    SceneFileTest() {
        world.log().setEchoToStderr(false);
        // Must happen before a load, since component types and their fields are looked up by name
        // in this world's registry.
        registerTestComponents(world.registry());
    }

    // The file name is part of every error text, so tests that compare messages depend on the
    // defaults: "scene.json" here and "bad.json" in `loadErrors`. The scene that comes back is not
    // yet part of `world`.
    SceneFile load(std::string_view text, const std::string& name = "scene.json") {
        return loadSceneFile(world, dir.write(name, text));
    }

    // The load's errors; fails the test when the load succeeds.
    std::vector<SceneError> loadErrors(std::string_view text, const std::string& name = "bad.json") {
        try {
            load(text, name);
        } catch (const SceneLoadError& e) {
            return e.errors();
        }
        // A non-fatal failure, because `FAIL` cannot be used in a function that returns a value.
        // The caller gets an empty list and has to check its size before indexing it.
        ADD_FAILURE() << "the load was expected to fail";
        return {};
    }

    // Declared before `world`, so it is destroyed after it and the files outlast the world that
    // was loaded from them.
    TempDir dir;
    World world;
};

// ---------------------------------------------------------------------------
// Bad files

// A scene with a Probe on /Rig whose fields are given, a /T with a Decoy then
// a Target, a /Plain with nothing, and two roots named Twin (only the first has
// a child).
std::string probeScene(std::string_view fields) {
    // `fields` is pasted in as raw JSON and has to be a complete object such as `{"count": 2.5}`.
    // Rig must stay the first object and Probe its first component, because `kField` spells out
    // that position.
    return std::string(R"({"objects": [
        {"name": "Rig", "components": [{"type": "Probe", "fields": )") +
           std::string(fields) + R"(}]},
        {"name": "T", "components": [{"type": "Decoy"}, {"type": "Target"}]},
        {"name": "Plain"},
        {"name": "Twin", "children": [{"name": "Kid"}]},
        {"name": "Twin"}]})";
}

// `body` is pasted between the list's brackets, so it may hold several commands separated by
// commas. The second of them is then reported under `onClick/1`.
std::string command(std::string_view body) {
    return probeScene(std::string(R"({"onClick": [)") + std::string(body) + "]}");
}

// Where the fields of `probeScene` sit in the file. It starts at the bare file name although real
// errors carry the full path, which works because the expected text is matched as a substring.
constexpr std::string_view kField = "bad.json:/objects/0/components/0/fields/";

struct BadCase {
    // Becomes part of the test's name, so it has to be unique in the table and made of letters and
    // digits.
    std::string name;
    std::string text;
    std::string expected;  ///< a substring of the one error the file must give
};

// Makes GoogleTest describe a case by its name instead of dumping the whole scene text.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts the common prefix in front of the rest: `field("flag: ...")` gives
// "bad.json:/objects/0/components/0/fields/flag: ...".
std::string field(std::string_view rest) {
    return std::string(kField) + std::string(rest);
}

// Each text breaks one rule and leaves the remainder valid, since the test demands exactly one
// error. Positions count from 1: in MalformedJson the third line is four spaces and `{"name":
// "A",}`, which puts the offending brace at column 18. Keys in a pointer are escaped as JSON
// Pointer requires, `~` as `~0` and `/` as `~1`, so the key `a/b~c` is reported at `a~1b~0c` while
// the message keeps its plain spelling. The table is built on the first call and lives until exit,
// so the returned reference stays valid.
const std::vector<BadCase>& badCases() {
    static const std::vector<BadCase> cases = {
        // The shape of the file
        {"MalformedJson", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         "bad.json: malformed JSON at line 3, column 18: syntax error while parsing object key"},
        {"EmptyFile", "", "bad.json: malformed JSON at line 1, column 1"},
        {"TrailingText", "{\"objects\": []}\n]", "bad.json: malformed JSON at line 2, column 1"},
        {"RepeatedTopLevelKey", R"({"objects": [], "name": "a", "name": "b"})",
         "bad.json:/name: the key 'name' is written twice"},
        {"TopLevelNotAnObject", "[1]",
         "bad.json: a scene file holds a JSON object with \"objects\", not an array of 1"},
        {"MissingObjects", R"({"name": "menu"})", "bad.json: a scene file needs \"objects\""},
        {"UnknownTopLevelKey", R"({"objects": [], "physiks": {}})",
         "bad.json:/physiks: unknown key 'physiks' (a scene has name, physics, objects)"},
        {"ObjectsNotAList", R"({"objects": {"name": "A"}})",
         "bad.json:/objects: \"objects\" must be a list of objects, not an object"},
        {"SceneNameNotAString", R"({"name": 3, "objects": []})",
         "bad.json:/name: the scene's name must be a string, not the integer 3"},
        {"PhysicsNotAnObject", R"({"physics": [], "objects": []})",
         "bad.json:/physics: \"physics\" must be an object"},
        {"IgnoreNotAList", R"({"physics": {"ignore": 3}, "objects": []})",
         "bad.json:/physics/ignore: \"ignore\" must be a list of layer pairs"},
        {"IgnoreEntryNotAPair", R"({"physics": {"ignore": [[1, 2], [1]]}, "objects": []})",
         "bad.json:/physics/ignore/1: expected a layer pair [a, b], got an array of 1"},
        {"IgnoreLayerTooHigh", R"({"physics": {"ignore": [[3, 32]]}, "objects": []})",
         "bad.json:/physics/ignore/0/1: expected a layer from 0 to 31, got the integer 32"},
        {"IgnoreLayerNegative", R"({"physics": {"ignore": [[-1, 2]]}, "objects": []})",
         "bad.json:/physics/ignore/0/0: expected a layer from 0 to 31, got the integer -1"},

        // Objects
        {"ObjectNotAnObject", R"({"objects": ["A"]})",
         "bad.json:/objects/0: expected an object with at least a \"name\", got the string \"A\""},
        {"MissingName", R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"tag": "Player"}]}]})",
         "bad.json:/objects/0/children/1: an object needs a \"name\""},
        {"NameNotAString", R"({"objects": [{"name": 7}]})",
         "bad.json:/objects/0/name: an object's name must be a string, not the integer 7"},
        {"EmptyName", R"({"objects": [{"name": ""}]})",
         "bad.json:/objects/0/name: an object's name must not be empty"},
        {"NameWithASlash", R"({"objects": [{"name": "A/B"}]})",
         "bad.json:/objects/0/name: the name \"A/B\" holds a '/'"},
        {"UnknownObjectKey", R"({"objects": [{"name": "A", "childs": []}]})",
         "bad.json:/objects/0/childs: unknown key 'childs' (an object has name, tag, active, "
         "keepAcrossLoads, "
         "transform, components, children)"},
        {"RepeatedObjectKey", R"({"objects": [{"name": "A", "tag": "x", "tag": "y"}]})",
         "bad.json:/objects/0/tag: the key 'tag' is written twice"},
        {"TagNotAString", R"({"objects": [{"name": "A", "tag": 1}]})",
         "bad.json:/objects/0/tag: a tag must be a string, not the integer 1"},
        {"ActiveNotABoolean", R"({"objects": [{"name": "A", "active": "yes"}]})",
         "bad.json:/objects/0/active: \"active\" must be true or false, not the string \"yes\""},
        {"KeepNotABoolean", R"({"objects": [{"name": "A", "keepAcrossLoads": 1}]})",
         "bad.json:/objects/0/keepAcrossLoads: \"keepAcrossLoads\" must be true or false, not the integer 1"},
        {"ChildrenNotAList", R"({"objects": [{"name": "A", "children": {}}]})",
         "bad.json:/objects/0/children: \"children\" must be a list, not an object"},
        {"ComponentsNotAList", R"({"objects": [{"name": "A", "components": "Probe"}]})",
         "bad.json:/objects/0/components: \"components\" must be a list, not the string \"Probe\""},
        {"TransformNotAnObject", R"({"objects": [{"name": "A", "transform": [0, 0, 0]}]})",
         "bad.json:/objects/0/transform: a transform must be an object, not an array of 3"},
        {"TransformVectorWithAString",
         R"({"objects": [{"name": "A", "transform": {"position": [1, "2", 3]}}]})",
         "bad.json:/objects/0/transform/position: expected a vector [x, y, z], got an array of 3"},
        {"TransformShortVector", R"({"objects": [{"name": "A", "transform": {"scale": [1, 1]}}]})",
         "bad.json:/objects/0/transform/scale: expected a vector [x, y, z], got an array of 2"},
        {"TransformUnknownKey", R"({"objects": [{"name": "A", "transform": {"rotate": [0, 0, 0]}}]})",
         "bad.json:/objects/0/transform/rotate: unknown key 'rotate' (a transform has position, rotation, "
         "scale)"},

        // Components
        {"ComponentNotAnObject", R"({"objects": [{"name": "A", "components": ["Probe"]}]})",
         "bad.json:/objects/0/components/0: expected a component {\"type\", \"fields\"}, got the string "
         "\"Probe\""},
        {"ComponentWithoutType", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
         "bad.json:/objects/0/components/0: a component needs a \"type\""},
        {"ComponentTypeNotAString", R"({"objects": [{"name": "A", "components": [{"type": 4}]}]})",
         "bad.json:/objects/0/components/0/type: a component's type must be a string, not the integer 4"},
        {"ComponentUnknownKey",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "feilds": {}}]}]})",
         "bad.json:/objects/0/components/0/feilds: unknown key 'feilds' (a component has type, fields)"},
        {"UnknownComponentType",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Target"}, {"type": "Probee"}]}]}]})",
         "bad.json:/objects/0/children/0/components/1/type: unknown component type 'Probee'"},
        {"FieldsNotAnObject",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": []}]}]})",
         "bad.json:/objects/0/components/0/fields: \"fields\" must be an object, not an array of 0"},
        {"UnknownField", probeScene(R"({"spede": 1})"),
         field("spede: component type 'Probe' has no field 'spede' (its fields: flag, count, speed,")},
        {"UnknownFieldOfATypeWithoutFields",
         R"({"objects": [{"name": "A", "components": [{"type": "Target", "fields": {"hits": 1}}]}]})",
         "bad.json:/objects/0/components/0/fields/hits: component type 'Target' has no field 'hits' (it has "
         "no "
         "fields)"},
        {"RepeatedField", probeScene(R"({"count": 1, "flag": true, "count": 2})"),
         field("count: the key 'count' is written twice")},
        {"UnknownFieldNeedingEscapes", probeScene(R"({"a/b~c": 1})"),
         field("a~1b~0c: component type 'Probe' has no field 'a/b~c'")},

        // Wrong value kinds, one per field kind
        {"BoolGivenAnInteger", probeScene(R"({"flag": 1})"),
         field("flag: field 'flag' of Probe expects a boolean, got the integer 1")},
        {"IntGivenAFraction", probeScene(R"({"count": 2.5})"),
         field("count: field 'count' of Probe expects an integer, got the number 2.5")},
        {"IntOutOfRange", probeScene(R"({"count": 4294967296})"),
         field("count: field 'count' of Probe expects a 32-bit integer, got the integer 4294967296")},
        {"FloatGivenAString", probeScene(R"({"speed": "fast"})"),
         field("speed: field 'speed' of Probe expects a number, got the string \"fast\"")},
        {"StringGivenABoolean", probeScene(R"({"label": false})"),
         field("label: field 'label' of Probe expects a string, got false")},
        {"Vec3GivenTwoNumbers", probeScene(R"({"offset": [1, 2]})"),
         field("offset: field 'offset' of Probe expects a vector [x, y, z], got an array of 2")},
        {"ColourGivenThreeNumbers", probeScene(R"({"tint": [1, 1, 1]})"),
         field("tint: field 'tint' of Probe expects a colour [r, g, b, a], got an array of 3")},
        {"StringListWithANumber", probeScene(R"({"words": ["a", 2]})"),
         field(
             "words/1: field 'words' of Probe expects a list of strings: a string here, got the integer 2")},
        {"IntListWithAFraction", probeScene(R"({"numbers": [1, 1.5]})"),
         field("numbers/1: field 'numbers' of Probe expects a list of integers: an integer here, got the "
               "number 1.5")},
        {"FloatListGivenAString", probeScene(R"({"weights": "x"})"),
         field("weights: field 'weights' of Probe expects a list of numbers, got the string \"x\"")},
        {"ObjectRefGivenANumber", probeScene(R"({"buddy": 5})"),
         field("buddy: field 'buddy' of Probe expects an object path or null, got the integer 5")},
        {"ComponentRefGivenAList", probeScene(R"({"target": ["/T"]})"),
         field("target: field 'target' of Probe expects an object path or null, got an array of 1")},
        {"ObjectRefListGivenAPath", probeScene(R"({"crowd": "/T"})"),
         field("crowd: field 'crowd' of Probe expects a list of object paths, got the string \"/T\"")},
        {"ObjectRefListWithANumber", probeScene(R"({"crowd": ["/T", 3]})"),
         field("crowd/1: field 'crowd' of Probe expects an object path or null, got the integer 3")},
        {"CommandsGivenAnObject", probeScene(R"({"onClick": {}})"),
         field("onClick: field 'onClick' of Probe expects a list of commands, got an object")},

        // Paths
        {"PathToAMissingChild", probeScene(R"({"buddy": "/Rig/Missing"})"),
         field("buddy: no object at \"/Rig/Missing\": '/Rig' has no child named 'Missing'")},
        {"PathThroughAMissingRoot", probeScene(R"({"buddy": "/Nowhere/Deep"})"),
         field("buddy: no object at \"/Nowhere/Deep\": the scene root has no child named 'Nowhere'")},
        {"PathWithoutLeadingSlash", probeScene(R"({"buddy": "Rig"})"),
         field("buddy: \"Rig\" is not an object path")},
        {"PathWithTrailingSlash", probeScene(R"({"buddy": "/Rig/"})"),
         field("buddy: \"/Rig/\" is not an object path")},
        {"PathToADuplicateName", probeScene(R"({"buddy": "/Twin"})"),
         field("buddy: the path \"/Twin\" is ambiguous: the scene root has 2 children named 'Twin'")},
        {"PathThroughADuplicateName", probeScene(R"({"crowd": ["/T", "/Twin/Kid"]})"),
         field("crowd/1: the path \"/Twin/Kid\" is ambiguous: the scene root has 2 children named 'Twin'")},
        {"ComponentRefToAnObjectWithoutOne", probeScene(R"({"target": "/Plain"})"),
         field("target: field 'target' of Probe wants a Target but \"/Plain\" has none")},
        {"ComponentRefListEntryWithoutOne", probeScene(R"({"targets": ["/T", "/Plain"]})"),
         field("targets/1: field 'targets' of Probe wants a Target but \"/Plain\" has none")},

        // Commands
        {"CommandNotAnObject", command(R"("/T")"),
         field("onClick/0: a command is {\"target\": PATH, \"op\": NAME, \"arg\": VALUE}, not the string "
               "\"/T\"")},
        {"CommandWithoutTarget", command(R"({"op": "Hit"})"),
         field("onClick/0: a command needs a \"target\"")},
        {"CommandWithoutOp", command(R"({"target": "/T"})"), field("onClick/0: a command needs an \"op\"")},
        {"CommandUnknownKey", command(R"({"target": "/T", "op": "Hit", "args": 1})"),
         field("onClick/0/args: unknown key 'args' (a command has target, op, arg)")},
        {"CommandRepeatedKey", command(R"({"target": "/T", "op": "Hit", "op": "Say"})"),
         field("onClick/0/op: the key 'op' is written twice")},
        {"CommandToAMissingObject", command(R"({"target": "/Gone", "op": "Hit"})"),
         field("onClick/0/target: no object at \"/Gone\"")},
        {"CommandOpNobodyHas", command(R"({"target": "/T", "op": "Hit"}, {"target": "/T", "op": "Jump"})"),
         field("onClick/1/op: no component on \"/T\" has an operation 'Jump'")},
        {"CommandToAPrivateOp", command(R"({"target": "/T", "op": "Secret"})"),
         field("onClick/0/op: operation 'Secret' on \"/T\" is private")},
        // Hit goes to the Decoy, the first component on /T that has it.
        {"CommandArgumentToAnOpWithout", command(R"({"target": "/T", "op": "Hit", "arg": "now"})"),
         field("onClick/0/arg: Decoy.Hit takes no argument, got the string \"now\"")},
        {"CommandNumberToAStringOp", command(R"({"target": "/T", "op": "Say", "arg": 3})"),
         field("onClick/0/arg: Target.Say takes a string argument, got the integer 3")},
        {"CommandMissingStringArgument", command(R"({"target": "/T", "op": "Say"})"),
         field("onClick/0: Target.Say takes a string argument, got none")},
        {"CommandStringToAnIntegerOp", command(R"({"target": "/T", "op": "Count", "arg": "3"})"),
         field("onClick/0/arg: Target.Count takes an integer argument, got the string \"3\"")},
    };
    return cases;
}

// Combines the world and directory of `SceneFileTest` with one `BadCase` per test, so no case sees
// files or state left by another.
class BadSceneFile : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFile, FailsWithOneErrorNamingFilePointerAndProblem) {
    const BadCase& c = GetParam();
    const std::vector<SceneError> errors = loadErrors(c.text);
    // Stops the test here if the count is wrong, because `errors[0]` is read below. The lambda
    // runs only on failure and prints each error's full text.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString([&] {
        std::vector<std::string> lines;
        for (const auto& e : errors) lines.push_back(e.text());
        return lines;
    }());
    // A substring match, because the text begins with the path of the temporary directory, which
    // differs between runs. The full path is checked separately on the next line.
    EXPECT_THAT(errors[0].text(), HasSubstr(c.expected));
    EXPECT_EQ(errors[0].file, (dir.path() / "bad.json").string());
}

// Uses the case's own name as the suffix, so a single case can be picked with a test filter, for
// example one ending in `/EmptyFile`.
INSTANTIATE_TEST_SUITE_P(Cases, BadSceneFile, ::testing::ValuesIn(badCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) { return info.param.name; });

TEST_F(SceneFileTest, EveryProblemOfAFileIsReportedOneALine) {
    // Holds five independent mistakes: an unknown type, a string for a number, a path to an object
    // that does not exist, a fraction for an integer and an object without a name. The bad path is
    // written between two bad values on purpose, to show that the order of reports is not simply
    // the order in the file.
    const std::string text = R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"},
            {"type": "Probe", "fields": {"speed": "x", "buddy": "/B", "count": 1.5}}]},
        {"tag": "Player"}]})";
    try {
        load(text, "many.json");
        FAIL() << "the load was expected to fail";
    } catch (const SceneLoadError& e) {
        const std::string file = (dir.path() / "many.json").string();
        // Values and structure first, in file order, then the references that could not be wired.
        ASSERT_EQ(e.errors().size(), 5u) << e.what();
        EXPECT_EQ(e.errors()[0].pointer, "/objects/0/components/0/type");
        EXPECT_EQ(e.errors()[1].pointer, "/objects/0/components/1/fields/speed");
        EXPECT_EQ(e.errors()[2].pointer, "/objects/0/components/1/fields/count");
        // A missing name has no place of its own in the file, so the pointer names the object that
        // lacks it.
        EXPECT_EQ(e.errors()[3].pointer, "/objects/1");
        // `buddy` stands before `count` in the text but comes last here. A path can be judged only
        // when the objects have been built, so it is reported after the mistakes in values and
        // structure.
        EXPECT_EQ(e.errors()[4].pointer, "/objects/0/components/1/fields/buddy");
        std::string expected;
        for (const auto& error : e.errors()) {
            // Pins the layout of one error, "file:pointer: problem", and then that `what()` is
            // those texts joined by single newlines, with none at the end.
            EXPECT_EQ(error.text(), file + ":" + error.pointer + ": " + error.problem);
            expected += (expected.empty() ? "" : "\n") + error.text();
        }
        EXPECT_EQ(std::string(e.what()), expected);
    }
}

// Objects nested `depth` levels deep, and a field value nested as deep.
std::string nestedScene(int depth, int fieldDepth = 0) {
    std::string text = R"({"objects": [)";
    // Opens every level first and closes them all afterwards, without recursion, so building a
    // text 200000 levels deep needs no deep stack here. A depth of 2 gives an N whose only child
    // is another N with an empty list of children.
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    // Adds a second root, F, whose `words` value is made of nested empty lists: a `fieldDepth` of
    // 2 gives `[[]]`. With the default of 0 the root is left out altogether.
    if (fieldDepth > 0) {
        text += R"(, {"name": "F", "components": [{"type": "Probe", "fields": {"words": )";
        text += std::string(static_cast<std::size_t>(fieldDepth), '[') +
                std::string(static_cast<std::size_t>(fieldDepth), ']');
        text += "}}]}";
    }
    return text + "]}";
}

TEST_F(SceneFileTest, NestingHasALimitAndDeeperFilesFailWithoutExhaustingTheStack) {
    // The limit is inclusive: a file of exactly `kMaxSceneDepth` levels loads.
    const SceneFile deepest = load(nestedScene(kMaxSceneDepth));
    int levels = 0;
    // Follows the first child down from the root, counting the root as level 1, to show that no
    // level was dropped without an error.
    for (const Object* o = deepest.roots.at(0).get(); o;
         o = o->children().empty() ? nullptr : o->children()[0].get())
        ++levels;
    EXPECT_EQ(levels, kMaxSceneDepth);

    // One level too many is the boundary, and the two large depths would be a danger to a reader
    // that recursed as far as the text goes. All three must give the same single error at the same
    // place.
    for (const int depth : {kMaxSceneDepth + 1, 12000, 200000}) {
        SCOPED_TRACE(depth);
        const auto errors = loadErrors(nestedScene(depth));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].problem.find("deeper than 100 levels"), std::string::npos) << errors[0].problem;
        // The first object that is too deep. The root is level 1, so level `kMaxSceneDepth + 1` is
        // reached by `kMaxSceneDepth` steps: with a limit of 100, "/objects/0" is followed by
        // "/children/0" a hundred times.
        std::string pointer = "/objects/0";
        for (int i = 1; i < kMaxSceneDepth + 1; ++i) pointer += "/children/0";
        EXPECT_EQ(errors[0].pointer, pointer);
    }
    // A value nested far deeper than any field takes is only a wrong value.
    const auto errors = loadErrors(nestedScene(1, 200000));
    ASSERT_EQ(errors.size(), 1u);
    // The outermost list is accepted as the value of `words`; its first entry is a list instead of
    // a string, so the error sits at index 0. The levels inside that entry add no errors of their
    // own. F is at index 1 because the N root comes first.
    EXPECT_EQ(errors[0].pointer, "/objects/1/components/0/fields/words/0");
}

// The loader keeps the parsed text of the files it read last: what it builds must follow the
// file's text, never its name or a load before it, and a text that failed fails each time.
TEST_F(SceneFileTest, AFileReadAgainIsBuiltFromWhatItHoldsNow) {
    const auto scene = [](int count, const char* label) {
        return fmt::format(R"({{"objects": [{{"name": "A", "components": [{{"type": "Probe",
                           "fields": {{"count": {}, "label": "{}"}}}}]}}]}})",
                           count, label);
    };
    const auto probeOf = [](const SceneFile& file) { return file.roots.at(0)->getComponent<Probe>(); };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const SceneFile first = load(scene(1, "one"), "same.json");
        const SceneFile again = load(scene(1, "one"), "same.json");
        const SceneFile edited = load(scene(2, "two"), "same.json");
        // Three other texts in between push the first out of what is kept.
        for (int other = 10; other < 13; ++other) load(scene(other, "other"), "other.json");
        const SceneFile back = load(scene(1, "one"), "same.json");
        ASSERT_NE(probeOf(first), nullptr);
        EXPECT_EQ(probeOf(first)->label, "one");
        ASSERT_NE(probeOf(again), nullptr);
        EXPECT_NE(probeOf(again), probeOf(first));  // a scene of its own each time
        EXPECT_EQ(probeOf(again)->count, 1);
        ASSERT_NE(probeOf(edited), nullptr);
        EXPECT_EQ(probeOf(edited)->count, 2);
        EXPECT_EQ(probeOf(edited)->label, "two");
        ASSERT_NE(probeOf(back), nullptr);
        EXPECT_EQ(probeOf(back)->label, "one");
    }
    const std::string broken = "{\"objects\": [{\"name\": \"A\",}]}";
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const auto errors = loadErrors(broken);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0].problem, HasSubstr("malformed JSON"));
    }
}

TEST_F(SceneFileTest, AFileThatCannotBeReadSaysWhy) {
    const fs::path missing = dir.path() / "missing.json";
    try {
        loadSceneFile(world, missing);
        FAIL() << "the load was expected to fail";
    } catch (const SceneLoadError& e) {
        // There is no JSON position to name when nothing could be read, so the pointer and its
        // colon are absent. The reason at the end is the system's own text for a missing file.
        EXPECT_EQ(std::string(e.what()),
                  missing.string() + ": cannot open the file: No such file or directory");
    }
}

// ---------------------------------------------------------------------------
// Good files

TEST_F(SceneFileTest, EveryFieldKindLandsInItsMember) {
    // The raw string passes the backslash escapes through untouched, so it is the JSON reader that
    // decodes them. 2147483647 is the largest value a 32-bit field can take, and `speed` is
    // written without a decimal point to show that a float field accepts an integer. References
    // and commands are covered with `kWiredScene` further down.
    SceneFile scene = load(R"({"name": "yard", "physics": {"ignore": [[8, 9], [3, 3]]}, "objects": [
        {"name": "Rig", "components": [{"type": "Probe", "fields": {
            "flag": true, "count": -7, "speed": 3, "label": "say \"go\"\n\u00e9\ud83d\ude9a", "offset": [1.5, -2, 0.25],
            "tint": [0.1, 0.2, 0.3, 0.4], "words": ["a", "b"], "numbers": [1, -2, 2147483647],
            "weights": [0.5, 2]}}]}]})");

    EXPECT_EQ(scene.name, "yard");
    // Pairs are kept as written and in file order. A layer may be paired with itself, as 3 is
    // here.
    EXPECT_THAT(scene.ignoredLayerPairs, ElementsAre(std::pair(8, 9), std::pair(3, 3)));
    ASSERT_EQ(scene.roots.size(), 1u);
    const Probe* p = scene.roots[0]->getComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->count, -7);
    EXPECT_EQ(p->speed, 3.0f);
    EXPECT_EQ(p->label, "say \"go\"\n\u00e9\U0001F69A");
    // Exact comparison is sound here because 1.5, -2 and 0.25 have exact binary forms.
    EXPECT_EQ(p->offset, glm::vec3(1.5f, -2.0f, 0.25f));
    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    EXPECT_EQ(p->tint, (Colour{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_THAT(p->words, ElementsAre("a", "b"));
    EXPECT_THAT(p->numbers, ElementsAre(1, -2, 2147483647));
    EXPECT_THAT(p->weights, ElementsAre(0.5f, 2.0f));
}

TEST_F(SceneFileTest, ObjectsKeepTheirNameTagFlagsAndPose) {
    // Truck sets every optional object key, and Plain sets none so that its values show the
    // defaults. Truck is marked to be kept but is already a root, so it stays where it is in the
    // list.
    SceneFile scene = load(R"({"objects": [
        {"name": "Truck", "tag": "Player", "keepAcrossLoads": true,
         "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 1, 0.5]},
         "children": [{"name": "Cab", "active": false}, {"name": "Bed"}]},
        {"name": "Plain"}]})");

    ASSERT_EQ(scene.roots.size(), 2u);
    const Object& truck = *scene.roots[0];
    EXPECT_EQ(truck.name(), "Truck");
    EXPECT_EQ(truck.tag(), "Player");
    EXPECT_TRUE(truck.keptAcrossLoads());
    EXPECT_EQ(truck.transform().localPosition, glm::vec3(1, 2, 3));
    EXPECT_EQ(truck.transform().localScale, glm::vec3(2, 1, 0.5f));
    // A quarter turn about the vertical axis points the nose (+z) along +x.
    const glm::vec3 nose = truck.transform().forward();
    EXPECT_NEAR(nose.x, 1.0f, 1e-5f);
    EXPECT_NEAR(nose.z, 0.0f, 1e-5f);
    ASSERT_EQ(truck.children().size(), 2u);
    EXPECT_EQ(truck.children()[0]->name(), "Cab");
    // An inactive object is still built and still holds its place among the children; `active`
    // sets the object's own flag.
    EXPECT_FALSE(truck.children()[0]->activeSelf());
    EXPECT_TRUE(truck.children()[1]->activeSelf());
    EXPECT_EQ(truck.children()[0]->parent(), &truck);

    const Object& plain = *scene.roots[1];
    // From here on the defaults are checked: an object that gives only a name is "Untagged",
    // active, not kept across loads and has a scale of 1.
    EXPECT_EQ(plain.tag(), "Untagged");
    EXPECT_TRUE(plain.activeSelf());
    EXPECT_FALSE(plain.keptAcrossLoads());
    EXPECT_EQ(plain.transform().localScale, glm::vec3(1));
}

TEST_F(SceneFileTest, RotationsFollowTheTransformsEulerConvention) {
    SceneFile scene = load(R"({"objects": [{"name": "A", "transform": {"rotation": [30, 45, 60]}}]})");
    // Built directly instead of from a file, so the expected rotation comes from the transform's
    // own method. No order of axes is written into the test, and the loader is held to whatever
    // that method does.
    Object reference(world, "reference");
    reference.transform().rotateLocalEuler({30, 45, 60});
    const glm::quat got = scene.roots[0]->transform().localRotation;
    const glm::quat want = reference.transform().localRotation;
    // A quaternion and its negative stand for the same rotation, and their dot product is then -1.
    // Taking the absolute value accepts either sign.
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-6f);
}

// Rig comes first and points at objects that appear after it, so its references can be wired only
// after the whole tree exists. Late carries a Decoy before its Target, which separates picking by
// type from picking the first component with an operation. The two Twins show that duplicate names
// are allowed as long as no path goes through them.
constexpr std::string_view kWiredScene = R"({"objects": [
    {"name": "Rig", "components": [{"type": "Probe", "fields": {
        "buddy": "/Yard/Late", "target": "/Yard/Late",
        "crowd": ["/Rig/Kid", null, "/Yard"], "targets": ["/Yard/Late", null],
        "onClick": [{"target": "/Yard/Late", "op": "Hit"},
                    {"target": "/Yard/Late", "op": "Say", "arg": "GO"},
                    {"target": "/Yard/Late", "op": "Count", "arg": 3}]}}],
     "children": [{"name": "Kid"}]},
    {"name": "Yard", "children": [
        {"name": "Late", "components": [{"type": "Decoy"}, {"type": "Target"}]}]},
    {"name": "Twin"}, {"name": "Twin"}]})";

TEST_F(SceneFileTest, ReferencesReachObjectsWrittenLaterInTheFile) {
    SceneFile scene = load(kWiredScene);
    const Probe& p = *scene.roots[0]->getComponent<Probe>();
    Object* late = scene.find("/Yard/Late");
    ASSERT_NE(late, nullptr);
    const Target* target = late->getComponent<Target>();
    const Decoy* decoy = late->getComponent<Decoy>();

    // Addresses are compared, not contents: the reference has to lead to the very object the scene
    // owns.
    EXPECT_EQ(&p.buddy.get(), late);
    EXPECT_EQ(&p.target.get(), target) << "the component of the field's kind, not the first one";
    ASSERT_EQ(p.crowd.size(), 3u);
    EXPECT_EQ(&p.crowd[0].get(), scene.find("/Rig/Kid"));
    EXPECT_FALSE(p.crowd[1].wired()) << "a null entry keeps its place, unwired";
    // The null between the two paths takes up index 1, so "/Yard" stays at index 2. Code that
    // relies on positions in the list can trust them.
    EXPECT_EQ(&p.crowd[2].get(), scene.find("/Yard"));
    ASSERT_EQ(p.targets.size(), 2u);
    EXPECT_EQ(&p.targets[0].get(), target);
    EXPECT_FALSE(p.targets[1].wired());

    ASSERT_EQ(p.onClick.size(), 3u);
    // "Hit" exists on both components of Late and goes to the Decoy. "Say" and "Count" go to the
    // Target, since the Decoy does not have them.
    EXPECT_EQ(p.onClick[0].target.identity(), decoy) << "the first component that has the operation";
    EXPECT_EQ(p.onClick[0].operation, "Hit");
    // A command written without "arg" holds the empty alternative, not an empty string or a zero.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(p.onClick[0].argument));
    EXPECT_EQ(p.onClick[1].target.identity(), target);
    EXPECT_EQ(p.onClick[1].argument, CommandArg(std::string("GO")));
    // The argument is stored with the type the operation takes. Comparing whole variants checks
    // the alternative as well as the value.
    EXPECT_EQ(p.onClick[2].argument, CommandArg(std::int32_t{3}));
}

TEST_F(SceneFileTest, NullLeavesAReferenceUnwiredAndItsFaultNamesTheField) {
    SceneFile scene = load(R"({"objects": [{"name": "Rig", "components": [
        {"type": "Probe", "fields": {"buddy": null, "target": null}}]}]})");
    const Probe& p = *scene.roots[0]->getComponent<Probe>();
    EXPECT_FALSE(p.buddy.wired());
    EXPECT_FALSE(p.target.wired());
    try {
        // The reference was never given a target, yet the fault can name the object, component and
        // field. The load must therefore record the site of a reference even when its value is
        // null.
        p.buddy.get();
        FAIL() << "an unwired reference must fault";
    } catch (const SceneFault& fault) {
        EXPECT_EQ(fault.object(), "/Rig");
        EXPECT_EQ(fault.component(), "Probe");
        EXPECT_EQ(fault.field(), "buddy");
    }
}

TEST_F(SceneFileTest, ALoadedSceneStaysDetachedAndAsleepUntilAdopted) {
    SceneFile scene = load(kWiredScene);
    // Loading must have no effect on the world, since a file may still be rejected after some of
    // its objects have been built.
    EXPECT_TRUE(world.roots().empty());
    // Taken before the roots are moved and used after it. It stays valid because the list holds
    // pointers to the objects, so moving the list does not move the objects themselves.
    Probe& p = *scene.roots[0]->getComponent<Probe>();
    EXPECT_EQ(p.awakes, 0);

    // Hands ownership to the world. `scene.roots` must not be used afterwards, and this is the
    // step that calls `awake`, once for the Probe.
    world.adoptAll(std::move(scene.roots));
    EXPECT_EQ(world.roots().size(), 4u);
    EXPECT_EQ(p.awakes, 1);
    EXPECT_EQ(world.find("/Yard/Late"), &p.buddy.get());
}

TEST_F(SceneFileTest, ButtonCommandsCallTheirTargetsAndFaultOnceTheyAreGone) {
    // Panel comes before Yard, so the button's commands also point forward in the file.
    SceneFile scene = load(R"({"objects": [
        {"name": "Panel", "children": [{"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [
            {"target": "/Yard", "op": "Hit"}, {"target": "/Yard", "op": "Say", "arg": "GO"}]}}]}]},
        {"name": "Yard", "components": [{"type": "Decoy"}, {"type": "Target"}]}]})");
    world.adoptAll(std::move(scene.roots));
    LogCapture capture(world.log());
    Object* yard = world.find("/Yard");
    Button& button = *world.find("/Panel/Go")->getComponent<Button>();

    ASSERT_TRUE(button.press());
    // One press runs both commands: "Hit" stops at the Decoy and leaves the Target's count at 0,
    // while "Say" passes over the Decoy and reaches the Target.
    EXPECT_EQ(yard->getComponent<Decoy>()->hits, 1);
    EXPECT_EQ(yard->getComponent<Target>()->hits, 0);
    EXPECT_THAT(yard->getComponent<Target>()->said, ElementsAre("GO"));

    // The button keeps its commands although their target goes away. `yard` must not be used after
    // this point, so what follows looks at the log alone.
    yard->destroy();
    world.tick(kFrame);
    button.press();
    // Two lines for one press, because each of the two commands reports its own fault. The first
    // fault does not keep the second command from being tried, and neither escapes from `press`.
    EXPECT_EQ(capture.count("scene fault: Button on /Panel/Go: field 'onClick' refers to a destroyed object"),
              2u);
}

TEST_F(SceneFileTest, AKeptChildMovesToTheRootOnceTheSceneIsBuilt) {
    SceneFile scene = load(R"({"objects": [
        {"name": "Boot", "transform": {"position": [10, 0, 0]},
         "components": [{"type": "Probe", "fields": {"buddy": "/Boot/Ads"}}],
         "children": [{"name": "Ads", "keepAcrossLoads": true, "transform": {"position": [1, 0, 2]},
                       "children": [{"name": "Banner"}]}]}]})");
    // The file has one root and the result has two: Ads was lifted out of Boot and stands after
    // the roots the file wrote.
    ASSERT_EQ(scene.roots.size(), 2u);
    Object& ads = *scene.roots[1];
    EXPECT_EQ(ads.name(), "Ads");
    EXPECT_EQ(ads.parent(), nullptr);
    EXPECT_TRUE(ads.keptAcrossLoads());
    // The world position survives the move: 10 from Boot plus 1 of its own gives x = 11. Keeping
    // the local value instead would make the object jump to x = 1.
    EXPECT_EQ(ads.transform().position(), glm::vec3(11, 0, 2));
    EXPECT_TRUE(scene.roots[0]->children().empty());
    // The path was written as "/Boot/Ads", where the object no longer is. Paths have to be
    // resolved before the move; afterwards the reference follows the object, and a lookup by path
    // needs the new place, as the last check does.
    EXPECT_EQ(&scene.roots[0]->getComponent<Probe>()->buddy.get(), &ads);
    EXPECT_EQ(scene.find("/Ads/Banner"), ads.children()[0].get());
}

TEST_F(SceneFileTest, PointersRecordWhereEachPartWasWritten) {
    SceneFile scene = load(kWiredScene);
    Object* late = scene.find("/Yard/Late");
    EXPECT_EQ(scene.pointerOf(late), "/objects/1/children/0");
    // Components are recorded as well as objects. The Target is at index 1 because the Decoy is
    // written before it.
    EXPECT_EQ(scene.pointerOf(late->getComponent<Target>()), "/objects/1/children/0/components/1");
    // An address that did not come from the file gives an empty pointer instead of an error.
    EXPECT_EQ(scene.pointerOf(&world), "");
}

// ---------------------------------------------------------------------------
// Build lists, the file builder and the scene manager

TEST(BuildList, TheGamesListNamesItsThreeScenesInBuildOrder) {
    // Reads the list the game really uses, from the source tree, so a change to its scenes or
    // their order has to be made here too.
    const fs::path list = fs::path(CONVOY_SOURCE_DIR) / "assets/scenes/build.json";
    const std::vector<SceneInfo> scenes = loadBuildList(list);
    ASSERT_EQ(scenes.size(), 3u);
    const std::array<std::string, 3> names = {"startup", "menu", "gameplay"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(scenes[i].name, names[i]);
        // A file named in the list is looked up beside the list, not in the working directory:
        // "menu" must lead to assets/scenes/menu.json.
        EXPECT_EQ(fs::path(scenes[i].path), list.parent_path() / (names[i] + ".json"));
    }
}

TEST(BuildList, BadListsNameTheirProblem) {
    const struct {
        std::string_view text;
        std::string_view expected;
    } cases[] = {
        {"[]", "list.json: a build list is {\"scenes\""},
        {R"({"scenes": [{"name": "a"}]})", "list.json:/scenes/0: a scene entry needs a \"file\""},
        {R"({"scenes": [{"name": "a", "file": 3}]})",
         "list.json:/scenes/0/file: a scene entry needs a \"file\""},
        {R"({"scenes": [{"name": "a", "file": "a.json"}, {"name": "a", "file": "b.json"}]})",
         "list.json:/scenes/1/name: the scene name 'a' is already used by build index 0"},
        {R"({"scenes": [], "extra": 1})", "list.json:/extra: unknown key 'extra'"},
        {R"({"scenes": [{"name": "a", "file": "a.json", "index": 0}]})",
         "list.json:/scenes/0/index: unknown key 'index'"},
        {"{\"scenes\": [\n", "list.json: malformed JSON at line 2, column 1"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case overwrites the same list.json, so the expected texts can all start with one
        // name.
        const fs::path list = dir.write("list.json", c.text);
        try {
            loadBuildList(list);
            // Records a failure without leaving the loop, so the remaining cases are still tried.
            ADD_FAILURE() << "the list was expected to fail";
        } catch (const SceneLoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.expected));
        }
    }
}

class FileScenesTest : public SceneFileTest {
protected:
    // Writes files for scenes 0 and 2 and deliberately none for scene 1, "second". Tests either
    // write second.json themselves or rely on its being absent.
    FileScenesTest() : capture(world.log()) {
        dir.write("build.json", R"({"scenes": [{"name": "first", "file": "first.json"},
                                             {"name": "second", "file": "second.json"},
                                             {"name": "third", "file": "third.json"}]})");
        dir.write("first.json", R"({"name": "first", "physics": {"ignore": [[8, 9]]},
            "objects": [{"name": "Keep", "components": [{"type": "Probe"}]}]})");
        // Has neither a name nor a physics part. It still loads as "third", so a file does not
        // have to repeat the name the build list gives it.
        dir.write("third.json", R"({"objects": [{"name": "Open"}]})");
        world.scenes().setBuildList(loadBuildList(dir.path() / "build.json"));
        // Files are read when a scene is loaded, not here, which is what lets a test write
        // second.json after this constructor has run.
        world.scenes().setBuilder(makeFileSceneBuilder());
    }

    // True when some captured line contains the text. Substrings are used because the messages
    // carry the path of the temporary directory.
    bool logged(std::string_view text) const {
        return std::any_of(capture.lines().begin(), capture.lines().end(),
                           [&](const LogCapture::Line& l) { return l.text.find(text) != std::string::npos; });
    }

    // Belongs to the derived fixture, so it is destroyed before the world whose log it watches.
    LogCapture capture;
};

TEST_F(FileScenesTest, EachLoadGivesTheWorldItsScenesLayerMatrix) {
    ASSERT_TRUE(world.scenes().loadNow(0));
    PhysicsWorld& physics = world.physics();
    // The file gives the pair once, as [8, 9], and it has to hold in both directions. The checks
    // after it show that nothing else changed: layer 8 still meets itself and 9 still meets 10.
    EXPECT_FALSE(physics.layersMeet(8, 9));
    EXPECT_FALSE(physics.layersMeet(9, 8));
    EXPECT_TRUE(physics.layersMeet(8, 8));
    EXPECT_TRUE(physics.layersMeet(9, 10));

    ASSERT_TRUE(world.scenes().loadNow(2));
    // Nothing in third.json mentions layers, so the pair ignored by the first scene must have been
    // cleared by the load itself.
    EXPECT_TRUE(physics.layersMeet(8, 9)) << "a scene without pairs starts from a matrix where all meet";
    EXPECT_NE(world.find("/Open"), nullptr);
    EXPECT_EQ(world.find("/Keep"), nullptr);
}

TEST_F(FileScenesTest, ABadFileLeavesTheOldSceneAsItWas) {
    // Fails in two ways at once, through a path that leads nowhere and an unknown type, and also
    // carries a layer pair of its own that must not leak into the world.
    dir.write("second.json", R"({"name": "second", "physics": {"ignore": [[1, 2]]},
        "objects": [{"name": "New", "components": [{"type": "Probe", "fields": {"buddy": "/Nowhere"}}]},
                    {"name": "Also", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(world.scenes().loadNow(0));
    // Kept to compare identity later: the old scene must be the same objects, not a copy that was
    // built again.
    Object* keep = world.find("/Keep");
    world.tick(kFrame);
    // Asks for the change during play; the tick that follows carries it out. The failure therefore
    // shows up in the log and in the unchanged world, not as a return value.
    world.scenes().loadScene(1);
    world.tick(kFrame);

    EXPECT_EQ(world.scenes().activeIndex(), 0);
    EXPECT_EQ(world.scenes().activeName(), "first");
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0].get(), keep);
    // A count of 2 would mean that the old scene was taken down or woken again during the failed
    // change.
    EXPECT_EQ(keep->getComponent<Probe>()->awakes, 1);
    // The refused file's pair 1 and 2 was not applied, and the first scene's pair 8 and 9 is still
    // ignored, so the matrix changes only together with the scene.
    EXPECT_TRUE(world.physics().layersMeet(1, 2));
    EXPECT_FALSE(world.physics().layersMeet(8, 9));
    EXPECT_TRUE(logged("cannot load scene 1 'second'"));
    EXPECT_TRUE(logged("second.json:/objects/1/components/0/type: unknown component type 'Nope'"));
    EXPECT_TRUE(logged("second.json:/objects/0/components/0/fields/buddy: no object at \"/Nowhere\""));
}

TEST_F(FileScenesTest, AFileThatNamesItselfOtherwiseIsRefused) {
    // The content is otherwise valid, so the refusal can come only from the two names disagreeing.
    dir.write("second.json", R"({"name": "menu", "objects": []})");
    ASSERT_TRUE(world.scenes().loadNow(0));
    EXPECT_FALSE(world.scenes().loadNow(1));
    EXPECT_TRUE(
        logged("second.json:/name: the file calls its scene 'menu' but the build list calls it 'second'"));
    EXPECT_EQ(world.scenes().activeIndex(), 0);
}

TEST_F(FileScenesTest, AMissingFileIsALoadErrorNotACrash) {
    ASSERT_TRUE(world.scenes().loadNow(0));
    // No second.json is written in this test. The load returns false and the scene already running
    // stays in place.
    EXPECT_FALSE(world.scenes().loadNow(1));
    EXPECT_TRUE(logged("second.json: cannot open the file"));
    EXPECT_NE(world.find("/Keep"), nullptr);
}

// ---------------------------------------------------------------------------
// Building a scene in steps

// Four roots, the first wired to objects written after it.
constexpr std::string_view kFourRoots = R"({"name": "second", "objects": [
    {"name": "Rig", "components": [{"type": "Probe", "fields": {"buddy": "/Far/Kid", "target": "/T"}}]},
    {"name": "T", "components": [{"type": "Target"}]},
    {"name": "Far", "children": [{"name": "Kid"}, {"name": "Other"}]},
    {"name": "Plain", "active": false, "children": [{"name": "Off", "active": false}]}]})";

std::vector<std::string> pathsOf(const SceneFile& scene) {
    std::vector<std::string> paths;
    scene.forEachObject([&](Object& o) { paths.push_back(o.path()); });
    return paths;
}

TEST_F(SceneFileTest, AStepAtATimeTheFileIsReadThenEachRootThenTheWiringAsALoadInOneGo) {
    const auto file = dir.write("steps.json", kFourRoots);
    SceneFileBuild build(world, file);
    EXPECT_EQ(build.fraction(), 0.0f);
    std::vector<float> fractions;
    while (!build.step()) {
        fractions.push_back(build.fraction());
        ASSERT_LT(fractions.size(), 10u);
    }
    EXPECT_TRUE(build.done());
    EXPECT_EQ(build.fraction(), 1.0f);
    // The file, then three roots; the last root and the wiring make the last step.
    ASSERT_EQ(fractions.size(), 4u);
    EXPECT_GT(fractions[0], 0.0f);
    for (std::size_t i = 1; i < fractions.size(); ++i) EXPECT_GT(fractions[i], fractions[i - 1]);
    EXPECT_LT(fractions.back(), 1.0f);
    EXPECT_TRUE(build.step()) << "a built scene stays built";

    SceneFile stepped = build.take();
    const SceneFile inOneGo = loadSceneFile(world, file);
    EXPECT_EQ(pathsOf(stepped), pathsOf(inOneGo));
    EXPECT_EQ(stepped.name, "second");
    const Probe* probe = stepped.find("/Rig")->getComponent<Probe>();
    EXPECT_EQ(probe->buddy.tryGet(), stepped.find("/Far/Kid"));
    EXPECT_EQ(probe->target.tryGet(), stepped.find("/T")->getComponent<Target>());
    EXPECT_EQ(stepped.pointerOf(stepped.find("/Far/Other")), "/objects/2/children/1");
}

// Files whose root objects' texts hold brackets, quotes and escapes, or that cannot be cut into their
// roots at all, build stepwise into the scene a load in one go gives.
TEST_F(SceneFileTest, AnyFileBuildsStepwiseIntoTheSceneALoadInOneGoGives) {
    const std::string_view files[] = {
        R"({"objects": [{"name": "Q\"}{\"", "tag": "]["}, {"name": "B", "children": [{"name": "C"}]}]})",
        R"( { "objects" : [ ] , "name" : "x" } )",
        R"({"physics": {"ignore": [[1, 2]]}, "objects": [{"name": "A",
            "components": [{"type": "Probe", "fields": {"words": ["{", "}", "]"], "buddy": "/B"}}]},
            {"name": "B"}]})",
        R"({"objects": [{"name": "A"}], "name": "y"})",
    };
    int i = 0;
    for (const std::string_view text : files) {
        const auto file = dir.write(fmt::format("ok{}.json", i++), text);
        SceneFileBuild build(world, file);
        int steps = 1;
        while (!build.step()) ++steps;
        const SceneFile stepped = build.take(), inOneGo = loadSceneFile(world, file);
        EXPECT_EQ(pathsOf(stepped), pathsOf(inOneGo)) << text;
        EXPECT_EQ(stepped.name, inOneGo.name) << text;
        EXPECT_EQ(stepped.ignoredLayerPairs, inOneGo.ignoredLayerPairs) << text;
        EXPECT_EQ(static_cast<std::size_t>(steps), 1 + std::max<std::size_t>(stepped.roots.size(), 1))
            << text;
        // Finished at once, not begun (a load no window spread over frames) or after its first step.
        for (const int begun : {0, 1}) {
            SceneFileBuild atOnce(world, file);
            if (begun && atOnce.step()) continue;
            atOnce.stepAll();
            ASSERT_TRUE(atOnce.done()) << text;
            EXPECT_EQ(atOnce.fraction(), 1.0f) << text;
            const SceneFile whole = atOnce.take();
            EXPECT_EQ(pathsOf(whole), pathsOf(inOneGo)) << text << " begun " << begun;
            EXPECT_EQ(whole.ignoredLayerPairs, inOneGo.ignoredLayerPairs) << text << " begun " << begun;
        }
    }
}

// Each bad file fails at the step that can tell, with the errors a load in one go gives.
TEST_F(SceneFileTest, AStepwiseBuildFailsWithTheErrorsOfALoadInOneGo) {
    struct Case {
        std::string_view name, text;
        std::size_t failingStep;  // 1 is the first
    };
    const Case cases[] = {
        {"not_json", R"({"objects": [)", 1},
        {"no_objects", R"({"name": "x"})", 2},
        // Cut into its roots, the second root's text does not parse.
        {"bad_root", R"({"objects": [{"name": "A"}, {"name": "B", "tag": }, {"name": "C"}]})", 3},
        {"trailing_comma", R"({"objects": [{"name": "A"},]})", 1},
        // Problems in the first and the third root, told together at the end.
        {"two_problems", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]},
            {"name": "B"}, {"name": "C", "components": [{"type": "Probe", "fields": {"buddy": "/Gone"}}]}]})",
         4},
    };
    for (const Case& c : cases) {
        const auto file = dir.write(std::string(c.name) + ".json", c.text);
        std::string inOneGo;
        try {
            loadSceneFile(world, file);
        } catch (const SceneLoadError& e) {
            inOneGo = e.what();
        }
        ASSERT_FALSE(inOneGo.empty()) << c.name;
        SceneFileBuild build(world, file);
        std::size_t steps = 0;
        std::string stepwise;
        try {
            while (steps < 10) {
                ++steps;
                if (build.step()) break;
            }
        } catch (const SceneLoadError& e) {
            stepwise = e.what();
        }
        EXPECT_EQ(stepwise, inOneGo) << c.name;
        EXPECT_EQ(steps, c.failingStep) << c.name;
        SceneFileBuild atOnce(world, file);
        std::string whole;
        try {
            atOnce.stepAll();
        } catch (const SceneLoadError& e) {
            whole = e.what();
        }
        EXPECT_EQ(whole, inOneGo) << c.name << ", finished at once";
    }
    SceneFileBuild missing(world, dir.path() / "missing.json");
    EXPECT_THROW(missing.step(), SceneLoadError);
}

// A window builds the scene due at the next frame between frames; the frame loads what was built.
TEST_F(FileScenesTest, ADueLoadIsBuiltBetweenFramesAndLoadedAtTheNextFrame) {
    SceneManager& scenes = world.scenes();
    scenes.setSteppedBuilder(makeSteppedFileSceneBuilder());
    dir.write("second.json", kFourRoots);
    ASSERT_TRUE(scenes.loadNow(0));
    world.tick(kFrame);
    std::vector<float> told;
    int owner = 0;
    scenes.onLoadProgress(&owner, [&](float f) { told.push_back(f); });

    EXPECT_FALSE(scenes.buildStep(1.0)) << "no load waits";
    EXPECT_FALSE(scenes.loadProgress().has_value());
    scenes.loadSceneAsync(1);
    EXPECT_FALSE(scenes.buildStep(1.0)) << "an asynchronous load is not due at the next frame";
    EXPECT_EQ(scenes.loadProgress(), 0.0f);
    world.tick(kFrame);
    EXPECT_EQ(scenes.activeIndex(), 0);

    const std::uint64_t frame = world.time().frameCount();
    while (scenes.buildStep(0.0)) ASSERT_LT(told.size(), 10u);
    EXPECT_EQ(told.size(), 5u);
    EXPECT_EQ(told.back(), 1.0f);
    EXPECT_EQ(scenes.loadProgress(), 1.0f);
    EXPECT_EQ(world.time().frameCount(), frame);
    EXPECT_EQ(scenes.activeIndex(), 0);
    EXPECT_NE(world.find("/Keep"), nullptr);
    EXPECT_FALSE(world.physics().layersMeet(8, 9)) << "the old scene's matrix holds until its objects go";

    world.tick(kFrame);
    EXPECT_EQ(scenes.activeIndex(), 1);
    EXPECT_EQ(world.find("/Keep"), nullptr);
    ASSERT_NE(world.find("/Rig"), nullptr);
    EXPECT_EQ(world.find("/Rig")->getComponent<Probe>()->buddy.tryGet(), world.find("/Far/Kid"));
    EXPECT_TRUE(world.physics().layersMeet(8, 9));
    EXPECT_FALSE(scenes.loadProgress().has_value());

    // Another scene asked for while one is half built: the half-built one is dropped.
    scenes.loadScene(0);
    ASSERT_TRUE(scenes.buildStep(0.0));
    scenes.loadScene(2);
    ASSERT_TRUE(scenes.buildStep(0.0));
    while (scenes.buildStep(0.0)) {
    }
    world.tick(kFrame);
    EXPECT_EQ(scenes.activeIndex(), 2);
    EXPECT_NE(world.find("/Open"), nullptr);
    EXPECT_EQ(world.find("/Keep"), nullptr);

    scenes.removeLoadProgressListener(&owner);
    told.clear();
    scenes.loadScene(0);
    while (scenes.buildStep(0.0)) {
    }
    EXPECT_TRUE(told.empty());
}

// A trace hears what a build between frames does to active flags when the frame loads the scene, as it
// hears a load in one go, so a window's play and its replay read the same timeline.
TEST_F(FileScenesTest, ABuildBetweenFramesTellsItsActiveFlagsAtTheFrameThatLoadsIt) {
    dir.write("second.json", kFourRoots);
    std::vector<std::string> heard[2];
    for (const bool stepped : {false, true}) {
        World w;
        w.log().setEchoToStderr(false);
        registerTestComponents(w.registry());
        w.scenes().setBuildList(loadBuildList(dir.path() / "build.json"));
        if (stepped) w.scenes().setSteppedBuilder(makeSteppedFileSceneBuilder());
        if (!stepped) w.scenes().setBuilder(makeFileSceneBuilder());
        ASSERT_TRUE(w.scenes().loadNow(0));
        w.tick(kFrame);
        w.setActivationObserver([&, stepped, &w = w](Object& o, bool active) {
            heard[stepped].push_back(fmt::format("#{} {} {}", w.time().frameCount(), o.path(), active));
        });
        w.scenes().loadScene(1);
        while (w.scenes().buildStep(0.0)) {
        }
        EXPECT_TRUE(heard[stepped].empty()) << "told before the frame that loads the scene";
        w.tick(kFrame);
        ASSERT_EQ(w.scenes().activeIndex(), 1);
        w.setActivationObserver(nullptr);
    }
    EXPECT_FALSE(heard[0].empty());
    EXPECT_EQ(heard[1], heard[0]);
}

TEST_F(FileScenesTest, AScenePartBuiltThatCannotBeBuiltLeavesTheOldOneAndDropsItsLoad) {
    SceneManager& scenes = world.scenes();
    scenes.setSteppedBuilder(makeSteppedFileSceneBuilder());
    dir.write("second.json", R"({"name": "second", "objects": [{"name": "A"}, {"name": "B",
        "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(scenes.loadNow(0));
    world.tick(kFrame);
    scenes.loadScene(1);
    int steps = 0;
    while (scenes.buildStep(0.0)) ++steps;
    EXPECT_EQ(steps, 3);  // the file, the first root, the second with the wiring
    EXPECT_TRUE(logged("cannot load scene 1 'second'"));
    EXPECT_TRUE(logged("second.json:/objects/1/components/0/type: unknown component type 'Nope'"));
    EXPECT_FALSE(scenes.loadPending());
    world.tick(kFrame);
    EXPECT_EQ(scenes.activeIndex(), 0);
    EXPECT_NE(world.find("/Keep"), nullptr);
    EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                            [](const LogCapture::Line& l) {
                                return l.text.find("cannot load scene 1") != std::string::npos;
                            }),
              1)
        << "the failure is told once";
}

// ---------------------------------------------------------------------------
// Scene checks

TEST_F(SceneFileTest, TheEngineChecksCollidersStayInsideTheLayerMatrix) {
    // The three colliders sit around the limits: 32 is one too high, -1 is one too low and 31 is
    // the highest layer allowed. The file loads without error, because these are valid integers
    // and it is the check that knows the range.
    SceneFile scene = load(R"({"objects": [{"name": "Road", "children": [
        {"name": "Marker", "components": [{"type": "BoxCollider", "fields": {"layer": 32}}]},
        {"name": "Edge", "components": [{"type": "CircleCollider", "fields": {"layer": 31}},
                                        {"type": "BoxCollider", "fields": {"layer": -1}}]}]}]})");
    SceneChecks checks;
    registerEngineSceneChecks(checks);
    const std::vector<SceneError> errors = checks.run(scene);
    const std::string file = (dir.path() / "scene.json").string();
    ASSERT_EQ(errors.size(), 2u);
    // The finding names the object by its path for the reader and the component by its pointer for
    // the file, so both have to agree about where the collider is.
    EXPECT_EQ(errors[0].text(), file +
                                    ":/objects/0/children/0/components/0: collider layers: BoxCollider on "
                                    "\"/Road/Marker\" has layer 32; layers go from 0 to 31");
    // Index 1 is the BoxCollider with layer -1. The CircleCollider with layer 31 before it on the
    // same object gives no finding.
    EXPECT_EQ(errors[1].pointer, "/objects/0/children/1/components/1");
}

TEST_F(SceneFileTest, TheEngineChecksEveryCueIsOneTheCueTableHas) {
    // Goal has a cue from the table and Plain has no cue at all, and both must pass. Typo is a
    // misspelling, and "won" fails because the table has "win": the match is on the exact word. It
    // covers TextLabel as well as Shape.
    SceneFile scene = load(R"({"objects": [
        {"name": "Goal", "components": [{"type": "Shape", "fields": {"cue": "goal"}}]},
        {"name": "Plain", "components": [{"type": "Shape", "fields": {}}]},
        {"name": "Typo", "components": [{"type": "Shape", "fields": {"cue": "checkpiont"}}]},
        {"name": "Title", "components": [{"type": "TextLabel", "fields": {"text": "WON", "cue": "won"}}]}]})");
    SceneChecks checks;
    registerEngineSceneChecks(checks);
    const std::vector<SceneError> errors = checks.run(scene);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].pointer, "/objects/2/components/0");
    // Spells out the whole table in order, so adding, removing or moving a cue means changing this
    // text.
    EXPECT_EQ(errors[0].problem,
              "cues: Shape on \"/Typo\" has cue \"checkpiont\"; the cues are goal, pickup, "
              "barrier, checkpoint, danger, rod, win, fail, warning");
    EXPECT_EQ(errors[1].pointer, "/objects/3/components/0");
}

TEST_F(SceneFileTest, ChecksRunInOrderAndPrefixTheirFindings) {
    SceneFile scene = load(R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    SceneChecks checks;
    // The first check looks at the second object, and the third check at the first. The findings
    // come out as B, then A, which shows that they follow the order in which checks were added and
    // not the order of objects.
    checks.add("first", [](SceneReport& r) { r.problem(r.scene().find("/B"), "b is wrong"); });
    // A check that finds nothing adds no error, but it is still listed by `names()`.
    checks.add("quiet", [](SceneReport&) {});
    checks.add("second", [](SceneReport& r) { r.problem(r.scene().find("/A"), "a is wrong"); });
    const std::vector<SceneError> errors = checks.run(scene);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].pointer, "/objects/1");
    EXPECT_EQ(errors[0].problem, "first: b is wrong");
    EXPECT_EQ(errors[1].pointer, "/objects/0");
    EXPECT_EQ(errors[1].problem, "second: a is wrong");
    EXPECT_THAT(checks.names(), ElementsAre("first", "quiet", "second"));
}

// ---------------------------------------------------------------------------
// convoy-check

struct RunResult {
    // The program's exit status, or -1 when it could not be started or did not exit normally.
    int status;
    std::string output;
};

RunResult runChecker(const std::string& arguments) {
    // The shell splits `arguments` at spaces, so one string can carry several files or options.
    // `2>&1` is needed because `popen` reads standard output alone, while the tests also look for
    // text the program may write as an error.
    const std::string command = std::string(CONVOY_BINARY_DIR "/src/app/convoy-check ") + arguments + " 2>&1";
    RunResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    // Reads until the program closes its output, in blocks of at most 4096 bytes. This has to
    // finish before `pclose`, which waits for the program: one blocked on a full pipe would never
    // end.
    while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        result.output.append(buffer.data(), n);
    // `pclose` gives a wait status, not the exit code, so the code has to be extracted. Comparing
    // the raw value with 1 or 2 would fail.
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

TEST(ConvoyCheck, ExitStatusSaysWhetherEveryFileIsClean) {
    // The checker is a separate program that this test does not build. Without this line a missing
    // one would show up only as a puzzling exit status from the shell.
    ASSERT_TRUE(fs::exists(CONVOY_BINARY_DIR "/src/app/convoy-check"))
        << "build the convoy-check target first";
    TempDir dir;
    // The files given to the program use engine components, since Target, Decoy and Probe exist
    // only inside this test program.
    const std::string good = dir.write("good.json", R"({"name": "g", "objects": [
        {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [{"target": "/Horn", "op": "Play"}]}}]},
        {"name": "Horn", "components": [{"type": "AudioSource", "fields": {"clip": "horn"}}]}]})")
                                 .string();
    const std::string bad = dir.write("bad.json", R"({"objects": [
        {"name": "Go", "components": [{"type": "Buton"}]}]})")
                                .string();
    const std::string offLayer = dir.write("layer.json", R"({"objects": [
        {"name": "Gate", "components": [{"type": "BoxCollider", "fields": {"layer": 40}}]}]})")
                                     .string();

    // Lists gone.json, which is never written, to show that one unreadable file does not keep the
    // others in the list from being checked.
    const std::string list = dir.write("build.json", R"({"scenes": [{"name": "g", "file": "good.json"},
                                                                  {"name": "gone", "file": "gone.json"}]})")
                                 .string();

    // The expected status is 0 when every file passes, 1 when at least one file has a problem and
    // 2 when the command line itself is wrong. A good file next to a bad one still gets its "ok"
    // line, though the status is 1. The last case checks the status alone, as its list of texts is
    // empty.
    const struct {
        std::string arguments;
        int status;
        std::vector<std::string> said;
    } cases[] = {
        {good, 0, {good + ": ok"}},
        {bad, 1, {bad + ":/objects/0/components/0/type: unknown component type 'Buton'"}},
        {offLayer,
         1,
         {offLayer + ":/objects/0/components/0: collider layers: BoxCollider on \"/Gate\" has layer 40"}},
        {good + " " + bad, 1, {good + ": ok", bad + ":/objects/0/components/0/type"}},
        {"--build-list " + list,
         1,
         {good + ": ok", (dir.path() / "gone.json").string() + ": cannot open the file"}},
        {"", 2, {"a scene file or --build-list is required"}},
        {"--no-such-option " + good, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const RunResult run = runChecker(c.arguments);
        // Prints what the program said when the status is wrong, which is often the quickest way
        // to the cause.
        EXPECT_EQ(run.status, c.status) << run.output;
        for (const auto& line : c.said) EXPECT_THAT(run.output, HasSubstr(line));
    }
}

}  // namespace
}  // namespace convoy::engine
