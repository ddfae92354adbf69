#include "platform/po_file.hpp"

#include <fmt/format.h>

#include "engine/text_catalogue.hpp"
#include "platform/printable.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace convoy::platform {

namespace {

// Carriage returns are stripped only at the end, which lets files with CRLF line ends parse like
// any other.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A quoted string with C escapes; the problem, or "" with `out` set.
std::string unquote(std::string_view s, std::string& out) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return "a text in double quotes was expected";
    out.clear();
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') return "a double quote inside a text must be written \\\"";
        if (c != '\\') {
            out += c;
            continue;
        }
        // The last character is the closing quote, so a backslash just before it has nothing to
        // escape. In "ab\" the backslash is at index 3 of 5 characters, and 3 + 2 reaches the
        // size.
        if (i + 2 >= s.size()) return "the text ends in a lone backslash";
        switch (s[++i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'a':
                out += '\a';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'v':
                out += '\v';
                break;
            case '"':
            case '\\':
            case '\'':
            case '?':
                out += s[i];
                break;
            default:
                return fmt::format("unknown escape \\{}", s[i]);
        }
    }
    return {};
}

// The part of the entry that a following line of bare quoted text continues.
enum class Part { None, Context, Id, Plural, Str, OtherForm };

struct Entry {
    std::string context, id, str;
    bool hasId = false, hasStr = false, fuzzy = false;
    int line = 0;
    int strLine = 0;
};

}  // namespace

