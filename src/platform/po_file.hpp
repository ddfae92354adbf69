#pragma once
// A reader for GNU gettext message catalogues (.po), the translators' own
// format: every tool of the trade edits it, and its merge tools keep a
// translation in step with the English texts.
//
// What is read: `msgid`, `msgstr`, `msgctxt` (kept apart from the plain ids),
// `msgid_plural` with `msgstr[N]` (form 0 is used: the game's texts have no
// counts), strings continued on the following lines, the C escapes gettext
// writes (\n \t \" \\ and the rest of C's simple escapes), comments, and the
// `#, fuzzy` flag (a fuzzy entry is a guess awaiting review, and is not used,
// as gettext does). The header (the entry with the empty id) is read for its
// fields. An empty msgstr means not translated yet.
//
// A malformed line is an error naming the file and the line; the entries read
// before it are kept, the rest of the file is skipped. A translation with
// anything in braces but a plain {N} that its msgid has too is refused (an
// error with its line); the rest of the file is read.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::platform {

struct PoCatalogue {
    std::map<std::string, std::string, std::less<>> messages;  ///< id -> translation (translated ones only)
    std::map<std::string, std::string, std::less<>> header;    ///< "Language" -> "fr", ...
    std::vector<std::string> errors;                           ///< "FILE:LINE: problem"
    std::vector<std::string> ids;                              ///< every id, translated or not, in file order
    bool stopped = false;  ///< a malformed line ended the reading: its error is the last one
};

/// Parses `text` as the contents of the .po file `name` (used in messages).
PoCatalogue parsePo(std::string_view name, std::string_view text);
/// Reads and parses a file; a file that cannot be read is one error.
PoCatalogue readPoFile(const std::filesystem::path& path);

}  // namespace convoy::platform
