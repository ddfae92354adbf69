#pragma once
// The built-in demo a machine without a display plays: boot, consent, menu,
// garage, level list, the first level driven by the autopilot to its win
// panel. It prints an account a person can follow (the screens, what the demo
// presses, the ads it sees, errors, the end panel) and a summary; with `trace`
// the full timeline takes the account's place. A demo player closes each
// full-screen ad after a couple of seconds, as a person would.

#include <iosfwd>

namespace convoy::session {
class GameSession;
}

namespace convoy::app {

struct DemoOptions {
    int level = 0;              ///< the level index to play
    double limitSeconds = 600;  ///< gives up after this much game time
    bool trace = false;         ///< the full timeline instead of the account
    bool quiet = false;         ///< the summary only
};

/// Boots to the menu, chooses `level` from the level list (it must be open) and starts the autopilot
/// on it, a frame of `step` seconds at a time through `frame`; false, with why on `out`, when it
/// cannot.
bool enterLevelOnAutopilot(session::GameSession& session, int level, std::ostream& out);

/// Plays the demo; 0 when the level was won, 1 otherwise.
int runHeadlessDemo(session::GameSession& session, const DemoOptions& options, std::ostream& out);

}  // namespace convoy::app
