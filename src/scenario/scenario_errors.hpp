#pragma once
// Parse errors as a person reads them: a file that is no scenario at all (a
// scene file, a log given by mistake) fails on every line, and a screenful of
// the same complaint hides the one line that says what happened.

#include <cstddef>
#include <iosfwd>
#include <vector>

#include "scenario/scenario_script.hpp"

namespace convoy::scenario {

inline constexpr std::size_t kScenarioErrorsShown = 5;

/// Writes the first few errors, one a line, then how many more there were.
void printScenarioErrors(const std::vector<ScenarioError>& errors, std::ostream& out,
                         std::size_t shown = kScenarioErrorsShown);

}  // namespace convoy::scenario
