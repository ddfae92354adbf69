// Scenario paths on a small world: which object each form names, the active
// component winning over hidden ones, ambiguity, and the difference between a
// path that names nothing yet and one that is wrong.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/component_registry.hpp"
#include "engine/ui.hpp"
#include "scenario/scene_paths.hpp"
#include "support/game_world.hpp"

namespace convoy::scenario {
namespace {

using ::testing::HasSubstr;

// Has a field for each kind a path may meet: a reference to an object, a reference to a component,
// a list of each, and a plain integer. The fixture registers these fields by name, and paths such
// as Holder.crowd[0] find them through that registration.
class Holder : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Holder";
    engine::Ref<engine::Object> target;
    engine::Ref<engine::TextLabel> label;
    engine::RefArray<engine::Object> crowd;
    engine::RefArray<engine::TextLabel> labels;
    // A field that exists but refers to no object, so that naming it in a path is wrong in a
    // different way from naming an unknown field.
    std::int32_t score = 0;
};

// Has no fields; several objects carry it, to make the bare type name ambiguous.
class Lone : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "Lone";
};

// /Menu                       Holder (target /Menu/Panel, label /Menu/Title, crowd [Panel, Title], labels
// [Title, -])
//   /Menu/Title               TextLabel
//   /Menu/Panel  (inactive)   Holder, Lone
//     /Menu/Panel/Deep        Lone
//   /Menu/Twin, /Menu/Twin
// /Doomed                     Lone (destroy pending)
class ScenePathTest : public ::testing::Test {
protected:
    ScenePathTest() {
        // The names given here are what a path writes after the dot.
        game.world.registry()
            .add<Holder>("Holder")
            .field("target", &Holder::target)
            .field("label", &Holder::label)
            .field("crowd", &Holder::crowd)
            .field("labels", &Holder::labels)
            .field("score", &Holder::score);
        game.world.registry().add<Lone>("Lone");
        engine::World& w = game.world;
        menu = &w.createObject("Menu");
        title = &menu->createChild("Title");
        label = &title->addComponent<engine::TextLabel>();
        panel = &menu->createChild("Panel");
        deep = &panel->createChild("Deep");
        // Switching Panel off hides Deep as well, although Deep itself was never switched off. The
        // components added to both further down are therefore hidden ones.
        panel->setActive(false);
        menu->createChild("Twin");
        menu->createChild("Twin");
        // This Holder is on an active object and the one on Panel is not, so the bare path
        // "Holder" has a single winner.
        top = &menu->addComponent<Holder>();
        top->target = panel;
        top->label = label;
        top->crowd.push_back(engine::Ref<engine::Object>(panel));
        top->crowd.push_back(engine::Ref<engine::Object>(title));
        top->labels.push_back(engine::Ref<engine::TextLabel>(label));
        // An entry that exists but refers to nothing. It makes labels[1] absent, whereas an index
        // past the end of a list is an error in the path.
        top->labels.push_back(engine::Ref<engine::TextLabel>());
        hidden = &panel->addComponent<Holder>();
        panel->addComponent<Lone>();
        deep->addComponent<Lone>();
        engine::Object& doomed = w.createObject("Doomed");
        doomed.addComponent<Lone>();
        // No frame is run afterwards, so the object is still waiting to be removed while the tests
        // look for it.
        doomed.destroy();
    }

    Resolved<engine::Object> resolve(std::string_view path) { return resolveObjectPath(game.world, path); }

    testing::GameWorld game;
    // These pointers own nothing; they refer to objects that live in the world of `game`.
    engine::Object* menu = nullptr;
    engine::Object* title = nullptr;
    engine::Object* panel = nullptr;
    engine::Object* deep = nullptr;
    engine::TextLabel* label = nullptr;
    Holder* top = nullptr;
    Holder* hidden = nullptr;
};

TEST_F(ScenePathTest, EachFormNamesItsObject) {
    // The table sits inside the test because its expected pointers are set by the fixture's
    // constructor.
    const struct {
        const char* path;
        engine::Object* expected;
    } cases[] = {
        {"/Menu", menu},
        {"/Menu/Panel/Deep", deep},
        {"@Title", title},
        {"@Deep", deep},
        {"Holder", menu},  // the active one, though a hidden one exists
        {"Holder.target", panel},
        {"Holder.label", title},  // a component field names the component's object
        {"Holder.crowd[0]", panel},
        {"Holder.crowd[1]", title},
        {"Holder.labels[0]", title},
    };
    for (const auto& c : cases) {
        const auto r = resolve(c.path);
        // An ASSERT, so that a failed lookup ends the test before its value is used.
        ASSERT_TRUE(r) << c.path << ": " << r.problem;
        EXPECT_EQ(r.value, c.expected) << c.path << " named " << r.value->path();
    }
}

TEST_F(ScenePathTest, AHiddenComponentAnswersWhenItIsTheOnlyOne) {
    menu->destroy();  // takes the active Holder and Title with it; Panel's Holder goes too
    engine::Object& other = game.world.createObject("Other");
    engine::Object& shelf = other.createChild("Shelf");
    // With Menu going, no active Holder is left and this hidden one is the single candidate, so it
    // answers. A destroyed Holder that still counted would win or make the name ambiguous.
    shelf.setActive(false);
    shelf.addComponent<Holder>();
    const auto r = resolve("Holder");
    ASSERT_TRUE(r) << r.problem;
    EXPECT_EQ(r.value, &shelf);
}

