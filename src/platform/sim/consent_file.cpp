#include "platform/sim/consent_file.hpp"

#include <fmt/format.h>

#include "platform/move_aside.hpp"

#include <fstream>
#include <sstream>
#include <system_error>

namespace convoy::sim {

namespace {

constexpr std::string_view kHeader = "convoy-consent 1";

// Carriage returns are stripped along with blanks because the file is read in binary mode, where
// lines ending in CRLF keep their CR after getline.
std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

// The status in `text`, or the problem with it (naming the line).
std::optional<platform::ConsentStatus> parse(const std::string& text, std::string& problem) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool sawHeader = false;
    std::optional<platform::ConsentStatus> status;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so a reported number matches the
        // line seen in a text editor.
        ++number;
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (!sawHeader) {
            if (line != kHeader) {
                problem = fmt::format("line {}: expected '{}', found '{}'", number, kHeader, line);
                return std::nullopt;
            }
            sawHeader = true;
            continue;
        }
        // Only a space separates key from value. A line without one becomes a key with an empty
        // value, and a tab in its place makes the whole line an unknown entry.
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : trim(line.substr(space + 1));
        if (key != "status") {
            problem = fmt::format("line {}: unknown entry '{}'", number, key);
            return std::nullopt;
        }
        // Tested before the assignment below, so a repeated entry is refused even when both lines
        // name the same status.
        if (status) {
            problem = fmt::format("line {}: a second status", number);
            return std::nullopt;
        }
        status = platform::consentStatusFromName(value);
        if (!status) {
            problem = fmt::format("line {}: unknown consent status '{}'", number, value);
            return std::nullopt;
        }
    }
    if (!sawHeader) {
        problem = fmt::format("empty, expected '{}'", kHeader);
        return std::nullopt;
    }
    if (!status) {
        problem = fmt::format("line {}: no status entry", number);
        return std::nullopt;
    }
    return status;
}

}  // namespace

ConsentFileRead readConsentFile(const std::filesystem::path& path) {
    ConsentFileRead result;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return result;
    // A pipe would be read for ever, a folder is not ours to move: either is left as it is, and
    // this run keeps its consent in memory.
    if (!std::filesystem::is_regular_file(path, ec)) {
        result.writable = false;
        result.problem = fmt::format(
            "consent file '{}': is not a regular file, so it is left as it is and this run keeps its consent "
            "in memory",
            path.string());
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    std::string problem;
    if (!in) {
        problem = "cannot be opened";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        in.close();
        result.status = parse(text.str(), problem);
        if (result.status) return result;
    }
    // Keep the bad file for whoever wants to look at it; this run starts with nothing stored.
    const platform::MovedAside moved = platform::moveAsideDamaged(path);
    const std::filesystem::path& aside = moved.to;
    if (!moved) {
        result.writable = false;
        result.problem = fmt::format(
            "consent file '{}': {}; it could not be moved aside ({}), so it is left as it is and this run "
            "keeps "
            "its consent in memory",
            path.string(), problem, moved.error);
    } else {
        result.problem =
            fmt::format("consent file '{}': {}; moved aside to '{}', starting with no stored consent",
                        path.string(), problem, aside.string());
    }
    return result;
}

bool writeConsentFile(const std::filesystem::path& path, platform::ConsentStatus status, std::string* error) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << kHeader << "\nstatus " << platform::consentStatusName(status) << "\n";
        // Flushed before the check, because a full disk may show only when the buffered text is
        // really written out. The enclosing block then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            if (error) *error = fmt::format("cannot write '{}'", temp.string());
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built first because the remove() below reuses ec and would overwrite the
        // reason.
        if (error) *error = fmt::format("cannot replace '{}': {}", path.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

bool removeConsentFile(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    // A file that is already missing leaves ec clear, so forgetting twice still succeeds.
    std::filesystem::remove(path, ec);
    if (ec) {
        if (error) *error = fmt::format("cannot remove '{}': {}", path.string(), ec.message());
        return false;
    }
    return true;
}

}  // namespace convoy::sim
