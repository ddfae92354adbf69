#pragma once
// A play in the window written down as a scenario file (convoy --record FILE),
// so that convoy-scenario plays the same timeline again: a player's bug report
// carries its replay.
//
// The file starts with what the window's session brings that a scenario
// session does not (the saved progress, the machine's memory, a consent form a
// person answers), then `load 0` as the window launches, then one `frame STEP`
// line per frame with the player's input of that frame before it:
//   - `press WORD` for every button press that reached its commands, by a word
//     `press` finds that same button by at that moment;
//   - `ad close` and `consent accept|refuse` for the overlays' answers;
//   - `background` / `foreground` when the window lost or regained the player,
//     each time, in order with the presses (a quick switch away and back within
//     one frame still sent the game to the background and brought it back);
//   - `levels T B S` whenever what the vehicles read of the driving input
//     changed: keys, pads, pedals and wheel come down to that one value.
//
// The window loop only reports: actions as they happen (presses arrive by
// themselves through the world), and once a frame, just before the world's
// tick, the clamped step and whether the window is in the background. A frame's
// lines are written at the next report, once its tick has shown what the
// vehicles read.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driving/driving_input.hpp"

namespace convoy::session {
class GameSession;
}

namespace convoy::scenario {

struct ScenarioScript;
struct ScenarioError;

/// The first words of every recording.
inline constexpr std::string_view kRecordingHeader = "# A play in the window, recorded by convoy --record";

/// A recording that cannot replay as it was played: one made before recordings wrote the
/// launch's consent, of a player who had refused it earlier. None for any other script.
std::optional<ScenarioError> recordingProblem(const ScenarioScript& script, std::string_view text);

class PlayRecorder {
public:
    /// Opens `file` for writing; null, with what went wrong and where in `error`, when it cannot.
    static std::unique_ptr<PlayRecorder> open(session::GameSession& session,
                                              const std::filesystem::path& file, std::string& error);
    ~PlayRecorder();
    PlayRecorder(const PlayRecorder&) = delete;
    PlayRecorder& operator=(const PlayRecorder&) = delete;

    /// The set-up lines and `load 0`: call just before the session loads scene 0.
    void start();
    /// A player's action other than a press, as scenario words ("ad", "close").
    void action(std::vector<std::string> words);
    /// The window lost (`away`) or regained the player, as it happened.
    void background(bool away);
    /// Once a frame, just before the world's tick; `held`: the window leaves the world standing this frame.
    void beforeTick(double step, bool background, bool held = false);
    /// Writes the last frame; "" or what went wrong writing the file. Also run by the destructor.
    std::string finish();

    std::uint64_t frames() const { return frames_; }
    /// Presses no word could name (two buttons answering to every word of it, the other first).
    int unnamedPresses() const { return unnamedPresses_; }
    const std::filesystem::path& file() const { return file_; }

private:
    PlayRecorder(session::GameSession& session, std::filesystem::path file);
    void line(const std::string& text);
    void writePendingFrame();

    session::GameSession& session_;
    std::filesystem::path file_;
    std::ofstream out_;
    std::vector<std::string> actions_;  // this frame's, so far
    struct Frame {
        std::vector<std::string> lines;
        double step = 0.0;
        bool held = false;             // the window left the world standing this frame
        std::uint64_t worldFrame = 0;  // the frame number the world's tick gives it
    };
    std::unique_ptr<Frame> pending_;
    driving::DrivingCommand written_;
    bool background_ = false;
    bool finished_ = false;
    std::uint64_t frames_ = 0;
    int unnamedPresses_ = 0;
};

}  // namespace convoy::scenario
