// Any bytes as the preference store's file (the input split at its first
// "\n--wal--\n", if any, into the file and its write-ahead log). Whatever the
// store makes of it, it must end up saving: a value written is there when the
// file is opened again, and the second open finds nothing to complain about.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "platform/sqlite_preference_store.hpp"

namespace fs = std::filesystem;
using namespace convoy;

namespace {

const fs::path& folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "convoy-store-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

void write(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = folder();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path(), ignored);
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const fs::path file = dir / "preferences.sqlite3";
    constexpr std::string_view kSplit = "\n--wal--\n";
    const auto split = input.find(kSplit);
    write(file, input.substr(0, split));
    if (split != std::string_view::npos)
        write(fs::path(file.string() + "-wal"), input.substr(split + kSplit.size()));

    engine::Log log;
    log.setEchoToStderr(false);
    {
        platform::SqlitePreferenceStore store(log, file);
        (void)store.entries();
        store.setInt("score", 1234);
        if (!store.persistent()) std::abort();
    }
    engine::LogCapture capture(log);
    platform::SqlitePreferenceStore again(log, file);
    if (again.getInt("score") != 1234 || !again.persistent() || capture.errorCount() != 0) std::abort();
    return 0;
}
