#pragma once
// A scenario file, parsed: one command a line, words split on spaces, a word
// with spaces in double quotes, `#` to the end of the line a comment. The
// whole file is checked before anything runs, so a typo on line 40 never
// leaves a half-run scenario behind.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::scenario {

/// The longest time a `run`, an `until` timeout or a latency may take: a day of
/// play. Past it a time is a typo, and frame counts would no longer fit.
inline constexpr double kMaxScenarioSeconds = 86400.0;
/// The longest frame step: the physics runs at most one second of fixed steps
/// a frame, so no frame could take a longer one.
inline constexpr double kMaxScenarioStep = 1.0;

struct ScenarioCommand {
    int line = 0;
    std::vector<std::string> words;  ///< words[0] is the command

    const std::string& word(std::size_t i) const { return words.at(i); }
    std::size_t size() const { return words.size(); }
    /// The words from `first` on as they would be written again, quoted where needed.
    std::string text(std::size_t first = 0) const;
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

/// Splits one line into words; false (with `problem` set) on an unterminated
/// quote or a quote that does not stand at a word's ends. Inside quotes, \" and
/// \\ stand for a quote and a backslash.
bool splitScenarioLine(std::string_view line, std::vector<std::string>& words, std::string& problem);

/// Parses and checks every command: known words, argument counts and kinds,
/// and set-up commands before `boot`/`load`. Every problem goes to `errors`.
ScenarioScript parseScenario(std::string file, std::string_view text, std::vector<ScenarioError>& errors);

/// A word as a scenario writes it: as it is, or quoted when it is empty or holds
/// a space, a quote, a backslash or a '#'.
std::string quoteScenarioWord(std::string_view word);

/// A decimal number as scenarios write them ("2", "-0.5", "1e-3"); none for
/// anything else, infinities and hex included.
std::optional<double> parseScenarioNumber(std::string_view text);
/// A decimal integer that fits 32 bits.
std::optional<std::int32_t> parseScenarioInteger(std::string_view text);
/// "true" or "false".
std::optional<bool> parseScenarioBool(std::string_view text);

}  // namespace convoy::scenario
