#pragma once
// Moving a damaged file out of the way without ever losing an earlier one.
//
// A file that cannot be read is kept for whoever wants to look at it, next to
// itself, as FILE.damaged-YYYYMMDD-HHMMSS (UTC), or FILE.damaged-...-2, -3, ...
// when that name is taken: a second damaged file in the same second must not
// replace the first. The rename never replaces anything.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace convoy::platform {

struct MovedAside {
    std::filesystem::path to;  ///< where the file went
    std::string error;         ///< empty when it moved
    explicit operator bool() const { return error.empty(); }
};

/// Renames `from` to `to` unless `to` exists; 0, or the errno of the failure (EEXIST when taken).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

/// Moves `file` aside; each of `companions` (suffixes such as "-wal") that
/// exists next to it moves with it under the new name plus the same suffix.
MovedAside moveAsideDamaged(const std::filesystem::path& file,
                            std::initializer_list<std::string_view> companions = {});

}  // namespace convoy::platform
