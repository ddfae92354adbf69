// Any bytes as a scenario file: the parser reports errors or gives commands,
// and every command it gives is written back (as a recorded play or a monkey's
// reproduction is) into text that splits into the very same words.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario_script.hpp"

using namespace convoy::scenario;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ScenarioError> errors;
    const ScenarioScript script = parseScenario("fuzz.scn", text, errors);
    for (const auto& e : errors) (void)e.text();
    std::vector<std::string> again;
    std::string problem;
    for (const auto& command : script.commands) {
        if (!splitScenarioLine(command.text(), again, problem) || again != command.words) std::abort();
    }
    return 0;
}
