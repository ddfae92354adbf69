// Any bytes as a scenario, run against the real scenes and scripts on the
// simulated services when it parses. A run may fail its expectations; it must
// never crash, hang or leak. Scripts that ask for more than a minute of play
// are skipped: they only slow the search down.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "scenario/scenario_runner.hpp"
#include "scenario/scenario_script.hpp"
#include "session/game_session.hpp"

using namespace convoy;

namespace {

constexpr double kPlayBudget = 60.0;

bool withinBudget(const scenario::ScenarioScript& script) {
    double step = 1.0 / 60.0;
    double total = 0.0;
    for (const auto& c : script.commands) {
        const std::string& cmd = c.word(0);
        if (cmd == "step") {
            step = *scenario::parseScenarioNumber(c.word(1));
            if (step < 1.0 / 240.0) return false;
        } else if (cmd == "run") {
            total += *scenario::parseScenarioNumber(c.word(1));
        } else if (cmd == "frames") {
            total += *scenario::parseScenarioInteger(c.word(1)) * step;
        } else if (cmd == "until") {
            total += c.size() == 4 ? *scenario::parseScenarioNumber(c.word(3)) : 120.0;
        } else if (cmd == "boot") {
            total += 10.0;
        }
        if (total > kPlayBudget) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<scenario::ScenarioError> errors;
    const scenario::ScenarioScript script = scenario::parseScenario("fuzz.scn", text, errors);
    if (!errors.empty() || script.commands.size() > 200 || !withinBudget(script)) return 0;
    session::SessionOptions options;
    options.assetsDir = CONVOY_SOURCE_DIR "/assets";
    options.echoLog = false;
    session::GameSession session(options);
    (void)scenario::ScenarioRunner(script, session).run();
    return 0;
}
