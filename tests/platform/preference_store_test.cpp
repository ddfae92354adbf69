#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "engine/log.hpp"
#include "platform/preference_store.hpp"
#include "platform/sqlite_preference_store.hpp"
#include "support/temp_dir.hpp"

namespace convoy::platform {
namespace {

namespace fs = std::filesystem;
using convoy::testing::TempDir;
using engine::Log;
using engine::LogCapture;
using engine::LogLevel;

// The ends of the value range, used both as values that must be kept and as the border beyond
// which a row in the file is refused.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// --- Helpers -------------------------------------------------------------------

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The helpers throw when their own work fails, which the test framework reports as a failed
    // test instead of letting it go on with wrong bytes.
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// The generator is seeded by the caller, so the same seed gives the same bytes in each run, and
// tests that need several distinguishable files pass different seeds.
std::string garbage(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
    return bytes;
}

// Edits a file the way another program (or a player with a tool) would.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.string());
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // The message is copied before it is freed and the connection is closed before the throw, so a
    // failing statement leaves no handle open on the file. On success the pointer is null, and
    // sqlite3_free accepts that.
    const std::string error = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    if (rc != SQLITE_OK) throw std::runtime_error("sql failed: " + error);
}

// Finds files in the same folder named after the original plus ".damaged-". The -wal and -shm
// companions are left out, so one incident counts as one entry and size() can be compared with the
// number of damaged stores.
std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".damaged-";
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        const bool sidecar = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with(prefix) && !sidecar) found.push_back(entry.path());
    }
    return found;
}

// Gives the texts of error level only, in the order they were logged, so notes of other levels do
// not disturb the counts.
std::vector<std::string> errorLines(const LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& line : capture.lines()) {
        if (line.level == LogLevel::Error) out.push_back(line.text);
    }
    return out;
}

// True when each part occurs somewhere in the line, in whatever order. Tests name the facts a
// message must hold without fixing its wording.
bool mentions(const std::string& line, std::initializer_list<std::string> parts) {
    for (const auto& part : parts) {
        if (line.find(part) == std::string::npos) return false;
    }
    return true;
}

// A log that does not echo: expected error lines would only clutter the output.
struct QuietLog {
    QuietLog() { log.setEchoToStderr(false); }
    Log log;
};

// --- The contract every store keeps ------------------------------------------

struct KeyCase {
    // Names the case in failure output, since the key itself may be empty, 5000 characters long or
    // hold a NUL.
    const char* label;
    std::string key;
    std::int32_t value;
};

// Keys that a store binding text badly would mangle, truncate, confuse or choke on.
const std::vector<KeyCase>& oddKeys() {
    // Keys with a NUL are built with an explicit length, since a plain literal would end at the
    // NUL and turn "a\0b" and "a\0" into the key "a", which is a case of its own. Keep the keys
    // distinct: oddKeyMap() would otherwise merge two cases into one.
    static const std::vector<KeyCase> cases = {
        {"truck unlock key", "T2ISUNLOCKED_", 1},
        {"single quote", "a'b", 2},
        {"double quote", "a\"b", 3},
        {"empty", "", 4},
        {"unicode", "Stra\u00dfe \u6f22\u5b57 \U0001F69A", 5},
        {"embedded NUL", std::string("a\0b", 3), 6},
        {"trailing NUL", std::string("a\0", 2), 7},
        {"just a", "a", 8},
        {"SQL text", "x'); DROP TABLE preferences; --", 9},
        {"LIKE wildcards", "%_", 10},
        {"upper case", "SCORE", 11},
        {"lower case", "score", 12},
        {"padded", " score ", 13},
        {"long", std::string(5000, 'k'), 14},
        {"negative value", "debt", -250},
        {"lowest value", "lowest", kMin},
        {"highest value", "highest", kMax},
        {"zero value", "zero", 0},
    };
    return cases;
}

// The expected result of storing each odd key once, in the form entries() returns, so a test can
// compare the complete contents in one step.
std::map<std::string, std::int32_t> oddKeyMap() {
    std::map<std::string, std::int32_t> expected;
    for (const auto& c : oddKeys()) expected[c.key] = c.value;
    return expected;
}

struct MemoryStoreMaker {
    std::unique_ptr<PreferenceStore> make() { return std::make_unique<MemoryPreferenceStore>(); }
    // The memory store is given no log, so there is nothing to count. The function exists to give
    // both makers the same shape for the shared fixture.
    std::size_t errors() const { return 0; }
};

// Owns what a SQLite store needs around it. The capture refers to the log in quiet and so is
// declared after it.
struct SqliteStoreMaker {
    TempDir dir;
    QuietLog quiet;
    LogCapture capture{quiet.log};
    std::unique_ptr<PreferenceStore> make() {
        return std::make_unique<SqlitePreferenceStore>(quiet.log, dir / "prefs.sqlite3");
    }
    std::size_t errors() const { return capture.errorCount(); }
};

template <class Maker>
class PreferenceStoreContract : public ::testing::Test {
protected:
    // Runs after each contract test while the store is still open, so an error logged by an
    // ordinary operation fails the test even if the values looked right.
    void TearDown() override { EXPECT_EQ(maker.errors(), 0u) << "a store in a usable place logged an error"; }

    Maker maker;
    // Declared after maker because its initialiser calls maker.make(). Destruction runs in
    // reverse, so the store closes its file before the maker's folder and log go away.
    std::unique_ptr<PreferenceStore> store = maker.make();
};

class StoreNames {
public:
    // Called by the test framework for each type in the list to get a readable suffix for the
    // suite name in place of an index.
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, MemoryStoreMaker> ? "Memory" : "Sqlite";
    }
};

using StoreMakers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
TYPED_TEST_SUITE(PreferenceStoreContract, StoreMakers, StoreNames);

TYPED_TEST(PreferenceStoreContract, MissingKeysReadZeroAndKeysMatchExactly) {
    // The base class depends on the template parameter here, so its members have to be reached
    // through this->.
    PreferenceStore& store = *this->store;
    EXPECT_FALSE(store.hasKey("score"));
    EXPECT_EQ(store.getInt("score"), 0);
    EXPECT_FALSE(store.hasKey(""));

    // One key is stored first so that a loose match has something to hit. With an empty store, a
    // comparison ignoring case or cutting at a NUL would go unnoticed.
    store.setInt("score", 5);
    // Every near miss is another key: case, padding, a prefix, a trailing NUL.
    for (const std::string& other : {std::string("Score"), std::string("SCORE"), std::string("score "),
                                     std::string("scor"), std::string("score\0", 6), std::string()}) {
        EXPECT_FALSE(store.hasKey(other)) << "key of size " << other.size();
        EXPECT_EQ(store.getInt(other), 0) << "key of size " << other.size();
    }
    EXPECT_TRUE(store.hasKey("score"));
    EXPECT_EQ(store.getInt("score"), 5);
}

TYPED_TEST(PreferenceStoreContract, OddKeysAndExtremeValuesReadBackAsStored) {
    PreferenceStore& store = *this->store;
    // All keys are written before the first is read. If two of them fell together, such as "SCORE"
    // with 11 and "score" with 12, the later write would show up under the earlier key.
    for (const auto& c : oddKeys()) store.setInt(c.key, c.value);
    for (const auto& c : oddKeys()) {
        EXPECT_TRUE(store.hasKey(c.key)) << c.label;
        EXPECT_EQ(store.getInt(c.key), c.value) << c.label;
    }
    // Comparing the whole map also catches rows that no key lookup would find, such as a key
    // stored under a changed spelling.
    EXPECT_EQ(store.entries(), oddKeyMap());
}

TYPED_TEST(PreferenceStoreContract, StoringZeroStillCreatesTheKey) {
    PreferenceStore& store = *this->store;
    // Zero is also what a missing key reads as, so getInt() cannot tell the two apart. hasKey()
    // and entries() must.
    store.setInt("TRUCK_CONTROL", 0);
    EXPECT_TRUE(store.hasKey("TRUCK_CONTROL"));
    EXPECT_EQ(store.entries(), (std::map<std::string, std::int32_t>{{"TRUCK_CONTROL", 0}}));
}

