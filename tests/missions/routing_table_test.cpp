// Each script's routing table, as the registry exposes it to the scene checks:
// the tags are the scene format, so they are pinned here as the scenes write them.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/component_registry.hpp"
#include "support/game_world.hpp"

namespace convoy::testing {
namespace {

// The expected table of one script. The tag views point at string literals, which live as long as
// the program, so the cases can be copied freely. An empty completion tag stands for a script that
// has none.
struct RoutingCase {
    std::string type;
    std::vector<std::string_view> enter;
    std::vector<std::string_view> exit;
    std::string_view completion;
    bool deactivatesOther;
};

class RegisteredRouting : public ::testing::TestWithParam<RoutingCase> {};

TEST_P(RegisteredRouting, IsTheScriptsTable) {
    const RoutingCase& c = GetParam();
    GameWorld w;
    const engine::TypeInfo* type = w.world.registry().find(c.type);
    ASSERT_NE(type, nullptr);
    // Fatal, like the check before it, because the next line dereferences the table.
    ASSERT_TRUE(type->triggerRouting.has_value());
    const engine::TriggerRouting& r = *type->triggerRouting;
    // Whole lists are compared, so the order of the tags counts as well as their spelling.
    EXPECT_EQ(r.enterTags, c.enter);
    EXPECT_EQ(r.exitTags, c.exit);
    EXPECT_EQ(r.completionTag, c.completion);
    EXPECT_EQ(r.deactivatesOther, c.deactivatesOther);
}

// Wherever a completion tag is given, it also appears among that script's entry tags. The type
// name becomes the test's name, so a type can have just one row here, and its name must be valid
// as a test name.
INSTANTIATE_TEST_SUITE_P(
    Scripts, RegisteredRouting,
    ::testing::Values(
        RoutingCase{"TRUCK_CONTROLER",
                    {"Complete", "levl1", "Barrier", "Barrier1", "barri2", "barri3"},
                    {"Barrier"},
                    "Complete",
                    true},
        RoutingCase{"levelOne", {"Player", "Barrier", "Barrier1", "barri2", "barri3"}, {"Barrier"}, "", true},
        RoutingCase{"leveltwopresionor", {"Prisonrcube", "complete", "polr1", "polr2"}, {}, "complete", true},
        RoutingCase{"TANKERSUPLY", {"compl", "br1", "br2"}, {}, "compl", true},
        RoutingCase{"l5", {"cmplte", "br4", "br5"}, {}, "cmplte", true},
        RoutingCase{"L6", {"compl", "br6", "br7"}, {}, "compl", true},
        RoutingCase{"l7", {"compl", "br6", "br7"}, {}, "compl", true},
        RoutingCase{"ffr", {"br3", "compt"}, {}, "compt", true},
        RoutingCase{"CheckPointCollect", {"Player"}, {}, "", false},
        RoutingCase{"FAILEDS", {"failedinwater"}, {}, "", false},
        RoutingCase{"doorrod", {}, {"Player"}, "", false}),
    [](const auto& info) { return info.param.type; });

// No table is different from a table with empty lists: these types must have no routing value at
// all. A missing type ends the test at once, while an unexpected table is reported and the loop
// goes on to the next name.
TEST(RegisteredRouting, ScriptsThatRouteNothingHaveNoTable) {
    GameWorld w;
    for (const char* name : {"GameManager", "MenuManager", "boatlvlv"}) {
        const engine::TypeInfo* type = w.world.registry().find(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_FALSE(type->triggerRouting.has_value()) << name;
    }
}

}  // namespace
}  // namespace convoy::testing
