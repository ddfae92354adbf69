#pragma once
// The timeline of a run, as designers read a level with --trace: every line is
// stamped with the game time (scaled seconds) and the frame, and tells an object
// switched on or off, a scene loaded, a sequence starting, stepping or ending,
// a delayed call, a log line, an ad facade call, an ad request or a scenario
// command about to run.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace convoy::session {
class GameSession;
}

namespace convoy::scenario {

class Trace {
public:
    Trace(session::GameSession& session, std::ostream& out);
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    /// Picks up what is only seen by looking (scene loads, ad calls, requests); call after each frame.
    void afterFrame();
    /// A scenario command about to run, with where it is written.
    void command(std::string_view file, int line, std::string_view text);

private:
    void line(const char* kind, const std::string& text);

    session::GameSession& session_;
    std::ostream& out_;
    std::uint32_t logSink_ = 0;
    std::size_t adCalls_ = 0;
    std::size_t requests_ = 0;
    std::uint64_t sceneLoads_ = 0;
};

}  // namespace convoy::scenario
