#pragma once
// The options of a game session on the shipped assets, its log kept quiet:
// what a test that plays the real game starts from.

#include <filesystem>

#include "session/game_session.hpp"

namespace convoy::testing {

inline session::SessionOptions shippedSessionOptions() {
    session::SessionOptions options;
    options.assetsDir = std::filesystem::path(CONVOY_SOURCE_DIR) / "assets";
    options.echoLog = false;
    return options;
}

}  // namespace convoy::testing
