#pragma once
// Runs one parsed scenario against a game session: set-up, the player's
// actions, and expectations, each through its handler in the command table
// (scenario_commands.hpp). A failed expectation is reported and the run goes
// on; a command that cannot be carried out (a path that resolves to nothing, a
// timeout, nothing to press) is reported and ends the run.
//
// Where the scenario format leaves a choice:
//   - `run S` advances the whole number of frames nearest to S / step;
//   - `press` with several matching buttons presses the first in scene order;
//   - `enter`/`exit` count the tagged objects that are active and carry a
//     collider, and end the run when the component of TYPE is not active
//     (physics would report nothing to it); the stand-in is destroyed at once,
//     so no physics step sees it, and goes at the end of the next frame;
//   - `touch` picks the nearest active marker with the tag;
//   - `expect log` matches plain lines and `expect error` error lines only;
//   - `expect field` also compares a string field, exactly;
//   - a failed `expect adcalls` still accounts for the calls it saw.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/scenario_script.hpp"

namespace convoy::engine {
class Object;
}

namespace convoy::session {
class GameSession;
}

namespace convoy::scenario {

struct ScenarioResult {
    std::vector<std::string> failures;  ///< "FILE:LINE: expected ..., got ..." and why a run ended
    bool stopped = false;               ///< a command could not be carried out and ended the run
    bool passed() const { return failures.empty(); }
};

class ScenarioRunner {
public:
    ScenarioRunner(const ScenarioScript& script, session::GameSession& session);
    ScenarioResult run();

    /// Always in quotes, as a scenario writes a text.
    static std::string inQuotes(std::string_view text);
    /// Runs one command as run() does, for a caller that makes up the play as
    /// it goes (the monkey); false when it could not be carried out (the reason
    /// is the last of result().failures). Later commands may still follow.
    bool runOne(const ScenarioCommand& c);
    const ScenarioResult& result() const { return result_; }

    /// Told of every command just before it runs (a trace prints them).
    void setCommandObserver(std::function<void(const ScenarioCommand&)> observer) {
        commandObserver_ = std::move(observer);
    }

    /// Asked after every command that ran; each line it returns fails the run at that command.
    void setStepCheck(std::function<std::vector<std::string>(const ScenarioCommand&)> check) {
        stepCheck_ = std::move(check);
    }

private:
    friend struct ScenarioCommandTable;  // the handlers
    struct Stop {};                      // thrown to end the run after a command failed

    void execute(const ScenarioCommand& c);
    /// An expectation's verdict: a failure "expected ..., got `got`" unless `ok`.
    void check(const ScenarioCommand& c, bool ok, const std::string& got);
    void fail(const ScenarioCommand& c, const std::string& message);
    [[noreturn]] void abort(const ScenarioCommand& c, const std::string& message);
    engine::Object& object(const ScenarioCommand& c, const std::string& path);
    std::int32_t integer(const ScenarioCommand& c, std::size_t word);
    double number(const ScenarioCommand& c, std::size_t word);
    bool boolean(const ScenarioCommand& c, std::size_t word);
    void frames(long count);
    void boot(const ScenarioCommand& c);
    void load(const ScenarioCommand& c);
    void until(const ScenarioCommand& c);
    void press(const ScenarioCommand& c);
    void call(const ScenarioCommand& c);
    void set(const ScenarioCommand& c);
    void trigger(const ScenarioCommand& c, bool entry);
    void expectField(const ScenarioCommand& c);
    void expectLog(const ScenarioCommand& c);
    void expectAdCalls(const ScenarioCommand& c);

    const ScenarioScript& script_;
    session::GameSession& session_;
    ScenarioResult result_;
    std::function<void(const ScenarioCommand&)> commandObserver_;
    std::function<std::vector<std::string>(const ScenarioCommand&)> stepCheck_;
    double step_ = 1.0 / 60.0;
    std::size_t logMark_ = 0;     // the first line an expect log/error may match
    std::size_t adCallMark_ = 0;  // facade calls already accounted for by expect adcalls
};

}  // namespace convoy::scenario
