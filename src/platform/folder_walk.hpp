#pragma once
// Making a file's folders, part by part from the path's start, as the stores
// need before they open a file. A part that cannot be made is only a failure
// when it is not already a folder: file systems disagree about what a mkdir of
// an existing folder answers (the browser's answers EINVAL for "/", a
// read-only parent EACCES or EROFS), and what matters is what is there.

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

namespace convoy::platform {

/// mkdir(2)'s shape: 0, or -1 with errno set.
using MakeFolder = std::function<int(const char* path, mode_t mode)>;

/// Makes every missing folder of `folder` with `mode` (existing ones keep theirs);
/// false, with `why` naming the part, when one is missing and cannot be made,
/// or is there but is not a folder.
bool makeFolders(const std::filesystem::path& folder, mode_t mode, std::string& why,
                 const MakeFolder& makeFolder = {});

}  // namespace convoy::platform