TYPED_TEST(PreferenceStoreContract, OverwriteKeepsOnlyTheLatestValue) {
    PreferenceStore& store = *this->store;
    store.setInt("LevelsUnlockeds1", 3);
    store.setInt("LevelsUnlockeds1", kMax);
    store.setInt("LevelsUnlockeds1", -7);
    EXPECT_EQ(store.getInt("LevelsUnlockeds1"), -7);
    // An overwrite that added a second row could still return the right value, so the number of
    // entries is checked as well.
    EXPECT_EQ(store.entries().size(), 1u);
}

TYPED_TEST(PreferenceStoreContract, AnEmptyViewIsTheEmptyKey) {
    PreferenceStore& store = *this->store;
    // A default view has a null data pointer, and SQLite binds a null text pointer as NULL rather
    // than as an empty text. Both spellings must reach the same key, which the single entry at the
    // end confirms.
    store.setInt(std::string_view{}, 7);
    EXPECT_EQ(store.getInt(""), 7);
    store.setInt("", 8);
    EXPECT_EQ(store.getInt(std::string_view{}), 8);
    EXPECT_EQ(store.entries().size(), 1u);
}

TYPED_TEST(PreferenceStoreContract, ClearForgetsEveryKey) {
    PreferenceStore& store = *this->store;
    for (const auto& c : oddKeys()) store.setInt(c.key, c.value);
    store.clear();
    EXPECT_TRUE(store.entries().empty());
    EXPECT_FALSE(store.hasKey("a'b"));
    // Clearing must leave a store that still accepts writes.
    store.setInt("score", 1);
    EXPECT_EQ(store.getInt("score"), 1);
}

// --- The SQLite store across runs ---------------------------------------------

class SqliteStoreTest : public ::testing::Test {
protected:
    // Each call makes a new store on the same file. The previous one must be gone first if the new
    // one is to save, because a file in use is not shared.
    std::unique_ptr<SqlitePreferenceStore> open() {
        return std::make_unique<SqlitePreferenceStore>(quiet.log, file);
    }

    TempDir dir;
    // Initialised from dir and used by open(), so the order of these members matters.
    fs::path file = dir / "prefs.sqlite3";
    QuietLog quiet;
    LogCapture capture{quiet.log};
};

TEST_F(SqliteStoreTest, EveryValueSurvivesReopening) {
    {
        auto store = open();
        ASSERT_TRUE(store->persistent());
        for (const auto& c : oddKeys()) store->setInt(c.key, c.value);
        store->setInt(std::string_view{}, 99);  // the empty key, given without any text
        // The score key already holds 12 from the odd keys, so the row is written three times
        // before the store closes: 12, 500, 450.
        store->setInt("score", 500);            // overwritten: only the last value counts
        store->setInt("score", 450);
    }
    auto expected = oddKeyMap();
    expected[""] = 99;
    expected["score"] = 450;
    // The first pass reads what the writing run left behind. Its checkpoint then folds the log
    // into the main file, and the second pass shows that nothing changed by that.
    for (int run = 0; run < 2; ++run) {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->entries(), expected) << "run " << run;
        store->checkpoint();
    }
    auto store = open();
    store->clear();
    // Closes the store so that the next open() finds the file free and reads the cleared state
    // from disk rather than from memory.
    store.reset();
    EXPECT_TRUE(open()->entries().empty());
    EXPECT_TRUE(errorLines(capture).empty()) << errorLines(capture).front();
    EXPECT_TRUE(movedAside(file).empty());
}

TEST_F(SqliteStoreTest, WritesAccumulateInTheLogUntilACheckpoint) {
    const fs::path wal = dir / "prefs.sqlite3-wal";
    auto store = open();
    // More writes than the library's automatic checkpoint threshold (1000 pages):
    // with automatic checkpoints on, the log would have been restarted.
    constexpr int kWrites = 1500;
    for (int i = 0; i < kWrites; ++i) store->setInt("score", i);
    const auto grown = fs::file_size(wal);
    // Each write puts at least one page of 4096 bytes into the log, so 1500 writes need at least
    // 6,144,000 bytes. A smaller file would mean the log had been started over on the way.
    EXPECT_GE(grown, static_cast<std::uintmax_t>(kWrites) * 4096);

    store->setInt("score", -1);
    EXPECT_GT(fs::file_size(wal), grown) << "a write without a checkpoint appends to the log";

    // After a checkpoint the next write starts the log over instead of growing it.
    const auto beforeCheckpoint = fs::file_size(wal);
    store->checkpoint();
    store->setInt("score", -2);
    EXPECT_EQ(fs::file_size(wal), beforeCheckpoint);
    store.reset();
    EXPECT_EQ(open()->getInt("score"), -2);
    EXPECT_TRUE(errorLines(capture).empty());
}

TEST_F(SqliteStoreTest, ASecondOpenOfAFileInUseRunsInMemoryAndLeavesTheFirstAlone) {
    auto first = open();
    first->setInt("score", 10);
    {
        // The first store is still open, so this one finds the file in use. It must say so once,
        // work from memory and leave the file to its owner.
        auto second = open();
        EXPECT_FALSE(second->persistent());
        const auto errors = errorLines(capture);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(mentions(errors[0], {file.string(), "another running copy", "will not save"}))
            << errors[0];
        second->setInt("score", 999);
        EXPECT_EQ(second->getInt("score"), 999);
    }
    // The second store is gone by now together with its 999. The first must still be able to
    // write, and the file must end with 10 for the score.
    first->setInt("LEVEL_NO", 2);
    first.reset();
    EXPECT_EQ(open()->entries(), (std::map<std::string, std::int32_t>{{"score", 10}, {"LEVEL_NO", 2}}));
    EXPECT_TRUE(movedAside(file).empty());
}

// Every file and folder under `root`, with the bytes of each file.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    // Keys are paths relative to the root, and folders get a marker instead of bytes. Two
    // snapshots are therefore equal only if no file or folder was added, removed, renamed or
    // changed.
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        found[fs::relative(entry.path(), root).string()] =
            entry.is_directory() ? "(folder)" : readBytes(entry.path());
    }
    return found;
}

// Places where no store can be kept. The checks hold for any user, root included.
struct UnusableCase {
    const char* label;
    // Sets the scene inside the given folder before the store is opened. It runs in the test body,
    // so each case gets a folder of its own.
    std::function<fs::path(const TempDir&)> prepare;  ///< returns the store's path
    // A part of the logged message that tells this cause from the others.
    const char* reason;
};

// Found by the test framework when it prints a parameter. Without it a failure would show the raw
// bytes of the structure.
void PrintTo(const UnusableCase& c, std::ostream* os) {
    *os << c.label;
}

// Empty, as TEST_P needs a class to tie the cases to. The folder and log are made in the test
// body, because preparing a case needs them first.
class SqliteStoreUnusable : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(SqliteStoreUnusable, LogsAndKeepsValuesForTheRunOnly) {
    TempDir dir;
    QuietLog quiet;
    LogCapture capture(quiet.log);
    const fs::path file = GetParam().prepare(dir);
    // Taken after the scene is set and before the store sees it, so a difference later can only
    // come from the store.
    const auto before = snapshot(dir.path());

    SqlitePreferenceStore store(quiet.log, file);
    EXPECT_FALSE(store.persistent());
    const auto errors = errorLines(capture);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(mentions(errors[0], {file.string(), "cannot be used", GetParam().reason})) << errors[0];

