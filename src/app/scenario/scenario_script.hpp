#pragma once
// A scenario file, parsed: one command a line, words split on spaces, a word
// with spaces in double quotes, `#` to the end of the line a comment. The
// whole file is checked before anything runs, so a typo on line 40 never
// leaves a half-run scenario behind.

#include <string>
#include <string_view>
#include <vector>

namespace convoy::app {

struct ScenarioCommand {
    int line = 0;
    std::vector<std::string> words;  ///< words[0] is the command

    const std::string& word(std::size_t i) const { return words.at(i); }
    std::size_t size() const { return words.size(); }
};

struct ScenarioScript {
    std::string file;
    std::vector<ScenarioCommand> commands;
};

struct ScenarioError {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;  ///< "FILE:LINE: message"
};

/// Splits one line into words; false (with `problem` set) on an unterminated quote.
bool splitScenarioLine(std::string_view line, std::vector<std::string>& words, std::string& problem);

/// Parses and checks every command: known words, argument counts and kinds,
/// and set-up commands before `boot`/`load`. Every problem goes to `errors`.
ScenarioScript parseScenario(std::string file, std::string_view text, std::vector<ScenarioError>& errors);

}  // namespace convoy::app
