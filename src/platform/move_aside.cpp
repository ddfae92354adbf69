#include "platform/move_aside.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace convoy::platform {

namespace fs = std::filesystem;

namespace {

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

}  // namespace

int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: check, then rename. A link to nothing is there too.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec)) || ec) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

MovedAside moveAsideDamaged(const fs::path& file, std::initializer_list<std::string_view> companions) {
    MovedAside result;
    const std::string stamp = ".damaged-" + utcStamp();
    int err = EEXIST;
    // Only EEXIST leads to another try: first the plain stamp, then the stamp with -2, and so on
    // up to -1000.
    for (int attempt = 1; attempt <= 1000 && err == EEXIST; ++attempt) {
        result.to = withSuffix(file, attempt == 1 ? stamp : fmt::format("{}-{}", stamp, attempt));
        bool taken = false;
        for (const auto companion : companions) {
            std::error_code ec;
            taken = taken || fs::exists(withSuffix(result.to, companion), ec);
        }
        err = taken ? EEXIST : renameNoReplace(file, result.to);
    }
    if (err != 0) {
        result.error = std::strerror(err);
        return result;
    }
    for (const auto companion : companions) {
        const fs::path from = withSuffix(file, companion);
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        // The main file has already moved by now, so on an error `to` still names its new place,
        // and the companions not yet reached stay under their old names.
        if (const int companionErr = renameNoReplace(from, withSuffix(result.to, companion));
            companionErr != 0) {
            result.error = fmt::format("moved it to \"{}\" but not its {} file: {}", result.to.string(),
                                       companion, std::strerror(companionErr));
            return result;
        }
    }
    return result;
}

}  // namespace convoy::platform
