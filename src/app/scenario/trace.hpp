#pragma once
// The timeline of a run, as designers read a level with --trace: every line is
// stamped with the game time (scaled seconds) and the frame, and tells an object
// switched on or off, a sequence starting, stepping or ending, a delayed call,
// a log line, an ad facade call or an ad request.

#include <cstddef>
#include <cstdint>
#include <ostream>

namespace convoy::app {

class GameSession;

class Trace {
public:
    Trace(GameSession& session, std::ostream& out);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Picks up what is only seen by looking (ad calls, requests); call after each frame.
    void afterFrame();

private:
    void line(const char* kind, const std::string& text);

    GameSession& session_;
    std::ostream& out_;
    std::uint32_t logSink_ = 0;
    std::size_t adCalls_ = 0;
    std::size_t requests_ = 0;
};

}  // namespace convoy::app
