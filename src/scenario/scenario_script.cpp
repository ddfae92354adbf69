#include "scenario/scenario_script.hpp"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

#include "scenario/play_recorder.hpp"
#include "scenario/scenario_commands.hpp"

namespace convoy::scenario {

std::string ScenarioError::text() const {
    return fmt::format("{}:{}: {}", file, line, message);
}

std::string quoteScenarioWord(std::string_view word) {
    // A carriage return splits words as a space does, so it is quoted like one.
    if (!word.empty() && word.find_first_of(" \t\r\"\\#") == std::string_view::npos) return std::string(word);
    std::string out = "\"";
    for (const char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string ScenarioCommand::text(std::size_t first) const {
    std::string out;
    // The separator test holds for empty words too: one is written as two quotes, so out is no
    // longer empty after it.
    for (std::size_t i = first; i < words.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += quoteScenarioWord(words[i]);
    }
    return out;
}

std::optional<double> parseScenarioNumber(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The end check refuses trailing text such as "2s", and a value too large for a double, such
    // as "1e999", comes back with an error code.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(value)) return std::nullopt;
    // from_chars also reads "inf" and "nan"; a number here starts with a digit, a sign or a point.
    const char first = text.front() == '-' && text.size() > 1 ? text[1] : text.front();
    if (!(first >= '0' && first <= '9') && first != '.') return std::nullopt;
    return value;
}

std::optional<std::int32_t> parseScenarioInteger(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || p != end) return std::nullopt;
    return value;
}

std::optional<bool> parseScenarioBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

bool splitScenarioLine(std::string_view line, std::vector<std::string>& words, std::string& problem) {
    words.clear();
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (isSpace(c)) {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        if (c == '"') {
            const std::size_t opened = i;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i];
                // Only a quote or a backslash can be escaped. Before anything else the backslash
                // is kept as a plain character, so \t inside quotes stays two characters.
                if (q == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    word += line[i + 1];
                    i += 2;
                    continue;
                }
                if (q == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                word += q;
                ++i;
            }
            if (!closed) {
                problem = fmt::format("unterminated quoted word (the quote at column {})", opened + 1);
                return false;
            }
            // A comment may follow the closing quote directly, but more text may not, so "a"b is
            // refused instead of being read as one word or two.
            if (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                problem = fmt::format("a quoted word must end at a space (column {})", i + 1);
                return false;
            }
        } else {
            while (i < line.size() && !isSpace(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    problem = fmt::format("a quote inside a word (column {}): quote the whole word", i + 1);
                    return false;
                }
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

ScenarioScript parseScenario(std::string file, std::string_view text, std::vector<ScenarioError>& errors) {
    ScenarioScript script;
    script.file = std::move(file);
    bool launched = false;
    int lineNo = 0;
    std::size_t pos = 0;
    std::vector<std::string> words;
    std::string problem;
    while (pos <= text.size()) {
        const auto end = text.find('\n', pos);
        const std::string_view line =
            text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++lineNo;
        if (!splitScenarioLine(line, words, problem)) {
            errors.push_back({script.file, lineNo, problem});
        } else if (!words.empty()) {
            ScenarioCommand command{lineNo, words};
            if (std::string e = checkScenarioCommand(command, launched); !e.empty()) {
                errors.push_back({script.file, lineNo, e});
            }
            if (words[0] == "boot" || words[0] == "load") launched = true;
            script.commands.push_back(std::move(command));
        }
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    if (auto problem = recordingProblem(script, text)) errors.push_back(std::move(*problem));
    return script;
}

}  // namespace convoy::scenario
