#include "engine/log.hpp"

#include <algorithm>
#include <cstdio>

namespace convoy::engine {

void Log::info(std::string_view line) { write(LogLevel::Info, line); }
void Log::error(std::string_view line) { write(LogLevel::Error, line); }

void Log::write(LogLevel level, std::string_view line) {
    if (echo_) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(line.size()), line.data());
    }
    // A sink may detach itself (or others) while being called: walk a copy of the ids.
    for (std::size_t i = 0; i < sinks_.size(); ++i) {
        sinks_[i].sink(level, line);
    }
}

Log::SinkId Log::attach(Sink sink) {
    SinkId id = nextId_++;
    sinks_.push_back({id, std::move(sink)});
    return id;
}

void Log::detach(SinkId id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

LogCapture::LogCapture(Log& log) : log_(log) {
    id_ = log_.attach([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { log_.detach(id_); }

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; }));
}

std::size_t LogCapture::errorCount() const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [](const Line& l) { return l.level == LogLevel::Error; }));
}

}  // namespace convoy::engine
