#include "scenario/scenario_errors.hpp"

#include <fmt/format.h>

#include <ostream>

namespace convoy::scenario {

void printScenarioErrors(const std::vector<ScenarioError>& errors, std::ostream& out, std::size_t shown) {
    for (std::size_t i = 0; i < errors.size() && i < shown; ++i) out << errors[i].text() << "\n";
    if (errors.size() <= shown) return;
    const std::size_t more = errors.size() - shown;
    // With 12 errors and a cap of 5 this reports 7 more, 12 in all.
    out << fmt::format("{}: stopped after {} errors; {} more not shown ({} in all): is it a scenario file?\n",
                       errors.front().file, shown, more, errors.size());
}

}  // namespace convoy::scenario
