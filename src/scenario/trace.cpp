#include "scenario/trace.hpp"

#include <fmt/format.h>

#include "ads/ad_operation.hpp"
#include "platform/sim/simulated_ad_network.hpp"
#include "session/game_session.hpp"

namespace convoy::scenario {

namespace {
const char* timerWord(engine::TimerEvent event) {
    switch (event) {
        case engine::TimerEvent::SequenceStarted:
            return "sequence start";
        case engine::TimerEvent::SequenceStep:
            return "sequence step";
        case engine::TimerEvent::SequenceEnded:
            return "sequence end";
        case engine::TimerEvent::SequenceFaulted:
            return "sequence fault";
        case engine::TimerEvent::CallInvoked:
            return "delayed call";
    }
    return "timer";
}
}  // namespace

Trace::Trace(session::GameSession& session, std::ostream& out) : session_(session), out_(out) {
    engine::World& world = session_.world();
    world.setActivationObserver(
        [this](engine::Object& o, bool active) { line(active ? "on" : "off", o.path()); });
    world.scheduler().setObserver(
        [this](engine::TimerEvent event, const engine::Component& owner, std::string_view name) {
            line(timerWord(event), fmt::format("{}.{} ({})", owner.typeName(), name, owner.object().path()));
        });
    // What the session logged while it was made (a damaged store or consent file moved aside).
    for (const auto& logged : session_.logLines()) {
        if (logged.level == engine::LogLevel::Error) line("error", logged.text);
    }
    logSink_ = world.log().attach([this](engine::LogLevel level, std::string_view text) {
        line(level == engine::LogLevel::Error ? "error" : "log", std::string(text));
    });
    adCalls_ = session_.adCalls().size();
    requests_ = session_.adNetwork().requests().size();
    sceneLoads_ = world.scenes().loadsCompleted();
}

Trace::~Trace() {
    engine::World& world = session_.world();
    // Clears the observers without putting back any that were set before; the log sink goes by its
    // own handle.
    world.setActivationObserver(nullptr);
    world.scheduler().setObserver(nullptr);
    world.log().detach(logSink_);
}

void Trace::afterFrame() {
    const engine::SceneManager& scenes = session_.world().scenes();
    // Several loads between two calls give one line, naming the scene active now.
    if (scenes.loadsCompleted() != sceneLoads_) {
        sceneLoads_ = scenes.loadsCompleted();
        line("scene", fmt::format("{} ({})", scenes.activeIndex(), scenes.activeName()));
    }
    const auto& calls = session_.adCalls().calls();
    // The cursor is the index of the first call not yet written: at 1 with three calls, it writes
    // entries 1 and 2 and stops at 3.
    for (; adCalls_ < calls.size(); ++adCalls_) line("ad call", std::string(ads::adOpName(calls[adCalls_])));
    const auto& requests = session_.adNetwork().requests();
    for (; requests_ < requests.size(); ++requests_) {
        line("ad request",
             fmt::format("{} {}", sim::adKindName(requests[requests_].kind), requests[requests_].adUnitId));
    }
}

void Trace::command(std::string_view file, int lineNo, std::string_view text) {
    // What the previous command did between frames comes before this one.
    afterFrame();
    line("command", fmt::format("{}:{}: {}", file, lineNo, text));
}

void Trace::line(const char* kind, const std::string& text) {
    const engine::GameTime& time = session_.world().time();
    // Time 12.5 at frame 750 opens the line as [   12.500 #750   ], so the columns stay aligned.
    out_ << fmt::format("[{:9.3f} #{:<6}] {:<15} {}\n", time.time(), time.frameCount(), kind, text);
}

}  // namespace convoy::scenario
