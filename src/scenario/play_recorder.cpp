#include "scenario/play_recorder.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "platform/application_services.hpp"
#include "platform/preference_store.hpp"
#include "platform/sim/simulated_consent.hpp"
#include "scenario/scenario_script.hpp"
#include "scenario/scene_paths.hpp"
#include "session/game_session.hpp"

namespace convoy::scenario {

namespace {

std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        if (!out.empty()) out += ' ';
        out += quoteScenarioWord(w);
    }
    return out;
}

// The settings' key for a refusal on the desktop's consent form.
constexpr std::string_view kConsentRefusedKey = "settings.consent.refused";

// The shortest text that reads back as the same double: a replay takes exactly the window's steps.
std::string exact(double v) {
    return fmt::format("{}", v);
}

}  // namespace

std::optional<ScenarioError> recordingProblem(const ScenarioScript& script, std::string_view text) {
    if (!text.starts_with(kRecordingHeader)) return std::nullopt;
    const ScenarioCommand* refused = nullptr;
    for (const ScenarioCommand& c : script.commands) {
        if (c.word(0) == "adnet" && c.word(1) == "consent") return std::nullopt;
        if (c.word(0) == "prefs" && c.word(1) == kConsentRefusedKey && c.word(2) != "0") refused = &c;
    }
    if (!refused) return std::nullopt;
    // The window that made it did not ask this player and showed no ads; nothing in the file says
    // whether --consent not-required overrode that, so no replay can be sure to match it.
    return ScenarioError{script.file, refused->line,
                         "a recording made before recordings said how consent stood at launch, of a player "
                         "who had refused consent in an earlier run: it cannot be replayed as it was played "
                         "(its replay would ask nothing and show ads); record the play again"};
}

std::unique_ptr<PlayRecorder> PlayRecorder::open(session::GameSession& session,
                                                 const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<PlayRecorder> recorder(new PlayRecorder(session, file));
    if (!recorder->out_) {
        error = fmt::format("{}: cannot write the recording: {}", file.string(), std::strerror(errno));
        recorder->finished_ = true;
        return nullptr;
    }
    return recorder;
}

PlayRecorder::PlayRecorder(session::GameSession& session, std::filesystem::path file)
    : session_(session), file_(std::move(file)), out_(file_, std::ios::binary | std::ios::trunc) {
    session_.world().setPressObserver([this](engine::Button& button) {
        const std::string word = pressWordFor(session_.world(), button);
        if (word.empty()) {
            ++unnamedPresses_;
            actions_.push_back("# not replayable: a press of " + button.object().path() +
                               " (another button answers first to each of its words)");
            return;
        }
        actions_.push_back(joined({"press", word}));
    });
}

PlayRecorder::~PlayRecorder() {
    session_.world().setPressObserver(nullptr);
    finish();
}

void PlayRecorder::line(const std::string& text) {
    out_ << text << '\n';
}

void PlayRecorder::start() {
    line(std::string(kRecordingHeader) + ": convoy-scenario plays it again.");
    line("# One `frame` line per frame, with the player's input of that frame before it.");
    // What the window's session has that a scenario's does not, so the replay starts where the play did.
    if (const int mb = session_.applicationServices().systemMemoryMB(); mb > 0)
        line(fmt::format("memory {}", mb));
    // The window asks a new player for consent; a scenario asks only when told to. Its
    // consent SDK starts as this launch's does: what an earlier run stored, whether
    // consent is required, and whether start-up asks (not a player who refused once;
    // again, with --consent required, one who accepted).
    const sim::SimulatedConsent& consent = session_.consent();
    const bool required = consent.requirement() == sim::SimulatedConsent::Requirement::Required;
    const bool stored = consent.consentStatus() == platform::ConsentStatus::Obtained;
    // Always at least one line, so a recording made before they were written is known.
    if (stored) line("adnet consent stored");
    if (!required) {
        line("adnet consent not-required");
    } else if (consent.refusedEarlier()) {
        line("adnet consent refused-earlier");
    } else if (consent.asksAgain()) {
        line("adnet consent ask-again");
    } else if (!stored) {
        line("adnet consent required");
    }
    line("adnet answer player");
    for (const auto& [key, value] : session_.prefs().entries())
        line(fmt::format("prefs {} {}", quoteScenarioWord(key), value));
    line("load 0");
    out_.flush();
}

void PlayRecorder::action(std::vector<std::string> words) {
    actions_.push_back(joined(words));
}

void PlayRecorder::background(bool away) {
    if (finished_ || away == background_) return;
    background_ = away;
    actions_.emplace_back(away ? "background" : "foreground");
}

void PlayRecorder::writePendingFrame() {
    if (!pending_) return;
    for (const auto& l : pending_->lines) line(l);
    const driving::DrivingInput& input = session_.drivingInput();
    if (input.lastReadFrame() == pending_->worldFrame && input.lastRead() != written_) {
        written_ = input.lastRead();
        line(fmt::format("levels {} {} {}", exact(written_.throttle), exact(written_.brake),
                         exact(written_.steer)));
    }
    // A frame the window held still moved only what lives outside the game.
    line((pending_->held ? "hold " : "frame ") + exact(pending_->step));
    ++frames_;
    pending_.reset();
    out_.flush();
}

void PlayRecorder::beforeTick(double step, bool background, bool held) {
    if (finished_) return;
    writePendingFrame();
    auto frame = std::make_unique<Frame>();
    // A window that does not report each change as it happens (background()) is known only
    // by where it ended up: coming back comes before what the player then did, going away after it.
    if (background != background_ && !background) frame->lines.emplace_back("foreground");
    frame->lines.insert(frame->lines.end(), actions_.begin(), actions_.end());
    if (background != background_ && background) frame->lines.emplace_back("background");
    background_ = background;
    actions_.clear();
    frame->step = step;
    frame->held = held;
    frame->worldFrame = session_.world().time().frameCount() + 1;
    pending_ = std::move(frame);
}

std::string PlayRecorder::finish() {
    if (finished_) return {};
    finished_ = true;
    session_.world().setPressObserver(nullptr);
    writePendingFrame();
    // What came after the last tick (the window closing) still happened.
    for (const auto& l : actions_) line(l);
    actions_.clear();
    line(fmt::format("# The end of the play: {} frames.", frames_));
    out_.flush();
    out_.close();
    if (out_.fail()) return fmt::format("{}: the recording could not be written in full", file_.string());
    return {};
}

}  // namespace convoy::scenario
