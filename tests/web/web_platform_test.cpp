// The browser build's device services, held on the desktop: what they decide
// does not need a browser, only the page calls they are given.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.hpp"
#include "platform/sqlite_preference_store.hpp"
#include "platform/web/flushing_preference_store.hpp"
#include "platform/web/web_application_services.hpp"
#include "session/game_session.hpp"
#include "support/temp_dir.hpp"

namespace convoy {
namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::LogCapture;
using platform::FlushingPreferenceStore;
using platform::MemoryPreferenceStore;
using platform::SqlitePreferenceStore;
using platform::WebApplicationServices;

// What the page's mirror would take at a flush: a copy of the folder's files as they are then.
void snapshot(const fs::path& from, const fs::path& to) {
    // Clearing the target first is what lets this run at each flush: copy_file reports an error
    // when the destination already exists, so a second snapshot into a full folder would throw. It
    // also keeps files that have since gone from the source out of the copy.
    fs::remove_all(to);
    fs::create_directories(to);
    // The walk is not recursive, so the source folder must hold plain files only.
    for (const auto& entry : fs::directory_iterator(from))
        fs::copy_file(entry.path(), to / entry.path().filename());
}

TEST(FlushingPreferenceStore, EachFlushFindsTheWriteAlreadyInTheFiles) {
    testing::TempDir dir;
    const fs::path live = dir.path() / "live";
    const fs::path mirrored = dir.path() / "mirrored";
    Log log;
    log.setEchoToStderr(false);
    int flushes = 0;
    {
        // The callback runs while setInt is still on the stack, so the snapshot catches the files
        // exactly as they stand at the flush. A value still waiting in an open transaction would
        // be absent from the copy and fail the reads below.
        FlushingPreferenceStore store(
            std::make_unique<SqlitePreferenceStore>(log, live / "preferences.sqlite3"), [&] {
                ++flushes;
                snapshot(live, mirrored);
            });
        store.setInt("CASH", 120);
        store.setInt("LEVEL_NO", 3);
        // One flush per write, and none from construction. It asserts because the reads below need
        // the folder that the last flush made.
        ASSERT_EQ(flushes, 2);
        // The live store still holds its lock: the copy is what a closed tab leaves.
        Log readLog;
        readLog.setEchoToStderr(false);
        SqlitePreferenceStore reopened(readLog, mirrored / "preferences.sqlite3");
        EXPECT_TRUE(reopened.persistent());
        EXPECT_EQ(reopened.getInt("CASH"), 120);
        EXPECT_EQ(reopened.getInt("LEVEL_NO"), 3);
    }
}

TEST(FlushingPreferenceStore, FlushesOnChangesOnlyAndReadsThrough) {
    int flushes = 0;
    // The key is seeded before wrapping, so this write does not pass through the callback and the
    // count starts at zero.
    auto inner = std::make_unique<MemoryPreferenceStore>();
    inner->setInt("CARS", 2);
    FlushingPreferenceStore store(std::move(inner), [&] { ++flushes; });
    EXPECT_TRUE(store.hasKey("CARS"));
    EXPECT_EQ(store.getInt("CARS"), 2);
    EXPECT_EQ(store.getInt("MISSING"), 0);
    EXPECT_EQ(flushes, 0);

    store.setInt("CARS", 2);  // the same value: nothing to mirror
    EXPECT_EQ(flushes, 0);
    store.setInt("NEW", 0);  // a new key holding the default is still a change
    EXPECT_EQ(flushes, 1);
    EXPECT_TRUE(store.hasKey("NEW"));
    store.setInt("CARS", 5);
    EXPECT_EQ(flushes, 2);
    // Comparing the whole map also shows that the lookup of MISSING left no entry behind.
    EXPECT_EQ(store.entries(), (std::map<std::string, std::int32_t>{{"CARS", 5}, {"NEW", 0}}));

    // Nothing has changed since the last flush, yet a checkpoint flushes anyway, unlike a repeated
    // setInt.
    store.checkpoint();
    EXPECT_EQ(flushes, 3);
    store.clear();
    EXPECT_EQ(flushes, 4);
    EXPECT_TRUE(store.entries().empty());
}

TEST(FlushingPreferenceStore, RefusesToWrapNothing) {
    EXPECT_THROW(FlushingPreferenceStore(nullptr, [] {}), std::invalid_argument);
}

TEST(WebApplicationServices, OpensWellFormedLinksInATabAndRefusesTheRest) {
    Log log;
    log.setEchoToStderr(false);
    LogCapture capture{log};
    std::vector<std::string> tabs;
    // Captured by reference, so flipping it later changes what the same opener answers.
    bool browserAllows = true;
    WebApplicationServices app(log, 2048, [&](const std::string& address) {
        tabs.push_back(address);
        return browserAllows;
    });

    EXPECT_TRUE(app.openLink("https://example.org/privacy?x=1"));
    // One case per rule: schemes other than http and https, an empty host, a space in the host,
    // and a trailing newline on an otherwise good address.
    for (const char* bad : {"javascript:alert(1)", "file:///etc/passwd", "https://", "https://a b.org",
                            "http://example.org/\n", "intent://x"}) {
        EXPECT_FALSE(app.openLink(bad)) << bad;
    }
    EXPECT_EQ(tabs, std::vector<std::string>{"https://example.org/privacy?x=1"});
    // One error for each of the six refused addresses; the accepted link adds none.
    EXPECT_EQ(capture.errorCount(), 6u);

    browserAllows = false;  // a pop-up blocker
    EXPECT_FALSE(app.openLink("http://example.org/"));
    // The address was well formed, so it did reach the page call; here the false comes from that
    // call's answer, not from the address check.
    EXPECT_EQ(tabs.size(), 2u);
    EXPECT_TRUE(capture.contains("the browser did not open a tab for \"http://example.org/\""));

    // Quitting only raises a flag for the caller to poll; the object stays usable afterwards.
    EXPECT_FALSE(app.quitRequested());
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.systemMemoryMB(), 2048);
}

