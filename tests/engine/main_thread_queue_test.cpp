// The main-thread queue: events handed over from other threads run on the
// main thread at the next frame, in the order they were posted.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine_fixture.hpp"

namespace convoy::engine::testing {
namespace {

using ::testing::ElementsAre;

class MainThread : public EngineTest {};

TEST_F(MainThread, EventsPostedFromAnotherThreadRunOnTheNextFrameInOrder) {
    constexpr int kEvents = 500;
    std::vector<int> ran;
    const auto mainThread = std::this_thread::get_id();
    bool allOnMainThread = true;
    std::thread sdk([&] {
        for (int i = 0; i < kEvents; ++i) {
            world.mainThread().post([&, i] {
                ran.push_back(i);
                allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
            });
        }
    });
    sdk.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the frame";
    EXPECT_EQ(world.mainThread().pending(), static_cast<std::size_t>(kEvents));
    frames(1);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnMainThread);
    EXPECT_EQ(world.mainThread().pending(), 0u);
}

TEST_F(MainThread, EventsPostedWhileFramesRunAreEachRunOnceInOrder) {
    constexpr int kEvents = 2000;
    std::vector<int> ran;
    std::atomic<bool> done = false;
    std::thread sdk([&] {
        for (int i = 0; i < kEvents; ++i) world.mainThread().post([&ran, i] { ran.push_back(i); });
        done = true;
    });
    while (!done) frames(1);
    sdk.join();
    frames(1);
    ASSERT_EQ(ran.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

TEST_F(MainThread, AnEventPostedByAnEventWaitsForTheFollowingFrame) {
    std::vector<std::string> ran;
    world.mainThread().post([&] {
        ran.push_back("first");
        world.mainThread().post([&] { ran.push_back("posted by first"); });
    });
    world.mainThread().post([&] { ran.push_back("second"); });
    frames(1);
    EXPECT_THAT(ran, ElementsAre("first", "second"));
    frames(1);
    EXPECT_THAT(ran, ElementsAre("first", "second", "posted by first"));
}

TEST_F(MainThread, AFaultingEventLogsOneLineAndTheRestStillRunOnce) {
    Probe& p = probe(world.createObject("Consent"), "Consent");
    std::vector<std::string> ran;
    world.mainThread().post([&] { ran.push_back("before"); });
    world.mainThread().post([&p] { p.target->setActive(true); });
    world.mainThread().post([&] { ran.push_back("after"); });
    frames(1);
    EXPECT_THAT(ran, ElementsAre("before", "after"));
    ASSERT_EQ(errorLines().size(), 1u);
    EXPECT_EQ(errorLines()[0], "scene fault: Probe on /Consent: field 'target' is not wired");
    frames(2);
    EXPECT_THAT(ran, ElementsAre("before", "after"));
    EXPECT_EQ(errorLines().size(), 1u);
}

}  // namespace
}  // namespace convoy::engine::testing