    store.setInt("score", 40);
    EXPECT_EQ(store.getInt("score"), 40);
    // A checkpoint is also a moment to try the place again, and a failed retry must not add a
    // second error line.
    store.checkpoint();
    EXPECT_EQ(errorLines(capture).size(), 1u) << "only the open is reported";
    // Whatever was at the place is left as it was: nothing moved, made or changed.
    EXPECT_EQ(snapshot(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Places, SqliteStoreUnusable,
                         ::testing::Values(UnusableCase{"ParentIsAFile",
                                                        [](const TempDir& d) {
                                                            writeBytes(d / "notes", "not a folder");
                                                            return d / "notes" / "prefs.sqlite3";
                                                        },
                                                        "is not a folder"},
                                           UnusableCase{"NoPathAtAll",
                                                        [](const TempDir&) { return fs::path(); },
                                                        "neither XDG_DATA_HOME nor HOME"}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- Where the store lives by default -----------------------------------------

class ScopedEnv {
public:
    // Sets the variable for the life of the object, or removes it when no value is given. Unset
    // and empty are kept apart, since the location cases test both.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string because the pointer from getenv may no longer be
        // valid once the variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts back the old value, or removes the variable if it did not exist before, so later tests
    // in the same process see the environment they started with.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // A copy would restore the variable a second time, possibly after someone else had set it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Holds the pointer, not the text, so the name must outlive the object. The callers pass
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

struct LocationCase {
    const char* label;
    // No value means the variable is unset.
    std::optional<std::string> xdgDataHome;  ///< "@" stands for the test's folder
    std::string expected;                    ///< under the test's folder
    // Folders the store itself has to create and whose mode is checked. The test's own "home"
    // folder is not listed, as its mode is not the store's doing.
    std::vector<std::string> createdFolders;
};

void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.label;
}

// Runs a test from inside its own folder, so that a path wrongly taken as
// relative lands there and not in the build tree.
class ScopedCwd {
public:
    // The old folder is read in the initialiser, before the body changes it.
    explicit ScopedCwd(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
    ~ScopedCwd() { fs::current_path(old_); }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    fs::path old_;
};

class SqliteStoreLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SqliteStoreLocation, FollowsTheDataHomeAndCreatesPrivateFolders) {
    TempDir dir;
    fs::create_directory(dir / "home");
    fs::create_directory(dir / "cwd");
    // Declared after dir, so the process has left the folder again before it is deleted.
    const ScopedCwd cwd(dir / "cwd");
    std::optional<std::string> xdg = GetParam().xdgDataHome;
    // The real folder is known only at run time, so the case marks it: "@/data" becomes the test
    // folder followed by "/data". Values without the mark pass unchanged, which keeps "data"
    // relative.
    if (xdg && xdg->starts_with("@")) *xdg = dir.path().string() + xdg->substr(1);
    ScopedEnv home("HOME", (dir / "home").string());
    ScopedEnv data("XDG_DATA_HOME", xdg);

    QuietLog quiet;
    LogCapture capture(quiet.log);
    {
        // No path is given, so the store works out its own from the two variables set above.
        SqlitePreferenceStore store(quiet.log);
        EXPECT_EQ(store.file(), dir / GetParam().expected);
        EXPECT_TRUE(store.persistent());
        store.setInt("carselection", 2);
    }
    EXPECT_TRUE(fs::is_regular_file(dir / GetParam().expected));
    for (const auto& folder : GetParam().createdFolders) {
        struct stat st {};
        ASSERT_EQ(::stat((dir / folder).c_str(), &st), 0) << folder;
        // Owner only: 0700 gives the group and others no access. The lower nine bits are compared,
        // without the file type.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // The store above closed at the end of its scope, so this one opens the same default path and
    // proves the value was written there.
    EXPECT_EQ(SqlitePreferenceStore(quiet.log).getInt("carselection"), 2);
    EXPECT_EQ(capture.errorCount(), 0u);
}

// An empty and a relative data home must lead to the same file as an unset one, below the home
// folder. For "data" the working folder must not be used, even though it exists and is writable.
INSTANTIATE_TEST_SUITE_P(
    Env, SqliteStoreLocation,
    ::testing::Values(
        LocationCase{"DataHome", "@/data", "data/convoy/preferences.sqlite3", {"data", "data/convoy"}},
        LocationCase{"NoDataHome",
                     std::nullopt,
                     "home/.local/share/convoy/preferences.sqlite3",
                     {"home/.local", "home/.local/share", "home/.local/share/convoy"}},
        LocationCase{"EmptyDataHome",
                     "",
                     "home/.local/share/convoy/preferences.sqlite3",
                     {"home/.local/share/convoy"}},
        LocationCase{"RelativeDataHome",
                     "data",
                     "home/.local/share/convoy/preferences.sqlite3",
                     {"home/.local/share/convoy"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SqliteStoreLocationDefault, NoHomeAndNoDataHomeMeansNoPath) {
    ScopedEnv home("HOME", std::nullopt);
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    // The empty path is how the lack of a place is passed on. The case NoPathAtAll hands the same
    // value to the constructor and expects an error line for it.
    EXPECT_TRUE(SqlitePreferenceStore::defaultPath().empty());
}

// --- Files that are not a store -----------------------------------------------

struct CorruptCase {
    const char* label;
    std::function<void(const fs::path&)> make;
    // Zero is the default because most of the files hold no row that can be used. The exact number
    // is compared unless it is negative, where more than none is enough.
    int carried = 0;  ///< values of makeValidStore that come back; -1: some
};

// Each key contains the number that is also its value, so a row can be checked on its own: value 7
// belongs to "key number 7" and 40 letters x. The padding makes the table spread over several
// pages when many rows are asked for.
void makeValidStore(const fs::path& file, int rows) {
    std::string sql = "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER NOT NULL);";
    for (int i = 0; i < rows; ++i) {
        sql += "INSERT INTO preferences VALUES('key number " + std::to_string(i) + " " +
               std::string(40, 'x') + "', " + std::to_string(i) + ");";
    }
    runSql(file, sql);
}

void PrintTo(const CorruptCase& c, std::ostream* os) {
    *os << c.label;
}

class SqliteStoreCorrupt : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(SqliteStoreCorrupt, IsMovedAsideWithItsBytesAndAFreshStoreStarts) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    GetParam().make(file);
    const std::string original = readBytes(file);
    QuietLog quiet;
    LogCapture capture(quiet.log);
    // Filled before the test stores its own key, so it holds just what the store took over from
    // the damaged file.
    std::map<std::string, std::int32_t> carried;
    {
        SqlitePreferenceStore store(quiet.log, file);
        EXPECT_TRUE(store.persistent());
        carried = store.entries();
        store.setInt("score", 25);
    }
    // Whatever comes back is a row the file really held, as it was written.
    for (const auto& [key, value] : carried) {
        // Rebuilds the key from the value. A row pieced together from the wrong bytes would not
        // match, even where the number of rows looks right.
        EXPECT_EQ(key, "key number " + std::to_string(value) + " " + std::string(40, 'x'));
    }
    if (GetParam().carried >= 0) {
        EXPECT_EQ(carried.size(), static_cast<std::size_t>(GetParam().carried));
    } else {
        EXPECT_GT(carried.size(), 0u);
    }
    const auto moved = movedAside(file);
    ASSERT_EQ(moved.size(), 1u);
    // The file set aside has to be byte for byte what was found, so that nothing is lost if the
    // values could not be taken over.
    EXPECT_EQ(readBytes(moved[0]), original);

    const auto errors = errorLines(capture);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(mentions(errors[0], {file.string(), moved[0].string(), "fresh store"})) << errors[0];

    // The fresh store is a good one: it reopens without complaint and keeps its value.
    SqlitePreferenceStore again(quiet.log, file);
    carried["score"] = 25;
    EXPECT_EQ(again.entries(), carried);
    EXPECT_EQ(capture.errorCount(), 1u);
    EXPECT_EQ(movedAside(file).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteStoreCorrupt,
    ::testing::Values(
        CorruptCase{"Garbage", [](const fs::path& f) { writeBytes(f, garbage(8192, 1)); }},
        CorruptCase{"TextFile", [](const fs::path& f) { writeBytes(f, "score=10\nLevelsUnlockeds1=3\n"); }},
        CorruptCase{"HeaderThenGarbage",
                    [](const fs::path& f) {
                        // The length 16 keeps the NUL that ends the magic text. With 4080 bytes of
                        // garbage the file is one page of 4096 bytes, so it fails later than at
                        // the magic.
                        writeBytes(f, std::string("SQLite format 3\0", 16) + garbage(4080, 2));
                    }},
        CorruptCase{"OtherTable",
                    [](const fs::path& f) { runSql(f, "CREATE TABLE settings(name TEXT, value TEXT);"); }},
        CorruptCase{"ValueColumnOfText",
                    [](const fs::path& f) {
                        // The table has the right name but a text column for the value, and its
                        // row holds a word, so no value comes back.
                        runSql(f,
                               "CREATE TABLE preferences(key TEXT PRIMARY KEY, value TEXT);"
                               "INSERT INTO preferences VALUES('score', 'lots');");
                    }},
        CorruptCase{"KeyColumnRenamed",
                    [](const fs::path& f) {
                        runSql(f, "CREATE TABLE preferences(name TEXT PRIMARY KEY, value INTEGER NOT NULL);");
                    }},
        CorruptCase{
            "ExtraColumn",
            [](const fs::path& f) {
                // A table with one column too many is refused as well, though its first two
                // columns are right.
                runSql(f, "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER NOT NULL, at INT);");
            }},
        CorruptCase{"ExtraTable",
                    [](const fs::path& f) {
                        // The rows are written before the extra table is added. The layout is
                        // refused, but the three rows can be read and are carried over.
                        makeValidStore(f, 3);
                        runSql(f, "CREATE TABLE extra(x);");
                    },
                    3},
        CorruptCase{
            "Trigger",
            [](const fs::path& f) {
                makeValidStore(f, 3);
                // The trigger would empty the table after each insert, so a store that went on
                // using this file would lose its values. It is created after the rows, which is
                // why three are still there to carry.
                runSql(f, "CREATE TRIGGER t AFTER INSERT ON preferences BEGIN DELETE FROM preferences; END;");
            },
            3},
        CorruptCase{"DamagedPage",
                    [](const fs::path& f) {
                        // With 400 padded rows the table needs several pages. The guard asks for
                        // at least four, 16,384 bytes, so that the damaged one lies inside the
                        // file.
                        makeValidStore(f, 400);
                        std::string bytes = readBytes(f);
                        if (bytes.size() < 4 * 4096) throw std::runtime_error("store too small to damage");
                        // Replaces the third page, bytes 8192 to 12287, and leaves the header and
                        // the first two pages intact. How many rows outlive this is left open,
                        // hence -1.
                        bytes.replace(2 * 4096, 4096, garbage(4096, 3));
                        writeBytes(f, bytes);
                    },
                    -1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SqliteStoreCorruptSidecars, TheLogAndIndexFilesMoveWithTheirFile) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    // Three different seeds, so a companion file that ended up under the wrong name would be
    // noticed by its bytes.
    const std::string main = garbage(4096, 4), wal = garbage(5000, 5), shm = garbage(32768, 6);
    writeBytes(file, main);
    writeBytes(dir / "prefs.sqlite3-wal", wal);
    writeBytes(dir / "prefs.sqlite3-shm", shm);
    QuietLog quiet;
    SqlitePreferenceStore store(quiet.log, file);
    store.setInt("score", 1);

    const auto moved = movedAside(file);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), main);
    // The companions keep their suffix behind the new name, so SQLite would still match them to
    // the moved file. Left behind, they would lie next to the fresh store and bear its name.
    EXPECT_EQ(readBytes(moved[0].string() + "-wal"), wal);
    EXPECT_EQ(readBytes(moved[0].string() + "-shm"), shm);
    EXPECT_EQ(store.getInt("score"), 1);
    EXPECT_TRUE(store.persistent());
}

TEST(SqliteStoreCorruptTwice, AnEarlierMovedFileIsNeverReplaced) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    QuietLog quiet;
    // Collects contents rather than names: if a later move replaced an earlier file, one of the
    // three would be missing from the comparison at the end.
    std::set<std::string> originals;
    // Both moves usually land in the same second, so they would share a name.
    for (unsigned round = 0; round < 3; ++round) {
        const std::string bytes = garbage(4096, 10 + round);
        originals.insert(bytes);
        writeBytes(file, bytes);
        // Opening moves the garbage aside and starts a fresh file. The store closes at the end of
        // the round, and the next round overwrites that fresh file with new garbage.
        SqlitePreferenceStore store(quiet.log, file);
        EXPECT_TRUE(store.persistent());
    }
    std::set<std::string> kept;
    for (const auto& moved : movedAside(file)) kept.insert(readBytes(moved));
    EXPECT_EQ(kept, originals);
}

TEST(SqliteStoreTampered, RowsTheGameCouldNotHaveWrittenAreIgnoredAndReported) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    // Three rows are good and two of them sit on the limits. Six are not: 2147483648 and
    // -2147483649 are each one step outside, one is the largest 64-bit number, and the others are
    // a word, a fraction and a key stored as a blob. SQLite accepts them all, because a column
    // type does not bind the values.
    runSql(file,
           "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
           "INSERT INTO preferences VALUES('score', 5), ('lowest', -2147483648), ('highest', 2147483647),"
           " ('toobig', 2147483648), ('toosmall', -2147483649), ('huge', 9223372036854775807),"
           " ('words', 'abc'), ('half', 1.5), (X'626c6f62', 3);");
    QuietLog quiet;
    LogCapture capture(quiet.log);
    {
        SqlitePreferenceStore store(quiet.log, file);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.entries(),
                  (std::map<std::string, std::int32_t>{{"score", 5}, {"lowest", kMin}, {"highest", kMax}}));
        const auto errors = errorLines(capture);
        EXPECT_EQ(errors.size(), 6u);
        for (const char* key : {"toobig", "toosmall", "huge", "words", "half", "blob"}) {
            // The key is looked for in its quotes and each must be named by exactly one line, so
            // together with the total of six there is no line left over.
            const auto named = std::count_if(errors.begin(), errors.end(), [&](const std::string& line) {
                return mentions(line, {file.string(), std::string("\"") + key + "\""});
            });
            EXPECT_EQ(named, 1) << key;
        }
        // Storing to a key whose row was ignored must replace that row, which the reopened store
        // shows below.
        store.setInt("toobig", 6);
    }
    EXPECT_TRUE(movedAside(file).empty()) << "a few bad rows do not make the file corrupt";
    SqlitePreferenceStore again(quiet.log, file);
    EXPECT_EQ(again.getInt("toobig"), 6);
    EXPECT_EQ(again.getInt("score"), 5);
}

// --- A damaged store heals: moved aside, its values carried, saving goes on ------

using Values = std::map<std::string, std::int32_t>;

// A store as the game leaves it: a few values, checkpointed and closed.
Values makeGameStore(const fs::path& file) {
    // Five values, which is the number the damage test expects in the log message.
    const Values values = {{"score", 1234567},
                           {"LevelsUnlockeds1", 5},
                           {"carselection", 2},
                           {"TRUCK_CONTROL", 1},
                           {"T2ISUNLOCKED_", 1}};
    Log log;
    log.setEchoToStderr(false);
    // Closed on return, so the caller can change the bytes of a file that nobody has open.
    SqlitePreferenceStore store(log, file);
    for (const auto& [key, value] : values) store.setInt(key, value);
    return values;
}

// Changes one byte and keeps the length. The bounds check turns an offset beyond the end into a
// failed test instead of a write outside the string.
void setByte(const fs::path& file, std::size_t offset, char value) {
    std::string bytes = readBytes(file);
    if (offset >= bytes.size()) throw std::runtime_error("file too small");
    bytes[offset] = value;
    writeBytes(file, bytes);
}

// The page a table or index of the file starts on, read before the damage.
std::size_t rootPage(const fs::path& file, const std::string& name) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, ("SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'").c_str(), -1,
                       &stmt, nullptr);
    // SQLite numbers its pages from 1, so 0 can stand for "not found". The handles are released
    // before that is turned into an exception.
    const std::size_t page = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (page == 0) throw std::runtime_error("no such table or index: " + name);
    return page;
}

struct DamageCase {
    const char* label;
    // Applied to a closed, valid store with the five values of makeGameStore().
    std::function<void(const fs::path&)> damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.label;
}

class SqliteStoreDamaged : public ::testing::TestWithParam<DamageCase> {};

// Whatever one damaged byte does (refuses the open, fails the check, or opens
// and then fails every write), the file goes aside, the player's values come
// back, and the next run saves and reads without a word.
TEST_P(SqliteStoreDamaged, MovesAsideCarriesTheValuesAndKeepsSaving) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const Values saved = makeGameStore(file);
    GetParam().damage(file);
    // Read after the damage, since the moved file has to match what the store found and not the
    // file as it was before.
    const std::string damaged = readBytes(file);

    QuietLog quiet;
    LogCapture capture(quiet.log);
    {
        SqlitePreferenceStore store(quiet.log, file);
        EXPECT_TRUE(store.persistent());
        // Each case spoils the header or the index but leaves the table rows alone, so all five
        // values can be demanded back, not just some.
        EXPECT_EQ(store.entries(), saved);
        store.setInt("score", 1234577);
        store.setInt("LEVEL_NO", 3);
    }
    const auto moved = movedAside(file);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(readBytes(moved[0]), damaged) << "the damaged file is kept as it was found";
    const auto errors = errorLines(capture);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(
        mentions(errors[0], {file.string(), "damaged", moved[0].string(), "carried its 5 saved values"}))
        << errors[0];

    // The saved values with the two writes made after the recovery on top: a changed score and a
    // new key. This shows that the carried rows and later writes land in the same file.
    Values expected = saved;
    expected["score"] = 1234577;
    expected["LEVEL_NO"] = 3;
    SqlitePreferenceStore again(quiet.log, file);
    EXPECT_TRUE(again.persistent());
    EXPECT_EQ(again.entries(), expected);
    EXPECT_EQ(capture.errorCount(), 1u) << "the healed store opens cleanly";
}

INSTANTIATE_TEST_SUITE_P(Bytes, SqliteStoreDamaged,
                         ::testing::Values(
                             // The header fields the library checks first.
                             DamageCase{"Magic", [](const fs::path& f) { setByte(f, 3, 'X'); }},
                             DamageCase{"PageSize", [](const fs::path& f) { setByte(f, 16, 0x13); }},
                             DamageCase{"WriteVersion", [](const fs::path& f) { setByte(f, 18, 3); }},
                             DamageCase{"ReadVersion", [](const fs::path& f) { setByte(f, 19, 3); }},
                             DamageCase{"PayloadFraction", [](const fs::path& f) { setByte(f, 21, 10); }},
                             DamageCase{"SchemaFormat", [](const fs::path& f) { setByte(f, 47, 0x7f); }},
                             DamageCase{"TextEncoding", [](const fs::path& f) { setByte(f, 59, 3); }},
                             DamageCase{"PageCount", [](const fs::path& f) { setByte(f, 28, 0x7f); }},
                             // An index that no longer matches its table passes the quick check.
                             DamageCase{"Index",
                                        [](const fs::path& f) {
                                            // The index that SQLite makes for the text primary
                                            // key. Its page number must be read first, while the
                                            // file can still be opened normally.
                                            const std::size_t page =
                                                rootPage(f, "sqlite_autoindex_preferences_1");
                                            std::string bytes = readBytes(f);
                                            // Pages count from 1, so page 3 would begin at byte
                                            // 8192 and end before 12288. A hit beyond the end
                                            // belongs to another page, such as the table's, and
                                            // would damage the wrong copy.
                                            const std::size_t at =
                                                bytes.find("carselection", (page - 1) * 4096);
                                            if (at == std::string::npos || at >= page * 4096)
                                                throw std::runtime_error("no key");
                                            // The index now says "zarselection" while the table
                                            // row keeps "carselection". The value is still in the
                                            // file, but a lookup through the index would miss it.
                                            bytes[at] = 'z';
                                            writeBytes(f, bytes);
                                        }}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- What the pages still hold comes back, whatever the schema says -----------

// A store of `keys` rows as the game leaves it; the values cover every width
// an integer is kept in on disk.
Values makeKeyedStore(const fs::path& file, int keys) {
    constexpr std::int32_t kWidths[] = {0, 1, -100, 30000, -8000000, 2000000000, kMin, kMax, 77};
    Values values;
    for (int i = 0; i < keys; ++i) {
        values[fmt::format("{:04} progress of a longer key", i)] = kWidths[i % std::size(kWidths)];
    }
    values["score"] = 1234567;
    Log log;
    log.setEchoToStderr(false);
    SqlitePreferenceStore store(log, file);
    for (const auto& [key, value] : values) store.setInt(key, value);
    return values;
}

// The pages (1-based) of the table's leaves, read before any damage.
std::vector<std::size_t> tableLeaves(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'preferences' AND pagetype = 'leaf'", -1,
                       &stmt, nullptr);
    std::vector<std::size_t> pages;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        pages.push_back(static_cast<std::size_t>(sqlite3_column_int(stmt, 0)));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    if (pages.empty()) throw std::runtime_error("no leaf pages");
    return pages;
}

// Which saved keys a leaf page of the undamaged file holds.
std::set<std::string> keysOnPage(const std::string& bytes, std::size_t page, const Values& saved) {
    const std::string_view content = std::string_view(bytes).substr((page - 1) * 4096, 4096);
    std::set<std::string> keys;
    for (const auto& entry : saved) {
        if (content.find(entry.first) != std::string_view::npos) keys.insert(entry.first);
    }
    return keys;
}

struct PageDamageCase {
    const char* label;
    int keys;  ///< rows in the store besides "score"
    /// Damages the file; returns the pages whose rows may be lost (none: every row must come back).
    std::function<std::vector<std::size_t>(const fs::path&, std::string& bytes)> damage;
};

void PrintTo(const PageDamageCase& c, std::ostream* os) {
    *os << c.label;
}

class SqliteStoreRecovery : public ::testing::TestWithParam<PageDamageCase> {};

// Rows on pages the damage did not touch all come back, with their values;
// nothing comes back that the file never held.
TEST_P(SqliteStoreRecovery, EveryRowOnAnIntactPageIsCarried) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const Values saved = makeKeyedStore(file, GetParam().keys);
    const std::vector<std::size_t> leaves = tableLeaves(file);
    std::string bytes = readBytes(file);
    const std::string original = bytes;
    const std::vector<std::size_t> lost = GetParam().damage(file, bytes);
    writeBytes(file, bytes);

    Values expected = saved;
    for (const std::size_t page : lost) {
        if (std::find(leaves.begin(), leaves.end(), page) == leaves.end()) continue;
        for (const auto& key : keysOnPage(original, page, saved)) expected.erase(key);
    }
    ASSERT_GT(expected.size(), 0u) << "the damage leaves nothing to recover";

    QuietLog quiet;
    LogCapture capture(quiet.log);
    Values carried;
    {
        SqlitePreferenceStore store(quiet.log, file);
        EXPECT_TRUE(store.persistent());
        carried = store.entries();
    }
    for (const auto& [key, value] : expected) {
        const auto it = carried.find(key);
        EXPECT_TRUE(it != carried.end() && it->second == value) << key << " was not carried as " << value;
    }
    for (const auto& [key, value] : carried) {
        const auto it = saved.find(key);
        EXPECT_TRUE(it != saved.end() && it->second == value) << key << " = " << value << " was never saved";
    }
    EXPECT_EQ(movedAside(file).size(), 1u);
    EXPECT_EQ(capture.errorCount(), 1u);
}

std::vector<std::size_t> zeroPage(std::string& bytes, std::size_t page) {
    if (bytes.size() < page * 4096) throw std::runtime_error("store too small to damage");
    bytes.replace((page - 1) * 4096, 4096, std::string(4096, '\0'));
    return {page};
}

// The schema's cells, past page 1's header and cell pointers.
std::vector<std::size_t> damageSchemaCells(std::string& bytes) {
    const std::string noise = garbage(4096 - 200, 9);
    bytes.replace(200, noise.size(), noise);
    return {};
}

// Cut inside the last page: its rows may go, every other page's must stay.
std::vector<std::size_t> cutLastPage(std::string& bytes) {
    const std::size_t pages = bytes.size() / 4096;
    bytes.resize(bytes.size() - 3000);
    return {pages};
}

INSTANTIATE_TEST_SUITE_P(
    Pages, SqliteStoreRecovery,
    ::testing::Values(
        PageDamageCase{"OnePageFirstPageZeroed", 8,
                       [](const fs::path&, std::string& b) { return zeroPage(b, 1); }},
        PageDamageCase{"OnePageSchemaCellsDamaged", 8,
                       [](const fs::path&, std::string& b) { return damageSchemaCells(b); }},
        PageDamageCase{"OnePageCutAtItsLastPage", 8,
                       [](const fs::path&, std::string& b) { return cutLastPage(b); }},
        PageDamageCase{"ManyPagesFirstPageZeroed", 500,
                       [](const fs::path&, std::string& b) { return zeroPage(b, 1); }},
        PageDamageCase{"ManyPagesSchemaCellsDamaged", 500,
                       [](const fs::path&, std::string& b) { return damageSchemaCells(b); }},
        PageDamageCase{"ManyPagesCutAtItsLastPage", 500,
                       [](const fs::path&, std::string& b) { return cutLastPage(b); }},
        PageDamageCase{
            "ManyPagesTableRootZeroed", 500,
            [](const fs::path& f, std::string& b) { return zeroPage(b, rootPage(f, "preferences")); }},
        PageDamageCase{"ManyPagesMiddleLeafZeroed", 500,
                       [](const fs::path& f, std::string& b) {
                           const auto leaves = tableLeaves(f);
                           return zeroPage(b, leaves[leaves.size() / 2]);
                       }},
        PageDamageCase{
            "ManyPagesTwoLeavesZeroed", 500,
            [](const fs::path& f, std::string& b) {
                const auto leaves = tableLeaves(f);
                zeroPage(b, leaves[1]);
                return std::vector<std::size_t>{leaves[1], zeroPage(b, leaves[leaves.size() - 2])[0]};
            }}),
    [](const auto& info) { return std::string(info.param.label); });

// A file system shim over the default one whose next N writes report damage,
// as a file the library finds corrupt only when it writes would.
class DamagedWrites {
public:
    // Starts from a copy of the default file system and swaps the open call alone, so paths,
    // deletes and time go to the real one. Registering with 1 makes it the default, so a
    // connection that names no file system uses it.
    explicit DamagedWrites(int failures) {
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "convoy-damaged-writes";
        // SQLite allocates this many bytes for each open file. The size covers the wrapper and,
        // right behind it, the structure of the real file system.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + base_->szOsFile;
        vfs_.xOpen = &open;
        failures_ = failures;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // A store opened through the shim must be closed before this runs, because its files still
    // call into the shim's methods. Declare the shim before the store.
    ~DamagedWrites() { sqlite3_vfs_unregister(&vfs_); }
    // SQLite keeps the address of the registered structure, which a copy would not share.
    DamagedWrites(const DamagedWrites&) = delete;
    DamagedWrites& operator=(const DamagedWrites&) = delete;
    static int failuresLeft() { return failures_; }
    // Arms the fault in the middle of a test. The counter is static because SQLite calls plain
    // functions that carry no pointer to this object, so two shims at once would share it.
    static void failNext(int writes) { failures_ = writes; }

private:
    struct File {
        // Must stay the first member: SQLite sees a pointer to this part, and of() casts it back
        // to the whole.
        sqlite3_file head;
        // The real file begins directly after the wrapper, in the extra space that szOsFile asked
        // for.
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return of(f)->real(); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* shim = of(file);
        // SQLite calls close only on a file whose methods are set. Null therefore says "nothing to
        // close" until the real open has got that far.
        shim->head.pMethods = nullptr;
        const int rc = base_->xOpen(base_, name, shim->real(), flags, outFlags);
        // Follows the real file's methods and not the return code: a failed open that did set them
        // still needs its close passed on.
        if (shim->real()->pMethods == nullptr) return rc;
        // Version 0 marks the table as not filled yet. It is filled once and shared by all files
        // opened through the shim.
        if (methods_.iVersion == 0) {
            // Version 3 tells SQLite that the shared memory and the fetch calls are present. The
            // write-ahead log uses the former for its index, so they are forwarded too.
            methods_.iVersion = 3;
            methods_.xClose = [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); };
            methods_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xRead(real(f), b, n, o);
            };
            methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                // The counter covers writes to whichever file comes next, the log included. A
                // refused write changes nothing on disk and reports corruption, just as for a
                // damaged file.
                if (failures_ > 0) {
                    --failures_;
                    return SQLITE_CORRUPT;
                }
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            };
            methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
                return real(f)->pMethods->xTruncate(real(f), n);
            };
            methods_.xSync = [](sqlite3_file* f, int flags) {
                return real(f)->pMethods->xSync(real(f), flags);
            };
            methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
                return real(f)->pMethods->xFileSize(real(f), n);
            };
            methods_.xLock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); };
            methods_.xUnlock = [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); };
            methods_.xCheckReservedLock = [](sqlite3_file* f, int* r) {
                return real(f)->pMethods->xCheckReservedLock(real(f), r);
            };
            methods_.xFileControl = [](sqlite3_file* f, int op, void* a) {
                return real(f)->pMethods->xFileControl(real(f), op, a);
            };
            methods_.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
            methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
                return real(f)->pMethods->xDeviceCharacteristics(real(f));
            };
            methods_.xShmMap = [](sqlite3_file* f, int i, int n, int w, void volatile** p) {
                return real(f)->pMethods->xShmMap(real(f), i, n, w, p);
            };
            methods_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
                return real(f)->pMethods->xShmLock(real(f), o, n, fl);
            };
            methods_.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
            methods_.xShmUnmap = [](sqlite3_file* f, int d) {
                return real(f)->pMethods->xShmUnmap(real(f), d);
            };
            methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return real(f)->pMethods->xFetch(real(f), o, n, p);
            };
            methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return real(f)->pMethods->xUnfetch(real(f), o, p);
            };
        }
        shim->head.pMethods = &methods_;
        return rc;
    }

    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_io_methods methods_{};
    static inline int failures_ = 0;
    sqlite3_vfs vfs_{};
};