TEST(WebApplicationServices, MemoryIsTheSettingElseTheBrowsersReportElseTheFallback) {
    EXPECT_EQ(WebApplicationServices::memoryMB(1536, 8.0), 1536);
    // The browser's report is in gigabytes and the result in megabytes: 0.5 * 1024 = 512.
    EXPECT_EQ(WebApplicationServices::memoryMB(std::nullopt, 0.5), 512);
    EXPECT_EQ(WebApplicationServices::memoryMB(std::nullopt, 8.0), 8192);
    EXPECT_EQ(WebApplicationServices::memoryMB(0, 2.0), 2048);  // a zero setting is no setting
    EXPECT_EQ(WebApplicationServices::memoryMB(std::nullopt, 0.0), 4096);
    // The third argument replaces the default fallback of 4096 seen in the line above.
    EXPECT_EQ(WebApplicationServices::memoryMB(std::nullopt, -1.0, 3000), 3000);
    // NaN compares false with everything, so a plain "zero or less" test would not catch it; it
    // has to end at the fallback too.
    EXPECT_EQ(WebApplicationServices::memoryMB(std::nullopt, std::numeric_limits<double>::quiet_NaN()), 4096);
}

TEST(WebSession, TheSessionRunsOnTheStoreAndServicesItIsGiven) {
    app::SessionOptions options;
    options.assetsDir = fs::path(CONVOY_SOURCE_DIR) / "assets";
    options.echoLog = false;
    int flushes = 0;
    std::vector<std::string> tabs;
    // Both factories must be set before the session is constructed. They capture the counters by
    // reference, which is sound because those are declared earlier and so outlive the session.
    options.makeStore = [&](Log&) {
        return std::make_unique<FlushingPreferenceStore>(std::make_unique<MemoryPreferenceStore>(),
                                                         [&] { ++flushes; });
    };
    options.makeApplicationServices = [&](Log& log) {
        return std::make_unique<WebApplicationServices>(log, 1024, [&](const std::string& a) {
            tabs.push_back(a);
            return true;
        });
    };
    app::GameSession session(options);
    // The session keeps ownership; this is a borrowed pointer. Casting a pointer gives null on a
    // type mismatch, which the assert turns into a clean stop.
    auto* store = dynamic_cast<FlushingPreferenceStore*>(&session.prefs());
    ASSERT_NE(store, nullptr);
    // The same object, not merely an equal one: game code that looks the store up must write
    // through the flushing wrapper.
    EXPECT_EQ(session.world().services().find<platform::PreferenceStore>(), store);
    EXPECT_EQ(session.applicationServices().systemMemoryMB(), 1024);

    ASSERT_TRUE(session.loadScene(0));
    // At most 120 frames of 1/30 s, four simulated seconds, and it stops early once scene 1 is
    // active. The bound keeps a stuck scene change from hanging the test.
    for (int i = 0; i < 120 && session.world().scenes().activeIndex() != 1; ++i) session.frame(1.0 / 30);
    EXPECT_GT(flushes, 0) << "a scene load checkpoints the store, which mirrors it";
}

}  // namespace
}  // namespace convoy