PoCatalogue parsePo(std::string_view name, std::string_view text) {
    PoCatalogue po;
    Entry entry;
    Part part = Part::None;
    bool pendingFuzzy = false;

    auto fail = [&](int line, std::string_view problem) {
        po.errors.push_back(printable(fmt::format("{}:{}: {}", name, line, problem)));
    };
    // The texts are shown with their {N} replaced, and nothing else in braces
    // may be obeyed: a width or a fill there could ask for gigabytes.
    auto placeholdersFit = [&](const Entry& e) {
        std::size_t args = 0;
        for (std::size_t at = e.id.find('{'); at != std::string::npos; at = e.id.find('{', at + 1)) {
            std::size_t n = 0, i = at + 1;
            while (i < e.id.size() && i - at <= 6 && e.id[i] >= '0' && e.id[i] <= '9')
                n = n * 10 + static_cast<std::size_t>(e.id[i++] - '0');
            if (i > at + 1 && i < e.id.size() && e.id[i] == '}') args = std::max(args, n + 1);
        }
        std::string offending;
        const std::string problem = engine::placeholderProblem(e.str, args, &offending);
        if (problem.empty()) return true;
        fail(e.strLine, fmt::format("the translation of \"{}\" has {}: {}", e.id, offending, problem));
        return false;
    };
    auto finish = [&]() -> bool {
        if (!entry.hasId && !entry.hasStr && entry.context.empty()) return true;
        if (!entry.hasId || !entry.hasStr) {
            fail(entry.line, entry.hasId ? "the entry has a msgid but no msgstr" : "msgstr without a msgid");
            return false;
        }
        if (entry.id.empty() && entry.context.empty()) {
            // The header: "Field: value" lines.
            std::istringstream lines(entry.str);
            for (std::string l; std::getline(lines, l);) {
                const auto colon = l.find(':');
                if (colon == std::string::npos) continue;
                po.header[std::string(trim(std::string_view(l).substr(0, colon)))] =
                    std::string(trim(std::string_view(l).substr(colon + 1)));
            }
        } else {
            // A context keeps its entry apart from the same id without one.
            const std::string key = entry.context.empty() ? entry.id : entry.context + '\x04' + entry.id;
            po.ids.push_back(key);
            if (!entry.fuzzy && !entry.str.empty() && placeholdersFit(entry)) po.messages[key] = entry.str;
        }
        entry = Entry{};
        part = Part::None;
        return true;
    };

    // At a bad line: the entry read so far still serves if it is whole, and the rest is skipped.
    auto bail = [&]() -> PoCatalogue {
        po.stopped = true;
        if (entry.hasId && entry.hasStr) {
            // Its refusal, if any, goes before the line that stopped the reading, which stays last.
            const std::size_t errors = po.errors.size();
            finish();
            if (errors > 0 && po.errors.size() > errors) {
                std::rotate(po.errors.begin() + static_cast<std::ptrdiff_t>(errors - 1),
                            po.errors.begin() + static_cast<std::ptrdiff_t>(errors), po.errors.end());
            }
        }
        return std::move(po);
    };

    int lineNo = 0;
    std::size_t start = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") start = 3;  // a byte-order mark some editors write
    while (start <= text.size()) {
        const auto end = text.find('\n', start);
        const std::string_view raw =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() + 1 : end + 1;
        ++lineNo;
        const std::string_view line = trim(raw);
        if (line.empty()) continue;
        if (line.front() == '#') {
            if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos)
                pendingFuzzy = true;
            // "#~" keeps obsolete entries as comments: nothing to read.
            continue;
        }
        std::string value;
        if (line.front() == '"') {
            if (part == Part::None) {
                fail(lineNo, "a continued text with no msgid or msgstr before it");
                return bail();
            }
            if (auto problem = unquote(line, value); !problem.empty()) {
                fail(lineNo, problem);
                return bail();
            }
            switch (part) {
                case Part::Context:
                    entry.context += value;
                    break;
                case Part::Id:
                    entry.id += value;
                    break;
                case Part::Str:
                    entry.str += value;
                    break;
                default:
                    break;
            }
            continue;
        }
        const auto space = line.find_first_of(" \t");
        const std::string_view keyword = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? "" : trim(line.substr(space));
        if (auto problem = unquote(rest, value); !problem.empty()) {
            fail(lineNo, fmt::format("{}: {}", keyword, problem));
            return bail();
        }
        if (keyword == "msgctxt" || (keyword == "msgid" && part != Part::Context)) {
            if (!finish()) return bail();
            entry.line = lineNo;
            entry.fuzzy = pendingFuzzy;
            pendingFuzzy = false;
        }
        if (keyword == "msgctxt") {
            entry.context = value;
            part = Part::Context;
        } else if (keyword == "msgid") {
            if (entry.line == 0) entry.line = lineNo;
            entry.id = value;
            entry.hasId = true;
            part = Part::Id;
        } else if (keyword == "msgid_plural") {
            if (!entry.hasId) {
                fail(lineNo, "msgid_plural without a msgid");
                return bail();
            }
            part = Part::Plural;
        } else if (keyword == "msgstr" || keyword == "msgstr[0]") {
            if (!entry.hasId) {
                fail(lineNo, fmt::format("{} without a msgid", keyword));
                return bail();
            }
            if (entry.hasStr) {
                fail(lineNo, fmt::format("a second {} for the msgid of line {}", keyword, entry.line));
                return bail();
            }
            entry.str = value;
            entry.hasStr = true;
            entry.strLine = lineNo;
            part = Part::Str;
        } else if (keyword.substr(0, 7) == "msgstr[" && keyword.back() == ']') {
            part = Part::OtherForm;
        } else {
            fail(lineNo, fmt::format("unknown keyword '{}' (msgid, msgstr, msgctxt, msgid_plural, msgstr[N])",
                                     keyword));
            return bail();
        }
    }
    finish();
    return po;
}

PoCatalogue readPoFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        PoCatalogue po;
        po.errors.push_back(fmt::format("{}: cannot read the message catalogue", path.string()));
        return po;
    }
    std::stringstream text;
    // An empty file leaves `text` empty, which parses to an empty catalogue without errors.
    text << in.rdbuf();
    return parsePo(path.string(), text.str());
}

}  // namespace convoy::platform