// A file that opened well and then fails a write for a reason of its own: the
// store holds every value, so all of them go into the fresh file.
TEST(SqliteStoreDamagedWhileOpen, AWriteTheFileRefusesMovesItAsideAndKeepsEveryValue) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    QuietLog quiet;
    LogCapture capture(quiet.log);
    {
        // No failures at first, so the store opens and saves two values normally. It is declared
        // before the store and therefore outlives it.
        const DamagedWrites shim(0);
        SqlitePreferenceStore store(quiet.log, file);
        store.setInt("score", 500);
        store.setInt("LevelsUnlockeds1", 3);
        DamagedWrites::failNext(1);
        store.setInt("score", 510);
        // The fault was used up, so the refusal really happened. Otherwise the test would pass on
        // an ordinary write.
        EXPECT_EQ(DamagedWrites::failuresLeft(), 0) << "the shim saw no write";
        EXPECT_TRUE(store.persistent());
        store.setInt("carselection", 1);
    }
    const auto moved = movedAside(file);
    ASSERT_EQ(moved.size(), 1u);
    const auto errors = errorLines(capture);
    ASSERT_EQ(errors.size(), 1u);
    // Two values were saved, score and LevelsUnlockeds1. The refused write of 510 is named
    // separately, and the final comparison shows that it reached the fresh file as well.
    EXPECT_TRUE(mentions(errors[0], {file.string(), "damaged", "could not save \"score\" = 510",
                                     moved[0].string(), "carried its 2 saved values"}))
        << errors[0];
    // Opened after the shim is gone, so the result is read through the ordinary file system.
    SqlitePreferenceStore again(quiet.log, file);
    EXPECT_EQ(again.entries(), (Values{{"score", 510}, {"LevelsUnlockeds1", 3}, {"carselection", 1}}));
    EXPECT_EQ(capture.errorCount(), 1u);
}

