#pragma once
// The game in a window, and single frames rendered to PNG: where a game
// session meets the desktop frontend. The simulated ad network and consent
// dialog have no pixels of their own; OverlayBridge turns their state into the
// overlay model the frontend draws, and the player's clicks on it back into
// closes and answers.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "frontend/overlay_model.hpp"

namespace convoy::session {
class GameSession;
}

namespace convoy::app {

class OverlayBridge {
public:
    explicit OverlayBridge(session::GameSession& session);
    /// Brings the model up to what the simulated SDKs have on screen now.
    void refresh();
    const frontend::OverlayModel& model() const { return model_; }
    /// Told of each answer the player gives on an overlay, as scenario words ("ad close").
    void setActionObserver(std::function<void(std::vector<std::string>)> observer) {
        actionObserver_ = std::move(observer);
    }

private:
    session::GameSession& session_;
    std::function<void(std::vector<std::string>)> actionObserver_;
    frontend::OverlayModel model_;
    bool fullScreenWasUp_ = false;
    std::uint64_t shows_ = 0;
    /// Until when (unscaled seconds) the line that the store cannot save stays; negative: not shown yet.
    double saveNoticeUntil_ = -1.0;
};

/// Plays in a window until the player quits; the process's exit status. With
/// `recordFile`, the play is written there as a scenario file (see PlayRecorder).
int runDesktopGame(session::GameSession& session, bool debugDraw, const std::string& recordFile = {});

/// Plays a scenario file in a window, each of its frames drawn as it happens; the exit status as
/// for a headless run ("N passed, N failed" on `out`).
int runScenarioInWindow(session::GameSession& session, const std::string& scenario, std::ostream& out);

/// Plays `seconds` headless (the scenario's commands first, when one is given,
/// advancing time as they say) and writes the frame to `path`; the exit status.
int renderScreenshot(session::GameSession& session, const std::string& path, double seconds,
                     const std::string& scenario, bool debugDraw);

}  // namespace convoy::app
