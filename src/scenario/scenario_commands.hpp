#pragma once
// The scenario language as one table: every command and every expectation with
// its usage, the number of words it takes, whether it is a set-up command, what
// each argument must be, and the runner's handler. The checker (parseScenario)
// and the runner (ScenarioRunner) both go through it, so each command is
// spelled once.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario_script.hpp"

namespace convoy::scenario {

class ScenarioRunner;

/// What one argument must be: "" or the problem, named as the checker reports it.
using ScenarioWordCheck = std::string (*)(const std::string& word);

struct ScenarioArg {
    static constexpr std::size_t kAndEveryLaterWord = std::numeric_limits<std::size_t>::max();
    std::size_t word;  ///< the index of the word in the command (0 is the command)
    ScenarioWordCheck check;
    std::size_t through = 0;  ///< kAndEveryLaterWord: the same check for every word from `word` on
};

struct ScenarioCommandSpec {
    std::string_view name;   ///< the command, or the expectation after "expect"
    std::string_view usage;  ///< as "usage: ..." reports it
    std::size_t minWords;    ///< counting the command word (and "expect")
    std::size_t maxWords;
    bool setUpOnly;                 ///< must come before boot or load
    std::vector<ScenarioArg> args;  ///< checked in this order once the word count is right
    /// What the argument kinds cannot say (a field that must be an ad manager wiring, say).
    std::string (*check)(const ScenarioCommand&);
    void (*run)(ScenarioRunner&, const ScenarioCommand&);
};

inline constexpr std::size_t kAnyNumberOfWords = std::numeric_limits<std::size_t>::max();

/// Every command, then (under "expect") every expectation.
const std::vector<ScenarioCommandSpec>& scenarioCommands();
const std::vector<ScenarioCommandSpec>& scenarioExpectations();

/// The entry that `c` is: a command, or for `expect` its expectation; null when none.
const ScenarioCommandSpec* findScenarioCommand(const ScenarioCommand& c);

/// Whether `c` is well formed where it stands ("" or the problem); `launched`:
/// a boot or a load came before it.
std::string checkScenarioCommand(const ScenarioCommand& c, bool launched);

}  // namespace convoy::scenario
