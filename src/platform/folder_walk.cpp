#include "platform/folder_walk.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace convoy::platform {

bool makeFolders(const std::filesystem::path& folder, mode_t mode, std::string& why,
                 const MakeFolder& makeFolder) {
    std::filesystem::path partial;
    for (const std::filesystem::path& part : folder) {
        partial /= part;
        const int made = makeFolder ? makeFolder(partial.c_str(), mode) : ::mkdir(partial.c_str(), mode);
        if (made == 0) continue;
        const int err = errno;
        struct stat st {};
        if (::stat(partial.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            why = fmt::format("\"{}\" is not a folder", partial.string());
            return false;
        }
        why = fmt::format("cannot create the folder \"{}\": {}", partial.string(), std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace convoy::platform
