/*
 * Turns scenario text into a list of commands and a list of problems. parseScenario walks the text
 * line by line, has splitScenarioLine cut each line into words, and hands those to checkCommand,
 * which passes `expect` and `adnet` lines on to their own checkers. A checker answers with a
 * string: empty means the line is well formed, other text is the message to report. The one fact
 * carried between lines that affects checking is whether a boot or load has been seen. Whether a
 * path, type or field exists in a scene is not looked up here.
 */
#include "app/scenario/scenario_script.hpp"

#include <charconv>
#include <fmt/format.h>
#include <set>

namespace convoy::app {

std::string ScenarioError::text() const { return fmt::format("{}:{}: {}", file, line, message); }

// On false, `words` holds what came before the open quote. `problem` is written only on failure,
// so it means something only after a false return. A blank or comment-only line succeeds with no
// words.
bool splitScenarioLine(std::string_view line, std::vector<std::string>& words, std::string& problem) {
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Treating '\r' as a blank keeps the carriage return of a CRLF line ending out of the last
        // word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        std::string word;
        // A quote opens a quoted word only where a word starts; inside a bare word it is an
        // ordinary character. The closing quote ends the word, so "a"b gives two words, and ""
        // gives one empty word that still counts as an argument.
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i];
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
                problem = "unterminated quoted word";
                return false;
            }
        } else {
            // A bare word also ends at '#', so Play#go yields Play and the rest is a comment. A
            // word that needs a '#' has to be quoted.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

namespace {

// The whole string must be consumed, so "12a" fails. An empty string, a leading '+' and a value
// outside the range of int fail too; "-3" passes.
bool isInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

// stod reads as far as it can, so "1.5s" parses with `used` at 3 against a size of 4 and is
// refused. It throws on text that is no number or is out of range, which the catch turns into
// false. Callers rely on this check before calling stod on the same word themselves.
bool isNumber(const std::string& s) {
    if (s.empty()) return false;
    try {
        std::size_t used = 0;
        (void)std::stod(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}

bool isBool(const std::string& s) { return s == "true" || s == "false"; }

// Needs text on both sides of the first dot: ".x" and "x." fail. Later dots are not examined, so
// "A.B.C" passes.
bool isDottedPath(const std::string& s) {
    const auto dot = s.find('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < s.size();
}

const std::set<std::string>& placements() {
    static const std::set<std::string> names = {
        "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right",
        "rectangle-top-left", "rectangle-top-right", "rectangle-bottom-left", "rectangle-bottom-right",
        "full-width-top", "full-width-bottom", "custom-width-top", "custom-width-bottom",
        "custom-width-top-left", "custom-width-top-right", "custom-width-bottom-left",
        "custom-width-bottom-right"};
    return names;
}

const std::set<std::string>& adKinds() {
    static const std::set<std::string> kinds = {"banner", "interstitial", "rewarded", "rewarded-interstitial",
                                                "app-open"};
    return kinds;
}

// Returns the problem with the command, or an empty string when it is well formed.
std::string checkExpect(const ScenarioCommand& c) {
    // The count includes `expect` itself, so `expect prefs KEY 3` has n = 4 with the value in word
    // 3. The branches that read arguments check the count first, because word() throws on an index
    // past the end.
    const auto n = c.size();
    if (n < 2) return "'expect' needs what to expect";
    const std::string& what = c.word(1);
    // Gives an empty string on the exact count, otherwise the usage message. The message is
    // formatted before returning, so callers may pass the c_str() of a temporary string.
    auto need = [&](std::size_t count, const char* usage) -> std::string {
        return n == count ? std::string() : fmt::format("usage: expect {}", usage);
    };
    if (what == "active" || what == "pressable" || what == "kinematic") {
        if (auto e = need(4, (what + " PATH true|false").c_str()); !e.empty()) return e;
        return isBool(c.word(3)) ? "" : "expected true or false, got '" + c.word(3) + "'";
    }
    if (what == "text") return need(4, "text PATH \"TEXT\"");
    if (what == "prefs") {
        if (auto e = need(4, "prefs KEY VALUE|absent"); !e.empty()) return e;
        return (c.word(3) == "absent" || isInt(c.word(3))) ? "" : "expected an integer or 'absent', got '" + c.word(3) + "'";
    }
    if (what == "static") {
        if (auto e = need(4, "static LEVELSELECCION_NO N"); !e.empty()) return e;
        if (c.word(2) != "LEVELSELECCION_NO") return "unknown static '" + c.word(2) + "'";
        return isInt(c.word(3)) ? "" : "expected an integer, got '" + c.word(3) + "'";
    }
    if (what == "field") {
        if (auto e = need(4, "field TYPE.FIELD VALUE"); !e.empty()) return e;
        return isDottedPath(c.word(2)) ? "" : "expected TYPE.FIELD, got '" + c.word(2) + "'";
    }
    if (what == "timescale") {
        if (auto e = need(3, "timescale X"); !e.empty()) return e;
        return isNumber(c.word(2)) ? "" : "expected a number, got '" + c.word(2) + "'";
    }
    if (what == "audio") {
        if (auto e = need(3, "audio paused|running"); !e.empty()) return e;
        return (c.word(2) == "paused" || c.word(2) == "running") ? "" : "expected paused or running";
    }
    if (what == "scene") {
        if (auto e = need(3, "scene N"); !e.empty()) return e;
        return isInt(c.word(2)) ? "" : "expected a build index, got '" + c.word(2) + "'";
    }
    if (what == "animator") {
        if (auto e = need(5, "animator PATH PARAM true|false"); !e.empty()) return e;
        return isBool(c.word(4)) ? "" : "expected true or false, got '" + c.word(4) + "'";
    }
    if (what == "sound") {
        if (auto e = need(4, "sound PATH N"); !e.empty()) return e;
        return isInt(c.word(3)) ? "" : "expected a count, got '" + c.word(3) + "'";
    }
    if (what == "log" || what == "error" || what == "no-log") return need(3, (what + " \"LINE\"").c_str());
    // The number of words after `adcalls` is not checked, so it is accepted with none or with
    // several.
    if (what == "adcalls") return "";
    if (what == "requests") {
        if (auto e = need(4, "requests KIND N"); !e.empty()) return e;
        if (!adKinds().count(c.word(2))) return "unknown ad kind '" + c.word(2) + "'";
        return isInt(c.word(3)) ? "" : "expected a count, got '" + c.word(3) + "'";
    }
    if (what == "units") {
        if (auto e = need(4, "units KIND \"U1,U2,...\""); !e.empty()) return e;
        return adKinds().count(c.word(2)) ? "" : "unknown ad kind '" + c.word(2) + "'";
    }
    if (what == "showing") {
        if (auto e = need(4, "showing KIND true|false"); !e.empty()) return e;
        // A banner is an ad kind but not a full-screen one, so it is refused here although
        // `requests` and `units` accept it.
        if (!adKinds().count(c.word(2)) || c.word(2) == "banner") return "unknown full-screen ad kind '" + c.word(2) + "'";
        return isBool(c.word(3)) ? "" : "expected true or false, got '" + c.word(3) + "'";
    }
    if (what == "banner") {
        if (auto e = need(4, "banner PLACEMENT shown|hidden|none"); !e.empty()) return e;
        if (!placements().count(c.word(2))) return "unknown banner placement '" + c.word(2) + "'";
        const auto& s = c.word(3);
        return (s == "shown" || s == "hidden" || s == "none") ? "" : "expected shown, hidden or none";
    }
    if (what == "consent-form") {
        if (auto e = need(3, "consent-form true|false"); !e.empty()) return e;
        return isBool(c.word(2)) ? "" : "expected true or false, got '" + c.word(2) + "'";
    }
    return "unknown expectation '" + what + "'";
}

std::string checkAdnet(const ScenarioCommand& c) {
    if (c.size() != 3) return "usage: adnet KEY VALUE";
    const std::string& key = c.word(1);
    const std::string& v = c.word(2);
    if (key == "fill") {
        // The number test must stay ahead of stod, which would otherwise throw out of the parser
        // on a word such as "half". Both bounds are included: 0 and 1 pass, 1.2 is refused.
        if (!isNumber(v)) return "expected a number from 0 to 1, got '" + v + "'";
        const double f = std::stod(v);
        return (f >= 0.0 && f <= 1.0) ? "" : "fill must be from 0 to 1, got '" + v + "'";
    }
    if (key == "latency") return (isNumber(v) && std::stod(v) >= 0.0) ? "" : "expected seconds, got '" + v + "'";
    if (key == "consent")
        return (v == "required" || v == "not-required" || v == "stored") ? "" : "expected required, not-required or stored";
    if (key == "answer") return (v == "accept" || v == "refuse" || v == "error") ? "" : "expected accept, refuse or error";
    if (key == "update") return (v == "ok" || v == "error") ? "" : "expected ok or error";
    if (key == "init") return (v == "ok" || v == "fail") ? "" : "expected ok or fail";
    return "unknown adnet key '" + key + "'";
}

// Needs at least one word, which parseScenario ensures by skipping empty lines. `launched`
// describes the lines before this one, so the first boot or load is itself checked with false.
std::string checkCommand(const ScenarioCommand& c, bool launched) {
    const std::string& cmd = c.word(0);
    const auto n = c.size();
    auto usage = [&](std::size_t count, const char* text) -> std::string {
        return n == count ? std::string() : fmt::format("usage: {}", text);
    };
    // Commands that use this test it before their argument count, so a misplaced `memory` with a
    // missing argument is reported for its position, not its usage.
    auto setUpOnly = [&]() -> std::string {
        return launched ? fmt::format("'{}' is a set-up command: it must come before boot or load", cmd) : "";
    };
    if (cmd == "prefs") {
        if (auto e = usage(3, "prefs KEY VALUE"); !e.empty()) return e;
        return isInt(c.word(2)) ? "" : "expected an integer, got '" + c.word(2) + "'";
    }
    if (cmd == "prefs-clear") return usage(1, "prefs-clear");
    if (cmd == "static") {
        if (auto e = usage(3, "static LEVELSELECCION_NO N"); !e.empty()) return e;
        if (c.word(1) != "LEVELSELECCION_NO") return "unknown static '" + c.word(1) + "'";
        return isInt(c.word(2)) ? "" : "expected an integer, got '" + c.word(2) + "'";
    }
    if (cmd == "memory") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        if (auto e = usage(2, "memory MB"); !e.empty()) return e;
        return isInt(c.word(1)) ? "" : "expected megabytes, got '" + c.word(1) + "'";
    }
    if (cmd == "wire") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        return usage(3, "wire FIELD VALUE");
    }
    if (cmd == "adnet") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        return checkAdnet(c);
    }
    if (cmd == "step") {
        if (auto e = usage(2, "step SECONDS"); !e.empty()) return e;
        return (isNumber(c.word(1)) && std::stod(c.word(1)) > 0.0) ? "" : "expected a positive number of seconds";
    }
    if (cmd == "boot" || cmd == "drive" || cmd == "background" || cmd == "foreground") return usage(1, cmd.c_str());
    if (cmd == "load") {
        if (auto e = usage(2, "load N"); !e.empty()) return e;
        return isInt(c.word(1)) ? "" : "expected a build index, got '" + c.word(1) + "'";
    }
    if (cmd == "run") {
        if (auto e = usage(2, "run SECONDS"); !e.empty()) return e;
        return (isNumber(c.word(1)) && std::stod(c.word(1)) >= 0.0) ? "" : "expected seconds, got '" + c.word(1) + "'";
    }
    if (cmd == "frames") {
        if (auto e = usage(2, "frames N"); !e.empty()) return e;
        // isInt has already shown that the value fits an int, so stoi cannot throw here. Zero
        // frames is accepted, as is `run 0`, while `step` insists on more than zero.
        return (isInt(c.word(1)) && std::stoi(c.word(1)) >= 0) ? "" : "expected a frame count, got '" + c.word(1) + "'";
    }
    if (cmd == "until") {
        // The timeout is optional, so both three and four words are valid, and word 3 may be read
        // only when n is 4.
        if (n != 3 && n != 4) return "usage: until PATH active [TIMEOUT]";
        if (c.word(2) != "active") return "usage: until PATH active [TIMEOUT]";
        return (n == 3 || isNumber(c.word(3))) ? "" : "expected a timeout in seconds, got '" + c.word(3) + "'";
    }
    if (cmd == "press") return usage(2, "press WORD");
    if (cmd == "call") {
        if (n != 2 && n != 3) return "usage: call TYPE.OPERATION [ARG]";
        return isDottedPath(c.word(1)) ? "" : "expected TYPE.OPERATION, got '" + c.word(1) + "'";
    }
    if (cmd == "set") {
        if (auto e = usage(3, "set TYPE.FIELD VALUE"); !e.empty()) return e;
        return isDottedPath(c.word(1)) ? "" : "expected TYPE.FIELD, got '" + c.word(1) + "'";
    }
    if (cmd == "enter" || cmd == "exit") return usage(3, (cmd + " TYPE TAG").c_str());
    if (cmd == "touch") return usage(2, "touch TAG");
    if (cmd == "ad") {
        if (auto e = usage(2, "ad close|fail"); !e.empty()) return e;
        return (c.word(1) == "close" || c.word(1) == "fail") ? "" : "expected close or fail, got '" + c.word(1) + "'";
    }
    if (cmd == "expect") return checkExpect(c);
    return "unknown command '" + cmd + "'";
}

}  // namespace

// Appends to `errors` without clearing it, so one list can gather the problems of several files.
// The returned script can contain commands that failed their check; a caller must see that no
// errors were added before running it.
ScenarioScript parseScenario(std::string file, std::string_view text, std::vector<ScenarioError>& errors) {
    ScenarioScript script;
    script.file = std::move(file);
    bool launched = false;
    int lineNo = 0;
    std::size_t pos = 0;
    std::vector<std::string> words;
    std::string problem;
    // The test is <= so that the empty piece after a final newline, or an empty text, still goes
    // through as one line without words. At pos == size, substr is still valid and find returns
    // npos, which ends the loop below.
    while (pos <= text.size()) {
        const auto end = text.find('\n', pos);
        const std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        ++lineNo;
        if (!splitScenarioLine(line, words, problem)) {
            errors.push_back({script.file, lineNo, problem});
        } else if (!words.empty()) {
            // The words are copied because the next splitScenarioLine call clears and refills the
            // shared vector.
            ScenarioCommand command{lineNo, words};
            if (std::string e = checkCommand(command, launched); !e.empty()) {
                errors.push_back({script.file, lineNo, e});
            }
            // Set after the check and even when this line had an error. A mistyped `boot now`
            // therefore still counts as the launch, and a `wire` after it is reported as too late.
            if (words[0] == "boot" || words[0] == "load") launched = true;
            // Lines that failed to split never get here, so each command has at least one word.
            // Line numbers count every line from 1, including blank ones, and so can skip between
            // neighbouring commands.
            script.commands.push_back(std::move(command));
        }
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return script;
}

}  // namespace convoy::app
