#pragma once
// The three addresses the main menu opens: the game's store page, the
// developer's store page and the privacy policy. They are settings, read from
// the "links" object of assets/settings.json, so a new store listing or policy
// page needs no new build.

#include <filesystem>
#include <optional>
#include <string>

namespace convoy::engine {
class Log;
}

namespace convoy::platform {

struct LinkSettings {
    std::string rate;       ///< the game's own page in the app store
    std::string moreGames;  ///< the developer's page in the app store
    std::string privacy;    ///< the privacy-policy web page
};

/// Reads the "links" object of the settings file at `path`. Every one of the
/// three addresses must be present and start with http:// or https://. On any
/// problem, logs one error line naming the file and the place in it, and
/// gives nothing.
std::optional<LinkSettings> loadLinkSettings(const std::filesystem::path& path, engine::Log& log);

}  // namespace convoy::platform