TEST(SqliteStoreDamagedNames, AsideNamesCarryTheTimeAndNeverRepeat) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    QuietLog quiet;
    for (int round = 0; round < 3; ++round) {
        writeBytes(file, garbage(4096, 40 + static_cast<unsigned>(round)));
        SqlitePreferenceStore store(quiet.log, file);
    }
    std::set<std::string> names;
    for (const auto& moved : movedAside(file)) names.insert(moved.filename().string());
    // A set drops duplicates and movedAside() lists real files, so three names mean that three
    // files were kept.
    ASSERT_EQ(names.size(), 3u);
    // Eight digits, six digits and an optional number at the end, which keeps names apart when two
    // moves fall into the same second.
    const std::regex pattern(R"(prefs\.sqlite3\.damaged-\d{8}-\d{6}(-[0-9]+)?)");
    for (const auto& name : names) EXPECT_TRUE(std::regex_match(name, pattern)) << name;
}

// The place refuses writes (a full disk, as a file size limit makes it for any
// user): what was saved still loads, this run's writes wait, and once the place
// takes writes again they are saved.
TEST(SqliteStorePlace, AFullDiskKeepsTheValuesAndSavesOnceItCan) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const Values saved = makeGameStore(file);
    QuietLog quiet;
    LogCapture capture(quiet.log);
    // Held by pointer so that the test can close the store before its end and look at the file
    // afresh.
    auto owned = std::make_unique<SqlitePreferenceStore>(quiet.log, file);
    SqlitePreferenceStore& store = *owned;
    ASSERT_TRUE(store.persistent());

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // The default action of this signal ends the process when a write passes the size limit.
    // Ignored, it lets the write fail with an error that the store can handle.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = old;
    // Lowers the soft limit and leaves the hard one, because an ordinary user could not raise that
    // again. The limit holds for the whole process, so it is lifted before the results are
    // checked.
    full.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    // The last of the 50 writes stores 2000049. Reading that back shows that memory follows each
    // write though none of them reaches the file.
    for (int i = 0; i < 50; ++i) store.setInt("score", 2000000 + i);
    store.setInt("LEVEL_NO", 4);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("score"), 2000049);
    const auto errors = errorLines(capture);
    ASSERT_EQ(errors.size(), 1u) << "one line, not one a write";
    EXPECT_TRUE(mentions(errors[0], {file.string(), "could not save", "once the place takes writes again"}))
        << errors[0];

    store.checkpoint();  // a scene load: the place is tried again
    EXPECT_TRUE(store.persistent());
    // What was in the file before, with this run's newest values on top. The 49 scores in between
    // leave no trace.
    Values expected = saved;
    expected["score"] = 2000049;
    expected["LEVEL_NO"] = 4;
    EXPECT_EQ(store.entries(), expected);
    owned.reset();
    // The pointer was reset first, so the file is free and the values come from disk.
    EXPECT_EQ(SqlitePreferenceStore(quiet.log, file).entries(), expected);
    EXPECT_TRUE(movedAside(file).empty()) << "a full disk is no fault of the file";
}

