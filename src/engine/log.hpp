#pragma once
// The engine's log: plain lines and error lines, written to stderr and to any
// attached sink. Tests and the scenario runner attach a sink to read it back.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace convoy::engine {

enum class LogLevel { Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    using SinkId = std::uint32_t;

    void info(std::string_view line);   ///< a plain line
    void error(std::string_view line);  ///< an error line
    void write(LogLevel level, std::string_view line);

    SinkId attach(Sink sink);  ///< the sink receives every later line until detached
    void detach(SinkId id);

    void setEchoToStderr(bool echo) { echo_ = echo; }  ///< on by default
    bool echoToStderr() const { return echo_; }

private:
    struct Entry {
        SinkId id;
        Sink sink;
        bool detached;
    };
    void endWrite();
    std::deque<Entry> sinks_;
    int writing_ = 0;  // lines being written now (a sink may log)
    SinkId nextId_ = 1;
    bool echo_ = true;
};

/// Keeps every line in memory; the usual sink for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    std::size_t errorCount() const;
    void clear() { lines_.clear(); }

private:
    Log& log_;
    Log::SinkId id_;
    std::vector<Line> lines_;
};

}  // namespace convoy::engine
