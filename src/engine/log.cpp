/*
 * Sends each log line to stderr when echo is on, then to the attached sinks in order of
 * attachment. Sinks may change the list during a write, so removal is put off until the outermost
 * write ends. LogCapture is one such sink, keeping copies of the lines for later queries.
 */
#include "engine/log.hpp"

#include <algorithm>
#include <cstdio>

namespace convoy::engine {

void Log::info(std::string_view line) {
    write(LogLevel::Info, line);
}
void Log::error(std::string_view line) {
    write(LogLevel::Error, line);
}

void Log::write(LogLevel level, std::string_view line) {
    if (echo_) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(line.size()), line.data());
    }
    // A sink may attach or detach sinks (itself included) while it is called:
    // the deque keeps every entry in place, a detached one is only marked, and
    // sinks attached now see later lines only.
    const std::size_t count = sinks_.size();
    // A sink that logs raises this to 2; the inner endWrite() drops it to 1 and erases nothing, as
    // the outer loop still indexes the list.
    ++writing_;
    try {
        for (std::size_t i = 0; i < count; ++i) {
            if (!sinks_[i].detached) sinks_[i].sink(level, line);
        }
    } catch (...) {
        // Without this a throwing sink would leave the count above zero, and detached entries
        // would never be erased.
        endWrite();
        throw;
    }
    endWrite();
}

void Log::endWrite() {
    if (--writing_ == 0) std::erase_if(sinks_, [](const Entry& e) { return e.detached; });
}

Log::SinkId Log::attach(Sink sink) {
    SinkId id = nextId_++;
    sinks_.push_back({id, std::move(sink), false});
    return id;
}

void Log::detach(SinkId id) {
    if (writing_ > 0) {
        for (auto& e : sinks_) {
            if (e.id == id) e.detached = true;
        }
        return;
    }
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

// The sink holds `this`, so the capture must stay at one address until its destructor detaches it.
LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.attach([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    log_.detach(id_);
}

bool LogCapture::contains(std::string_view text) const {
    return count(text) > 0;
}

// Matches whole lines: "abc" is not counted for "ab".
std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

std::size_t LogCapture::errorCount() const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(),
                                                  [](const Line& l) { return l.level == LogLevel::Error; }));
}

}  // namespace convoy::engine