// A damaged store found while the disk is full: the fresh file cannot be made,
// so the damaged one stays where it is (nothing is moved aside half-done), the
// run keeps its values, and once the disk takes writes the heal is done.
TEST(SqliteStorePlace, AHealTheDiskRefusesIsDoneOnceItCan) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const Values saved = makeGameStore(file);
    setByte(file, 3, 'X');
    const std::string damaged = readBytes(file);
    QuietLog quiet;
    LogCapture capture(quiet.log);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit full = old;
    full.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    auto store = std::make_unique<SqlitePreferenceStore>(quiet.log, file);
    store->setInt("score", 99);
    store->checkpoint();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(store->persistent());
    EXPECT_EQ(readBytes(file), damaged) << "the damaged file stays until a fresh one can replace it";
    EXPECT_TRUE(movedAside(file).empty());
    ASSERT_EQ(errorLines(capture).size(), 1u) << "one line, not one a retry";
    EXPECT_TRUE(
        mentions(errorLines(capture)[0], {file.string(), "damaged", "a fresh store cannot be started"}))
        << errorLines(capture)[0];

    store->checkpoint();
    EXPECT_TRUE(store->persistent());
    EXPECT_EQ(movedAside(file).size(), 1u);
    store.reset();
    Values expected = saved;
    expected["score"] = 99;
    EXPECT_EQ(SqlitePreferenceStore(quiet.log, file).entries(), expected);
}

