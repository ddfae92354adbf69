/*
 * Builds the text of scene errors: one line per error, the joined message of the exception, the
 * position of a JSON syntax error and the escaping of keys in pointers.
 */
#include "engine/scene_error.hpp"

#include <algorithm>

namespace convoy::engine {

std::string SceneError::text() const {
    if (pointer.empty()) return file + ": " + problem;
    return file + ":" + pointer + ": " + problem;
}

namespace {
std::string joinLines(const std::vector<SceneError>& errors) {
    std::string out;
    for (const SceneError& e : errors) {
        // Text is never empty, as it holds at least ": ", so only the first error goes without a
        // newline before it.
        if (!out.empty()) out += '\n';
        out += e.text();
    }
    return out;
}
}  // namespace

// The base is initialised before errors_, so the message is joined before the vector is moved
// from.
SceneLoadError::SceneLoadError(std::vector<SceneError> errors)
    : std::runtime_error(joinLines(errors)), errors_(std::move(errors)) {}

std::string malformedJsonMessage(std::string_view text, std::size_t byte, std::string_view parserMessage) {
    // The byte offset is exact; the parser's own column is not always (it can say 0).
    const std::size_t at = std::min<std::size_t>(byte == 0 ? 0 : byte - 1, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Keep only what went wrong: the parser's prefix repeats the position.
    std::string_view detail = parserMessage;
    // If either marker is missing, the parser's message is kept whole.
    if (const auto column = detail.find("column "); column != std::string_view::npos) {
        if (const auto colon = detail.find(": ", column); colon != std::string_view::npos) {
            detail.remove_prefix(colon + 2);
        }
    }
    return "malformed JSON at line " + std::to_string(line) + ", column " +
           std::to_string(at - lineStart + 1) + ": " + std::string(detail);
}

std::string jsonPointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    // One pass, so the ~ written for a slash is not escaped again: "a/b~c" becomes "a~1b~0c".
    for (const char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace convoy::engine