TEST_F(ScenePathTest, MoreThanOneCandidateIsAmbiguousAndSaysWhere) {
    // Two active Lone components would be ambiguous; here none is active and three are hidden
    // or going, so the two hidden ones tie.
    auto r = resolve("Lone");
    ASSERT_FALSE(r);
    // The candidates exist, so the failure is not reported as something that has yet to appear.
    EXPECT_FALSE(r.absent);
    EXPECT_THAT(r.problem,
                HasSubstr("Lone is ambiguous: 2 components of that type are in the loaded scenes"));
    // The count of 2 and this list leave out /Doomed, which also carries a Lone.
    EXPECT_THAT(r.problem, HasSubstr("/Menu/Panel, /Menu/Panel/Deep"));

    // Deep becomes active along with its parent, so the tie moves from hidden to active components
    // and the message changes from "in the loaded scenes" to "on active objects".
    panel->setActive(true);  // now both are active: still two
    r = resolve("Lone");
    ASSERT_FALSE(r);
    EXPECT_THAT(r.problem, HasSubstr("2 components of that type are on active objects"));

    r = resolve("@Twin");
    ASSERT_FALSE(r);
    EXPECT_FALSE(r.absent);
    EXPECT_THAT(r.problem, HasSubstr("@Twin is ambiguous: 2 objects have that name"));
}

TEST_F(ScenePathTest, NothingThereYetIsAbsentNotWrong) {
    // Covers a missing child, an unused name, a type with no component here, an empty list entry
    // and an object being destroyed. EXPECT rather than ASSERT lets the loop try every path.
    for (const char* path : {"/Menu/Nothing", "@Nobody", "GameManager", "GameManager.WIN_Panel",
                             "Holder.labels[1]", "@Doomed", "/Doomed"}) {
        const auto r = resolve(path);
        EXPECT_FALSE(r) << path;
        EXPECT_TRUE(r.absent) << path << ": " << r.problem;
        // An absent result still explains itself, so a caller that gives up can say what was
        // missing.
        EXPECT_FALSE(r.problem.empty()) << path;
    }
    // Clearing the reference has the same effect as never having wired it.
    top->target.reset();
    const auto r = resolve("Holder.target");
    EXPECT_TRUE(r.absent);
    EXPECT_EQ(r.problem, "Holder.target is not wired or its object is gone");
}

TEST_F(ScenePathTest, AWrongPathSaysWhatIsWrong) {
    // crowd holds two entries, 0 and 1, so [2] is past its end and wrong. [-1] and the unclosed
    // bracket already fail on their form.
    const struct {
        const char* path;
        const char* problem;
    } cases[] = {
        {"Holder.nothing", "Holder has no field nothing"},
        {"Holder.score", "Holder.score is an integer, not a reference to an object"},
        {"Holder.crowd", "Holder.crowd is a list: name an entry with [N]"},
        {"Holder.target[0]", "Holder.target is not a list"},
        {"Holder.crowd[2]", "Holder.crowd has no entry 2 (it holds 2)"},
        {"Holder.crowd[-1]", "an entry is written FIELD[N]"},
        {"Holder.crowd[1", "an entry is written FIELD[N]"},
        {"/Menu/", "is not an object path"},
        {"Menu Panel", "is not a path"},
        {"", "empty path"},
    };
    for (const auto& c : cases) {
        const auto r = resolve(c.path);
        ASSERT_FALSE(r) << c.path;
        EXPECT_FALSE(r.absent) << c.path;
        EXPECT_THAT(r.problem, HasSubstr(c.problem)) << c.path;
    }
}

TEST_F(ScenePathTest, PressableButtonsAreFoundByCommandWordOrName) {
    auto& play = menu->createChild("PlayButton").addComponent<engine::Button>();
    // The string in the last place is the command word a search can match, so this button answers
    // to "PLAY" as well as to its object's name.
    play.onClick.push_back({engine::Ref<engine::Component>(top), "Hit", std::string("PLAY")});
    auto& locked = menu->createChild("Locked").addComponent<engine::Button>();
    // The name matches, but a button that takes no input is passed over.
    locked.interactable = false;
    // Sits under the inactive Panel, so it cannot be pressed although the button itself is left
    // interactable.
    auto& inside = panel->createChild("Inside").addComponent<engine::Button>();
    inside.onClick.push_back({engine::Ref<engine::Component>(top), "Hit", std::string("INSIDE")});
    auto& numbered = menu->createChild("Slot").addComponent<engine::Button>();
    // The argument is an integer: the word "3" does not match it, while the object name "Slot"
    // still finds the button.
    numbered.onClick.push_back({engine::Ref<engine::Component>(top), "Count", std::int32_t{3}});

    EXPECT_EQ(findPressableButton(game.world, "PLAY"), &play);
    EXPECT_EQ(findPressableButton(game.world, "PlayButton"), &play);
    EXPECT_EQ(findPressableButton(game.world, "Locked"), nullptr);  // not pressable
    EXPECT_EQ(findPressableButton(game.world, "INSIDE"), nullptr);  // not active
    EXPECT_EQ(findPressableButton(game.world, "3"), nullptr);       // an integer is no command string
    EXPECT_EQ(findPressableButton(game.world, "Slot"), &numbered);
    // Activating the parent is all that changes, and the same search now succeeds.
    panel->setActive(true);
    EXPECT_EQ(findPressableButton(game.world, "INSIDE"), &inside);
}

}  // namespace
}  // namespace convoy::scenario
