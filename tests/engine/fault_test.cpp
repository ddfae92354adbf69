// Scene faults: what a bad reference says about itself, and that the engine
// contains it to the handler or step that met it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui.hpp"
#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Breaks references held by a Holder, dereferences them and checks the SceneFault that results,
// first caught directly by the test and then contained by the engine. BadReference runs one body
// over a table of cases: spoil damages a reference, a frame passes, and use must throw. The later
// tests let the fault escape from an update, a creation or start step, or a button command, and
// then look for the next piece of work in the journal and for one error line per fault.
class Holder : public Component {
public:
    static constexpr std::string_view kTypeName = "Holder";
    Ref<Object> door;
    Ref<Probe> probe;
    RefArray<Object> rods;
    std::function<void()> onUpdate;
    void update() override {
        // Most tests leave the hook empty, and calling an empty std::function would throw
        // std::bad_function_call during the tick.
        if (onUpdate) onUpdate();
    }
};

class Faults : public EngineTest {
protected:
    Faults() {
        // The strings bound here are the field names that the faults are expected to report, so
        // they must match the field column of the cases below.
        world.registry()
            .add<Holder>("Holder")
            .field("door", &Holder::door)
            .field("probe", &Holder::probe)
            .field("rods", &Holder::rods);
        world.registry().add<Button>("Button").field("onClick", &Button::onClick);
    }
};

// One bad reference per case, with the field it is in and what is wrong with it.
struct RefCase {
    const char* name;
    const char* field;
    const char* problem;
    std::function<void(Holder&, World&)> spoil;  // makes the reference bad
    std::function<void(Holder&)> use;            // dereferences it
};

// GoogleTest finds this overload through the namespace of RefCase and prints the case name.
// Without it the parameter would be shown as raw bytes.
void PrintTo(const RefCase& c, std::ostream* out) {
    *out << c.name;
}

class BadReference : public Faults, public ::testing::WithParamInterface<RefCase> {};

