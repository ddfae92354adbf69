// Any bytes as one of the files the game reads at start: the settings file
// (its links), the scene build list and the stored consent. Each either reads
// or reports a problem; a bad consent file is moved aside, never lost.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "engine/scene_build_list.hpp"
#include "engine/scene_error.hpp"
#include "platform/link_settings.hpp"
#include "platform/sim/consent_file.hpp"

namespace fs = std::filesystem;
using namespace convoy;

namespace {

const fs::path& folder() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "convoy-settings-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = folder();
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path(), ignored);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"settings.json", "build.json", "consent"}) {
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    }

    engine::Log log;
    log.setEchoToStderr(false);
    (void)platform::loadLinkSettings(dir / "settings.json", log);
    try {
        (void)engine::loadBuildList(dir / "build.json");
    } catch (const engine::SceneLoadError&) {
    }
    const sim::ConsentFileRead read = sim::readConsentFile(dir / "consent");
    if (!read.status) {
        // Nothing stored: the file was bad, and it must have been kept aside.
        std::size_t kept = 0;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().starts_with("consent.damaged-")) ++kept;
        }
        if (kept != 1 && read.writable) std::abort();
    }
    return 0;
}
