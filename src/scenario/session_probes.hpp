#pragma once
// What a tester looks at and does in a running game that the game itself never
// needs: ad requests and units, which full-screen ad and which banners are up,
// failing the ad on screen, the player's truck, and touching a marker. The
// scenario runner reads them; the session only runs the game.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::engine {
class Object;
}

namespace convoy::session {
class GameSession;
}

namespace convoy::scenario {

int adRequests(session::GameSession& session, std::string_view kind);
std::vector<std::string> adUnits(session::GameSession& session, std::string_view kind);
bool adShowing(session::GameSession& session, std::string_view kind);
/// "shown", "hidden" or "none" for a placement name such as "bottom-right".
std::string bannerState(session::GameSession& session, std::string_view placement);
/// Fails the full-screen ad on screen; false when none is.
bool failAd(session::GameSession& session);

/// The truck the player drives now, or null.
engine::Object* playerTruck(session::GameSession& session);
/// Moves the player's truck onto the nearest active marker tagged `tag` and runs
/// frames of `step` unscaled seconds until a physics step has reported the
/// overlap; "" or the problem.
std::string touch(session::GameSession& session, std::string_view tag, double step = 1.0 / 60.0);

/// The tag of the marker the current objective points at, or "none".
std::string objectiveTag(session::GameSession& session);
/// The steer the player's vehicles read from the driving input now, -1..1.
float steerLevel(session::GameSession& session);
/// Turns the on-screen steering wheel as a finger holding it does, to `fraction`
/// of its full lock (-1..1), or lets go of it (nullopt); "" or why it cannot.
std::string turnWheel(session::GameSession& session, std::optional<float> fraction);

}  // namespace convoy::scenario