TEST(SqliteStorePlace, ASecondCopyServesTheSavedValuesAndSavesWhenTheFirstEnds) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    QuietLog quiet;
    LogCapture capture(quiet.log);
    auto first = std::make_unique<SqlitePreferenceStore>(quiet.log, file);
    first->setInt("score", 300);
    first->setInt("LevelsUnlockeds1", 2);
    first->checkpoint();
    auto second = std::make_unique<SqlitePreferenceStore>(quiet.log, file);
    EXPECT_FALSE(second->persistent());
    EXPECT_EQ(second->getInt("score"), 300) << "the saved values still load for the run";
    EXPECT_EQ(second->getInt("LevelsUnlockeds1"), 2);
    second->setInt("carselection", 1);
    // Written after the second copy loaded 2 for this key. The second copy's value is now out of
    // date, which sets up the conflict checked below.
    first->setInt("LevelsUnlockeds1", 3);
    // Ends the first copy and frees the file. The second does not notice by itself; its next
    // checkpoint tries the place again.
    first.reset();

    second->checkpoint();
    EXPECT_TRUE(second->persistent());
    // The second copy writes out only the key it changed itself, carselection. Writing all it had
    // loaded would put the old 2 back over the 3.
    EXPECT_EQ(second->getInt("LevelsUnlockeds1"), 3)
        << "what the other copy saved wins for keys not written here";
    second.reset();
    EXPECT_EQ(SqlitePreferenceStore(quiet.log, file).entries(),
              (Values{{"score", 300}, {"LevelsUnlockeds1", 3}, {"carselection", 1}}));
    EXPECT_TRUE(movedAside(file).empty());
}

