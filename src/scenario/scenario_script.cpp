#include "scenario/scenario_script.hpp"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <set>

#include "ads/ad_operation.hpp"
#include "ads/banner_placement.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "scenario/scene_paths.hpp"
#include "session/game_session.hpp"

namespace convoy::app {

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

namespace {

bool isCount(const std::string& s) {
    const auto n = parseScenarioInteger(s);
    return n && *n >= 0;
}

bool isSeconds(const std::string& s) {
    const auto n = parseScenarioNumber(s);
    return n && *n >= 0.0 && *n <= kMaxScenarioSeconds;
}

// "got 'X'" with the range when X is a number outside it.
std::string secondsProblem(std::string_view expected, const std::string& s) {
    if (parseScenarioNumber(s))
        return fmt::format("{} (0 to {}), got '{}'", expected, kMaxScenarioSeconds, s);
    return fmt::format("{}, got '{}'", expected, s);
}

bool isAdKind(const std::string& s) {
    return sim::adKindFromName(s).has_value();
}

std::string boolProblem(const std::string& s) {
    return parseScenarioBool(s) ? std::string() : fmt::format("expected true or false, got '{}'", s);
}

std::string pathProblem(const std::string& s) {
    return parseScenePath(s).problem;
}

std::string checkExpect(const ScenarioCommand& c) {
    const auto n = c.size();
    if (n < 2) return "'expect' needs what to expect";
    const std::string& what = c.word(1);
    // Problems of the argument count come first: the kinds are only checked when it is right.
    auto shape = [&](std::size_t count, std::string_view usage) -> std::string {
        return n == count ? std::string() : fmt::format("usage: expect {}", usage);
    };
    auto first = [](std::initializer_list<std::string> problems) {
        for (const auto& p : problems) {
            if (!p.empty()) return p;
        }
        return std::string();
    };
    if (what == "active" || what == "pressable" || what == "kinematic") {
        if (auto e = shape(4, what + " PATH true|false"); !e.empty()) return e;
        return first({pathProblem(c.word(2)), boolProblem(c.word(3))});
    }
    if (what == "text") {
        if (auto e = shape(4, "text PATH \"TEXT\""); !e.empty()) return e;
        return pathProblem(c.word(2));
    }
    if (what == "prefs") {
        if (auto e = shape(4, "prefs KEY VALUE|absent"); !e.empty()) return e;
        if (c.word(3) == "absent" || parseScenarioInteger(c.word(3))) return "";
        return fmt::format("expected an integer or 'absent', got '{}'", c.word(3));
    }
    if (what == "static") {
        if (auto e = shape(4, "static LEVELSELECCION_NO N"); !e.empty()) return e;
        if (c.word(2) != "LEVELSELECCION_NO")
            return fmt::format("unknown static '{}' (LEVELSELECCION_NO)", c.word(2));
        return parseScenarioInteger(c.word(3)) ? "" : fmt::format("expected an integer, got '{}'", c.word(3));
    }
    if (what == "field") {
        if (auto e = shape(4, "field TYPE.FIELD VALUE"); !e.empty()) return e;
        return parseTypeMember(c.word(2)).problem;
    }
    if (what == "timescale") {
        if (auto e = shape(3, "timescale X"); !e.empty()) return e;
        const auto scale = parseScenarioNumber(c.word(2));
        return scale && *scale >= 0.0 ? ""
                                      : fmt::format("expected a time scale (0 or more), got '{}'", c.word(2));
    }
    if (what == "audio") {
        if (auto e = shape(3, "audio paused|running"); !e.empty()) return e;
        return (c.word(2) == "paused" || c.word(2) == "running")
                   ? ""
                   : fmt::format("expected paused or running, got '{}'", c.word(2));
    }
    if (what == "scene") {
        if (auto e = shape(3, "scene N"); !e.empty()) return e;
        return isCount(c.word(2)) ? "" : fmt::format("expected a build index, got '{}'", c.word(2));
    }
    if (what == "animator") {
        if (auto e = shape(5, "animator PATH PARAM true|false"); !e.empty()) return e;
        return first({pathProblem(c.word(2)), boolProblem(c.word(4))});
    }
    if (what == "sound") {
        if (auto e = shape(4, "sound PATH N"); !e.empty()) return e;
        return first({pathProblem(c.word(2)),
                      isCount(c.word(3)) ? "" : fmt::format("expected a play count, got '{}'", c.word(3))});
    }
    if (what == "log" || what == "error" || what == "no-log") return shape(3, what + " \"LINE\"");
    if (what == "adcalls") {
        for (std::size_t i = 2; i < n; ++i) {
            if (!ads::adOpFromName(c.word(i))) {
                return fmt::format("'{}' is not an operation of the ad manager facade", c.word(i));
            }
        }
        return "";
    }
    if (what == "requests") {
        if (auto e = shape(4, "requests KIND N"); !e.empty()) return e;
        if (!isAdKind(c.word(2))) return fmt::format("unknown ad kind '{}'", c.word(2));
        return isCount(c.word(3)) ? "" : fmt::format("expected a request count, got '{}'", c.word(3));
    }
    if (what == "units") {
        if (auto e = shape(4, "units KIND \"U1,U2,...\""); !e.empty()) return e;
        return isAdKind(c.word(2)) ? "" : fmt::format("unknown ad kind '{}'", c.word(2));
    }
    if (what == "showing") {
        if (auto e = shape(4, "showing KIND true|false"); !e.empty()) return e;
        if (!isAdKind(c.word(2)) || c.word(2) == "banner") {
            return fmt::format(
                "unknown full-screen ad kind '{}' (interstitial, rewarded, rewarded-interstitial, "
                "app-open)",
                c.word(2));
        }
        return boolProblem(c.word(3));
    }
    if (what == "banner") {
        if (auto e = shape(4, "banner PLACEMENT shown|hidden|none"); !e.empty()) return e;
        if (!ads::bannerPlacementFromName(c.word(2)))
            return fmt::format("unknown banner placement '{}'", c.word(2));
        const auto& s = c.word(3);
        return (s == "shown" || s == "hidden" || s == "none")
                   ? ""
                   : fmt::format("expected shown, hidden or none, got '{}'", s);
    }
    if (what == "consent-form") {
        if (auto e = shape(3, "consent-form true|false"); !e.empty()) return e;
        return boolProblem(c.word(2));
    }
    return fmt::format("unknown expectation '{}'", what);
}

std::string checkAdnet(const ScenarioCommand& c) {
    if (c.size() != 3) return "usage: adnet KEY VALUE";
    const std::string& key = c.word(1);
    const std::string& v = c.word(2);
    if (key == "fill") {
        const auto f = parseScenarioNumber(v);
        return (f && *f >= 0.0 && *f <= 1.0) ? ""
                                             : fmt::format("fill takes a share from 0 to 1, got '{}'", v);
    }
    if (key == "latency")
        return isSeconds(v)
                   ? ""
                   : fmt::format("latency takes seconds (0 to {}), got '{}'", kMaxScenarioSeconds, v);
    if (key == "consent") {
        return (v == "required" || v == "not-required" || v == "stored")
                   ? ""
                   : fmt::format("consent takes required, not-required or stored, got '{}'", v);
    }
    if (key == "answer") {
        return (v == "accept" || v == "refuse" || v == "error")
                   ? ""
                   : fmt::format("answer takes accept, refuse or error, got '{}'", v);
    }
    if (key == "update")
        return (v == "ok" || v == "error") ? "" : fmt::format("update takes ok or error, got '{}'", v);
    if (key == "init")
        return (v == "ok" || v == "fail") ? "" : fmt::format("init takes ok or fail, got '{}'", v);
    return fmt::format("unknown adnet setting '{}' (fill, latency, consent, answer, update, init)", key);
}

std::string checkCommand(const ScenarioCommand& c, bool launched) {
    const std::string& cmd = c.word(0);
    const auto n = c.size();
    auto usage = [&](std::size_t count, std::string_view text) -> std::string {
        return n == count ? std::string() : fmt::format("usage: {}", text);
    };
    auto setUpOnly = [&]() -> std::string {
        return launched ? fmt::format("'{}' is a set-up command: it must come before boot or load", cmd) : "";
    };
    if (cmd == "prefs") {
        if (auto e = usage(3, "prefs KEY VALUE"); !e.empty()) return e;
        return parseScenarioInteger(c.word(2)) ? "" : fmt::format("expected an integer, got '{}'", c.word(2));
    }
    if (cmd == "prefs-clear") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        return usage(1, "prefs-clear");
    }
    if (cmd == "static") {
        if (auto e = usage(3, "static LEVELSELECCION_NO N"); !e.empty()) return e;
        if (c.word(1) != "LEVELSELECCION_NO")
            return fmt::format("unknown static '{}' (LEVELSELECCION_NO)", c.word(1));
        return parseScenarioInteger(c.word(2)) ? "" : fmt::format("expected an integer, got '{}'", c.word(2));
    }
    if (cmd == "memory") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        if (auto e = usage(2, "memory MB"); !e.empty()) return e;
        const auto mb = parseScenarioInteger(c.word(1));
        return (mb && *mb > 0) ? "" : fmt::format("expected megabytes (more than 0), got '{}'", c.word(1));
    }
    if (cmd == "wire") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        if (auto e = usage(3, "wire FIELD VALUE"); !e.empty()) return e;
        return checkAdWiring(c.word(1), c.word(2));
    }
    if (cmd == "adnet") {
        if (auto e = setUpOnly(); !e.empty()) return e;
        return checkAdnet(c);
    }
    if (cmd == "step") {
        if (auto e = usage(2, "step SECONDS"); !e.empty()) return e;
        const auto s = parseScenarioNumber(c.word(1));
        return (s && *s > 0.0 && *s <= kMaxScenarioStep)
                   ? ""
                   : fmt::format("expected a frame step in seconds (more than 0, at most {}), got '{}'",
                                 kMaxScenarioStep, c.word(1));
    }
    if (cmd == "boot" || cmd == "drive" || cmd == "background" || cmd == "foreground") return usage(1, cmd);
    if (cmd == "load") {
        if (auto e = usage(2, "load N"); !e.empty()) return e;
        return isCount(c.word(1)) ? "" : fmt::format("expected a build index, got '{}'", c.word(1));
    }
    if (cmd == "run") {
        if (auto e = usage(2, "run SECONDS"); !e.empty()) return e;
        return isSeconds(c.word(1)) ? "" : secondsProblem("expected seconds", c.word(1));
    }
    if (cmd == "frames") {
        if (auto e = usage(2, "frames N"); !e.empty()) return e;
        return isCount(c.word(1)) ? "" : fmt::format("expected a frame count, got '{}'", c.word(1));
    }
    if (cmd == "until") {
        if ((n != 3 && n != 4) || c.word(2) != "active") return "usage: until PATH active [TIMEOUT]";
        if (auto e = pathProblem(c.word(1)); !e.empty()) return e;
        return (n == 3 || isSeconds(c.word(3))) ? ""
                                                : secondsProblem("expected a timeout in seconds", c.word(3));
    }
    if (cmd == "press") return usage(2, "press WORD");
    if (cmd == "call") {
        if (n != 2 && n != 3) return "usage: call TYPE.OPERATION [ARG]";
        return parseTypeMember(c.word(1)).problem;
    }
    if (cmd == "set") {
        if (auto e = usage(3, "set TYPE.FIELD VALUE"); !e.empty()) return e;
        return parseTypeMember(c.word(1)).problem;
    }
    if (cmd == "enter" || cmd == "exit") {
        if (auto e = usage(3, cmd + " TYPE TAG"); !e.empty()) return e;
        return isIdentifier(c.word(1)) ? "" : fmt::format("'{}' is not a component type name", c.word(1));
    }
    if (cmd == "touch") return usage(2, "touch TAG");
    if (cmd == "ad") {
        if (auto e = usage(2, "ad close|fail"); !e.empty()) return e;
        return (c.word(1) == "close" || c.word(1) == "fail")
                   ? ""
                   : fmt::format("expected close or fail, got '{}'", c.word(1));
    }
    if (cmd == "expect") return checkExpect(c);
    return fmt::format("unknown command '{}'", cmd);
}

}  // namespace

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
            if (std::string e = checkCommand(command, launched); !e.empty()) {
                errors.push_back({script.file, lineNo, e});
            }
            if (words[0] == "boot" || words[0] == "load") launched = true;
            script.commands.push_back(std::move(command));
        }
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return script;
}

}  // namespace convoy::app
