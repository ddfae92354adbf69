#pragma once
// A game session for a benchmark, as a player who chose the level would have
// it: the shipped assets, every level open, consent given, and the level
// entered with the autopilot driving.

#include <memory>
#include <sstream>
#include <string>

#include "app/headless_demo.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "session/game_session.hpp"

namespace convoy::bench {

/// The session on `level`; null, with why in `why`, when the level cannot be entered.
inline std::unique_ptr<session::GameSession> sessionOnLevel(int level, std::string& why) {
    session::SessionOptions options;
    options.assetsDir = session::defaultAssetsDir();
    options.echoLog = false;
    auto s = std::make_unique<session::GameSession>(options);
    s->prefs().setInt(game::kLevelsUnlockedKey, 7);
    s->consent().setPlayerAnswers(true);
    std::ostringstream told;
    if (!app::enterLevelOnAutopilot(*s, level, told)) {
        why = "cannot open the level: " + told.str();
        return nullptr;
    }
    return s;
}

}  // namespace convoy::bench
