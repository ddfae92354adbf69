// The results of a won level and the bests kept for it: new keys of their own,
// each figure kept at its best apart from the other, a damaged store read as
// never won.

#include <gtest/gtest.h>

#include "game/flow/level_results.hpp"
#include "game/flow/saved_progress.hpp"
#include "platform/preference_store.hpp"

namespace convoy::game {
namespace {

TEST(LevelResults, StarsFollowTheLevelsThresholds) {
    const struct {
        double seconds;
        std::int32_t stars;
    } cases[] = {{10.0, 3}, {55.0, 3}, {55.01, 2}, {90.0, 2}, {90.5, 1}, {10000.0, 1}};
    for (const auto& c : cases) EXPECT_EQ(starsFor(c.seconds, 55.0f, 90.0f), c.stars) << c.seconds;
}

TEST(LevelResults, TimesReadAsMinutesSecondsAndTenths) {
    const struct {
        std::int32_t ms;
        const char* text;
    } cases[] = {{0, "0:00.0"},     {99, "0:00.0"},      {5300, "0:05.3"},
                 {65349, "1:05.3"}, {600000, "10:00.0"}, {-5, "0:00.0"}};
    for (const auto& c : cases) EXPECT_EQ(clockText(c.ms), c.text) << c.ms;
}

TEST(LevelResults, EachBestIsKeptOnItsOwnUnderItsLevelsKeys) {
    platform::MemoryPreferenceStore store;
    EXPECT_TRUE(recordWin(store, 3, 80000, 2));
    EXPECT_EQ(store.getInt("best.time.3"), 80000);
    EXPECT_EQ(store.getInt("best.stars.3"), 2);
    // Slower with more stars (thresholds may have moved): the time stays, the stars rise.
    EXPECT_FALSE(recordWin(store, 3, 90000, 3));
    EXPECT_EQ(store.getInt("best.time.3"), 80000);
    EXPECT_EQ(store.getInt("best.stars.3"), 3);
    // Faster with fewer stars: the time falls, the stars stay.
    EXPECT_TRUE(recordWin(store, 3, 70000, 1));
    EXPECT_EQ(readBest(store, 3).milliseconds, 70000);
    EXPECT_EQ(readBest(store, 3).stars, 3);
    // Another level and the design's keys are untouched.
    EXPECT_FALSE(store.hasKey("best.time.2"));
    EXPECT_FALSE(store.hasKey(kLevelsUnlockedKey));
    EXPECT_FALSE(store.hasKey(kCashKey));
}

TEST(LevelResults, ADamagedBestReadsAsNeverWonAndIsReplaced) {
    platform::MemoryPreferenceStore store;
    store.setInt("best.time.0", -40);
    store.setInt("best.stars.0", 9);
    EXPECT_EQ(readBest(store, 0).milliseconds, 0);
    EXPECT_EQ(readBest(store, 0).stars, 0);
    EXPECT_TRUE(recordWin(store, 0, 120000, 1));
    EXPECT_EQ(store.getInt("best.time.0"), 120000);
    EXPECT_EQ(store.getInt("best.stars.0"), 1);
}

}  // namespace
}  // namespace convoy::game