TEST_P(BadReference, ThrowsASceneFaultNamingObjectComponentAndField) {
    const RefCase& c = GetParam();
    Object& level = world.createObject("Level3");
    Holder& h = level.createChild("Rods").addComponent<Holder>();
    c.spoil(h, world);
    // A destroyed object stays live until the end of the frame, so the two destroyed cases would
    // not fault without this tick.
    frames(1);
    try {
        c.use(h);
        // FAIL returns from the test at once, so a dereference that does not throw cannot pass by
        // skipping the catch block.
        FAIL() << "no fault";
    } catch (const SceneFault& fault) {
        EXPECT_EQ(fault.object(), "/Level3/Rods");
        EXPECT_EQ(fault.component(), "Holder");
        EXPECT_EQ(fault.field(), c.field);
        EXPECT_EQ(fault.problem(), c.problem);
        EXPECT_EQ(std::string(fault.what()),
                  std::string("scene fault: Holder on /Level3/Rods: field '") + c.field + "' " + c.problem);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadReference,
    ::testing::Values(RefCase{"UnwiredObject", "door", "is not wired", [](Holder&, World&) {},
                              [](Holder& h) { h.door->setActive(true); }},
                      RefCase{"DestroyedObject", "door", "refers to a destroyed object",
                              [](Holder& h, World& w) {
                                  Object& door = w.createObject("Door");
                                  h.door = door;
                                  door.destroy();
                              },
                              [](Holder& h) { h.door->setActive(true); }},
                      RefCase{"DestroyedComponent", "probe", "refers to a destroyed object",
                              [](Holder& h, World& w) {
                                  Object& o = w.createObject("P");
                                  h.probe = o.addComponent<Probe>();
                                  o.destroy();
                              },
                              [](Holder& h) { h.probe->Ping(); }},
                      RefCase{"ListIndexPastTheEnd", "rods", "has no entry 2 (it holds 2)",
                              [](Holder& h, World& w) {
                                  // Two entries make 0 and 1 the valid indexes, so rods[2] is one
                                  // past the end and the message gives both the index and the
                                  // size. The last case differs: resize(1) makes index 0 valid but
                                  // leaves its entry empty, so the problem is the wiring and not
                                  // the range.
                                  h.rods.push_back(w.createObject("Rod1"));
                                  h.rods.push_back(w.createObject("Rod2"));
                              },
                              [](Holder& h) { h.rods[2]->setActive(true); }},
                      RefCase{"ListIndexNegative", "rods", "has no entry -1 (it holds 0)",
                              [](Holder&, World&) {}, [](Holder& h) { h.rods[-1]->setActive(true); }},
                      RefCase{"UnwiredListEntry", "rods", "is not wired",
                              [](Holder& h, World&) { h.rods.resize(1); },
                              [](Holder& h) { h.rods[0]->setActive(true); }}),
    [](const ::testing::TestParamInfo<RefCase>& info) { return std::string(info.param.name); });

TEST_F(Faults, AFieldAssignedFromAnotherFieldStillNamesItself) {
    Holder& gm = world.createObject("GameManager").addComponent<Holder>();
    Holder& mission = world.createObject("Mission").addComponent<Holder>();
    Object& truck = world.createObject("Truck");
    gm.rods.push_back(truck);
    // Assigning to an existing field takes over the target but keeps the field's own identity, so
    // a later fault names Mission and door. The copy on the next line is newly constructed and has
    // no identity of its own, so it reports GameManager and rods.
    mission.door = gm.rods[0];
    Ref<Object> copy = gm.rods[0];  // a local copy keeps where it came from
    truck.destroy();
    frames(1);
    try {
        mission.door->setActive(true);
        FAIL() << "no fault";
    } catch (const SceneFault& fault) {
        EXPECT_EQ(fault.object(), "/Mission");
        EXPECT_EQ(fault.field(), "door");
    }
    // Assigning a whole list follows the same rule for its entries, even though the truck they
    // point to is already destroyed.
    mission.rods = gm.rods;
    try {
        mission.rods[0]->setActive(true);
        FAIL() << "no fault";
    } catch (const SceneFault& fault) {
        EXPECT_EQ(fault.object(), "/Mission");
        EXPECT_EQ(fault.field(), "rods");
    }
    try {
        copy->setActive(true);
        FAIL() << "no fault";
    } catch (const SceneFault& fault) {
        EXPECT_EQ(fault.object(), "/GameManager");
        EXPECT_EQ(fault.field(), "rods");
    }
}

TEST_F(Faults, AFaultingUpdateDoesNotStopTheNextUpdateOrTheNextFrame) {
    Holder& bad = world.createObject("Bad").addComponent<Holder>();
    // Bad was created before After, so its update runs first and a fault that escaped would cost
    // After its update. It faults again in the second frame, which gives the two error lines.
    bad.onUpdate = [&bad] { bad.door->setActive(false); };
    probe(world.createObject("After"), "After");
    frames(2);
    EXPECT_THAT(journal.entries, ElementsAre("After awake", "After start", "After update", "After update"));
    const auto errors = errorLines();
    ASSERT_EQ(errors.size(), 2u) << "one line per fault";
    EXPECT_EQ(errors[0], "scene fault: Holder on /Bad: field 'door' is not wired");
}

TEST_F(Faults, AFaultingCreationOrFirstFrameStepDoesNotStopTheNextComponent) {
    auto o = detached("O");
    Probe& p1 = probe(*o, "P1");
    // Probe writes its journal entry before it runs the hook, so "P1 awake" and "P1 start" appear
    // although both steps fault. P1 also goes on to receive its update.
    p1.onAwake = [](Probe& self) { self.target->setActive(true); };
    p1.onStart = [](Probe& self) { self.target->setActive(true); };
    probe(*o, "P2");
    world.adopt(std::move(o));
    frames(1);
    EXPECT_THAT(journal.entries,
                ElementsAre("P1 awake", "P2 awake", "P1 start", "P2 start", "P1 update", "P2 update"));
    EXPECT_EQ(errorLines().size(), 2u);
}

TEST_F(Faults, AFaultingButtonCommandDoesNotStopTheNextCommand) {
    Object& target = world.createObject("Menu");
    Probe& menu = probe(target, "Menu");
    Button& button = world.createObject("Play").addComponent<Button>();
    // The unwired binding comes first, so "Menu Ping" in the journal shows that press carried on
    // past the fault.
    button.onClick.push_back(CommandBinding{Ref<Component>(), "Ping", {}});
    button.onClick.push_back(CommandBinding{Ref<Component>(menu), "Ping", {}});
    frames(1);
    journal.clear();
    EXPECT_TRUE(button.press());
    EXPECT_THAT(journal.entries, ElementsAre("Menu Ping"));
    EXPECT_EQ(errorLines().size(), 1u);
    frames(1);
    EXPECT_THAT(journal.entries, ElementsAre("Menu Ping", "Menu update"));
}

}  // namespace
}  // namespace convoy::engine::testing
