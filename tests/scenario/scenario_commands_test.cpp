// The command table both the checker and the runner go through: every entry
// is found under the words a scenario writes, reports its own usage for a wrong
// word count, and is refused after boot when it is a set-up command.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/scenario_commands.hpp"

namespace convoy::scenario {
namespace {

ScenarioCommand commandOf(const ScenarioCommandSpec& spec, bool expectation, std::size_t words) {
    ScenarioCommand c{1, {}};
    if (expectation) c.words.emplace_back("expect");
    c.words.emplace_back(spec.name);
    while (c.words.size() < words) c.words.emplace_back("x");
    return c;
}

void checkTable(const std::vector<ScenarioCommandSpec>& table, bool expectation) {
    for (const ScenarioCommandSpec& spec : table) {
        SCOPED_TRACE(std::string(spec.name));
        EXPECT_EQ(findScenarioCommand(commandOf(spec, expectation, spec.minWords)), &spec);
        EXPECT_NE(spec.run, nullptr);
        const std::string usage = "usage: " + std::string(spec.usage);
        if (spec.minWords > (expectation ? 2u : 1u)) {
            EXPECT_EQ(checkScenarioCommand(commandOf(spec, expectation, spec.minWords - 1), false), usage);
        }
        if (spec.maxWords != kAnyNumberOfWords) {
            EXPECT_EQ(checkScenarioCommand(commandOf(spec, expectation, spec.maxWords + 1), false), usage);
        }
        if (spec.setUpOnly) {
            EXPECT_EQ(
                checkScenarioCommand(commandOf(spec, expectation, spec.minWords), true),
                "'" + std::string(spec.name) + "' is a set-up command: it must come before boot or load");
        }
    }
}

TEST(ScenarioCommandTable, EveryCommandIsFoundAndReportsItsOwnUsage) {
    checkTable(scenarioCommands(), false);
}

TEST(ScenarioCommandTable, EveryExpectationIsFoundAndReportsItsOwnUsage) {
    checkTable(scenarioExpectations(), true);
}

TEST(ScenarioCommandTable, NamesWhatItDoesNotKnow) {
    EXPECT_EQ(checkScenarioCommand({1, {"fly"}}, false), "unknown command 'fly'");
    EXPECT_EQ(checkScenarioCommand({1, {"expect"}}, false), "'expect' needs what to expect");
    EXPECT_EQ(checkScenarioCommand({1, {"expect", "weather", "fine"}}, false),
              "unknown expectation 'weather'");
    EXPECT_EQ(findScenarioCommand({1, {"expect"}}), nullptr);
}

}  // namespace
}  // namespace convoy::scenario