// A folder or a link to nothing in place of the store file or its log is no
// place to save in, run after run: the name is at fault. The folder is left
// alone, the store is kept under the next free name beside it, and the next
// start finds it there.
TEST(SqliteStorePlace, AnUnusableFileNameKeepsTheStoreUnderTheNextFreeName) {
    const struct {
        const char* label;
        std::function<void(const fs::path& file)> block;
        const char* says;
    } cases[] = {
        {"a folder",
         [](const fs::path& f) {
             fs::create_directory(f);
             writeBytes(f / "keep", "mine");
         },
         "is a folder"},
        {"a dangling link", [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone", f); },
         "is a link to nothing"},
        {"a folder as its log", [](const fs::path& f) { fs::create_directory(f.string() + "-wal"); },
         "is a folder"},
        {"a dangling link as its index",
         [](const fs::path& f) { fs::create_symlink(f.parent_path() / "gone", f.string() + "-shm"); },
         "is a link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path file = dir / "prefs.sqlite3";
        c.block(file);
        // The first free name is taken too: the one after it is used.
        fs::create_directory(dir / "prefs-2.sqlite3");
        QuietLog quiet;
        LogCapture capture(quiet.log);
        {
            SqlitePreferenceStore store(quiet.log, file);
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.file(), dir / "prefs-3.sqlite3");
            store.setInt("score", 700);
        }
        const auto errors = errorLines(capture);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(mentions(errors[0], {file.string(), c.says, (dir / "prefs-3.sqlite3").string()}))
            << errors[0];
        EXPECT_TRUE(fs::is_directory(dir / "prefs-2.sqlite3")) << "a folder is left alone";
        if (fs::is_directory(file)) {
            EXPECT_EQ(readBytes(file / "keep"), "mine");
        }
        EXPECT_TRUE(fs::exists(fs::symlink_status(file)) ||
                    fs::exists(fs::symlink_status(file.string() + "-wal")) ||
                    fs::exists(fs::symlink_status(file.string() + "-shm")));
        EXPECT_TRUE(movedAside(file).empty());

        SqlitePreferenceStore again(quiet.log, file);
        EXPECT_TRUE(again.persistent());
        EXPECT_EQ(again.getInt("score"), 700) << "the next start finds the store again";
    }
}

TEST(SqliteStoreLog, TheWriteAheadLogStaysUnderItsLimitWithoutCheckpoints) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    QuietLog quiet;
    SqlitePreferenceStore store(quiet.log, file);
    // Goes 1500 writes past the limit, each of which adds at least one page. Without a checkpoint
    // of the store's own the log would have to outgrow the size allowed below.
    constexpr int kWrites = SqlitePreferenceStore::kWalPageLimit + 1500;
    for (int i = 0; i < kWrites; ++i) store.setInt("score", i);
    // A page of 4096 bytes and its 24-byte frame header, plus the log's own header.
    const auto limit =
        static_cast<std::uintmax_t>(SqlitePreferenceStore::kWalPageLimit + 8) * (4096 + 24) + 32;
    EXPECT_LE(fs::file_size(dir / "prefs.sqlite3-wal"), limit);
    EXPECT_EQ(store.getInt("score"), kWrites - 1);
}

// --- A crash at any moment loses no returned write -----------------------------

bool readValue(int fd, std::int32_t& value) {
    char* out = reinterpret_cast<char*>(&value);
    std::size_t got = 0;
    // A read from a pipe may deliver fewer bytes than asked for, so the loop goes on until the
    // four bytes of a value are there. False means that the pipe ended or failed before a whole
    // value came.
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, out + got, sizeof value - got);
        if (n == 0) return false;
        if (n < 0) {
            // A signal that interrupts the read is no end of data, so it is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The child: writes 'from', 'from + 1', ... and reports each write once setInt
// has returned. It only stops when killed (or after far more writes than any
// round waits for).
[[noreturn]] void writeUntilKilled(const fs::path& file, int reportFd, std::int32_t from) {
    Log log;
    SqlitePreferenceStore store(log, file);
    // _exit() skips destructors and exit handlers. The child is a fork of the test program, whose
    // buffered output would otherwise be written twice. Different codes tell the parent why a
    // child stopped on its own.
    if (!store.persistent()) ::_exit(3);
    for (std::int32_t value = from; value < from + 1'000'000; ++value) {
        // The order is the point of the test: the value is reported after setInt() returned, so
        // whatever the parent reads from the pipe must be in the file.
        store.setInt("counter", value);
        if (::write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) ::_exit(4);
    }
    ::_exit(5);
}

TEST(SqliteStoreDurability, ReturnedWritesSurviveAKillAtARandomMoment) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    // A new seed in each run varies the moments of the kills. The trace prints it with a failure,
    // so the same choices can be made again, though the timing of the processes still differs.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> reportsBeforeKill(1, 300);
    std::uniform_int_distribution<int> delayMicros(0, 3000);

    QuietLog quiet;
    {
        SqlitePreferenceStore store(quiet.log, file);
        // A value the children never touch, stored before the first kill. It must come through all
        // of them.
        store.setInt("LevelsUnlockeds1", 4);
    }
    std::int32_t lastReported = 0;
    // A few dozen kills in every run of the suite; scripts/kill-test asks for a thousand.
    int rounds = 50;
    // Text that is not a number reads as 0 and is raised to 1, so at least one round takes place.
    if (const char* wanted = std::getenv("CONVOY_KILL_ROUNDS")) rounds = std::max(1, std::atoi(wanted));
    int kills = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The parent has no store open at this point, since each one is closed at the end of its
        // scope. SQLite connections must not be carried across a fork.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // Starts one above the last known value, so the counter rises by one per write through
            // all the rounds.
            writeUntilKilled(file, fds[1], lastReported + 1);
        }
        ::close(fds[1]);

        // Mostly kill after some reported writes; every tenth round at a random
        // moment that may fall while the child is still opening the file.
        const int wanted = round % 10 == 0 ? 0 : reportsBeforeKill(rng);
        bool childAlive = true;
        // Waits for the chosen number of reports and stops early if the pipe ends, so a child that
        // gave up does not block the test.
        for (int i = 0; i < wanted && childAlive; ++i) childAlive = readValue(fds[0], lastReported);
        if (wanted == 0) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(child, SIGKILL);
        // Reports still in the pipe belong to writes that had returned before the kill, so they
        // are read to the end. This ends because the parent closed its own copy of the writing
        // end.
        std::int32_t value;
        while (readValue(fds[0], value)) lastReported = value;
        ::close(fds[0]);
        int status = 0;
        // Waits until the child is really gone, so that its hold on the file has ended before the
        // parent opens it.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that ended by itself was not interrupted, and the round would prove nothing.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

        // A new capture for each round, so the count of errors covers this reopening alone.
        LogCapture capture(quiet.log);
        SqlitePreferenceStore store(quiet.log, file);
        ASSERT_TRUE(store.persistent());
        EXPECT_EQ(capture.errorCount(), 0u);
        // If the last report was 120, the file may hold 120, or 121 when the kill fell between the
        // commit and the report. 119 would be a lost write, and 122 cannot happen because 121
        // would have been reported first.
        const std::int32_t stored = store.getInt("counter");
        // At most one write can have committed without being reported.
        EXPECT_GE(stored, lastReported);
        EXPECT_LE(stored, lastReported + 1);
        EXPECT_EQ(store.getInt("LevelsUnlockeds1"), 4);
        // Continues from what is stored, not from what was reported: with 121 in the file the next
        // child begins at 122.
        lastReported = stored;
        ++kills;
        // Stops at the first failed round, as later ones would build on a wrong counter. The
        // number of kills then falls short of the rounds and says so.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(kills, rounds);
    EXPECT_TRUE(movedAside(file).empty());
    // The counter began at 1 and rose by one for each write, so its last value is also the number
    // of writes kept.
    std::printf("%d kills, %d acknowledged writes, none lost\n", kills, lastReported);
}

// A kill while a damaged store heals: at every instant the next launch must find
// either the damaged file (and heal it again) or the healed one, never an empty
// store it would take for a new player's.
TEST(SqliteStoreDurability, AKillWhileTheStoreHealsLosesNoValue) {
    TempDir dir;
    const fs::path file = dir / "prefs.sqlite3";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    QuietLog quiet;

    // A heal's length on this machine, so the kills spread over all of it.
    const Values saved = makeGameStore(file);
    setByte(file, 3, 'X');
    const std::string damaged = readBytes(file);
    const auto started = std::chrono::steady_clock::now();
    { SqlitePreferenceStore store(quiet.log, file); }
    const auto healMicros =
        std::max<long>(50, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                 std::chrono::steady_clock::now() - started)
                                                 .count()));
    std::uniform_int_distribution<long> delayMicros(0, healMicros * 3 / 2);

    int rounds = 60;
    if (const char* wanted = std::getenv("CONVOY_HEAL_KILL_ROUNDS")) rounds = std::max(1, std::atoi(wanted));
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        writeBytes(file, damaged);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            const char ready = 'r';
            if (::write(fds[1], &ready, 1) != 1) ::_exit(4);
            Log log;
            log.setEchoToStderr(false);
            SqlitePreferenceStore store(log, file);
            // Healed before the kill: wait for it rather than end on our own.
            for (;;) ::pause();
        }
        ::close(fds[1]);
        char ready = 0;
        ASSERT_EQ(::read(fds[0], &ready, 1), 1);
        ::close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        SqlitePreferenceStore store(quiet.log, file);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.entries(), saved);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
}  // namespace convoy::platform
