// The log's sinks: every attached sink sees every later line, also when a
// sink comes or goes while a line is being written.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/log.hpp"

namespace convoy::engine {
namespace {

using ::testing::ElementsAre;

class LogSinks : public ::testing::Test {
protected:
    LogSinks() { log.setEchoToStderr(false); }
    Log log;
};

TEST_F(LogSinks, ASinkThatDetachesItselfWhileCalledDoesNotCostTheNextSinkItsLine) {
    std::vector<std::string> first, second;
    Log::SinkId self = 0;
    self = log.attach([&](LogLevel, std::string_view line) {
        first.emplace_back(line);
        log.detach(self);
    });
    LogCapture capture(log);
    log.info("one");
    log.error("two");
    EXPECT_THAT(first, ElementsAre("one"));
    ASSERT_EQ(capture.lines().size(), 2u);
    EXPECT_EQ(capture.lines()[0].text, "one");
    EXPECT_EQ(capture.lines()[1].level, LogLevel::Error);
    EXPECT_EQ(capture.errorCount(), 1u);
}

TEST_F(LogSinks, ASinkAttachedWhileALineIsWrittenSeesOnlyLaterLines) {
    std::optional<LogCapture> late;
    std::vector<std::string> first;
    log.attach([&](LogLevel, std::string_view line) {
        first.emplace_back(line);
        if (!late) late.emplace(log);
    });
    for (int i = 0; i < 20; ++i) log.info("line " + std::to_string(i));  // enough to grow the sink list
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(first.size(), 20u);
    EXPECT_EQ(late->lines().size(), 19u);
    EXPECT_EQ(late->lines().front().text, "line 1");
}

TEST_F(LogSinks, ACaptureThatGoesAwayWhileAnotherSinkWritesIsNotCalledAgain) {
    auto capture = std::make_unique<LogCapture>(log);
    int calls = 0;
    log.attach([&](LogLevel, std::string_view) {
        ++calls;
        capture.reset();
    });
    log.info("one");
    log.info("two");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(capture, nullptr);
}

}  // namespace
}  // namespace convoy::engine
