#pragma once
// What is wrong with a scene file (or a build list): every problem found in it,
// each naming the file, the JSON pointer of the offending value and the problem,
// so a scene author can fix them all in one pass.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::engine {

struct SceneError {
    std::string file;     ///< the file as it was named to the loader
    std::string pointer;  ///< RFC 6901 pointer into the file, "" for the whole document
    std::string problem;

    /// "FILE:POINTER: problem", or "FILE: problem" for the whole document.
    std::string text() const;
};

/// Thrown when a scene cannot be built; nothing of it was kept.
class SceneLoadError : public std::runtime_error {
public:
    explicit SceneLoadError(std::vector<SceneError> errors);

    /// Every problem, in the order found (structure and values first, then references).
    const std::vector<SceneError>& errors() const { return errors_; }

private:
    std::vector<SceneError> errors_;
};

/// "malformed JSON at line L, column C: DETAIL" from the parser's byte offset (1-based,
/// as the JSON library reports it) and its message.
std::string malformedJsonMessage(std::string_view text, std::size_t byte, std::string_view parserMessage);

/// Escapes a key for use as one token of a JSON pointer ("~" -> "~0", "/" -> "~1").
std::string jsonPointerToken(std::string_view key);

}  // namespace convoy::engine
