#pragma once
// The desktop preference store: one SQLite file in the player's data folder.
//
// Every setInt is committed before it returns. The file is kept in WAL mode with
// synchronous=NORMAL, which survives any crash of the process (only a power cut
// can lose the last writes), at a few microseconds a write. Automatic
// checkpoints are off because one stalls the write that triggers it for
// milliseconds; the game calls checkpoint() at scene loads and on quit instead.
//
// The store holds the file's lock for its whole life, so it is the only writer
// and every read is served from a copy loaded at open: getInt and hasKey never
// touch the disk.
//
// Nothing here throws at the game. A file that cannot be opened, checked or
// written for a reason of the file itself (not a database, damaged, another
// schema, a header it cannot write under) is moved aside next to itself as
// FILE.damaged-YYYYMMDD-HHMMSS[-N], every row still readable from it is carried
// into a fresh file, and saving goes on. A place that cannot be used (no such
// folder possible, read-only, full, held by another running copy of the game)
// leaves the file alone: the store serves what it could read, keeps this run's
// writes in memory and tries the place again at checkpoints and, at most once
// a second, on writes. Both are logged as errors (docs/STORE-NOTES.md).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "engine/log.hpp"
#include "platform/preference_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace convoy::platform {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    /// Opens or creates the store at `file`, creating missing folders (mode 0700).
    SqlitePreferenceStore(engine::Log& log, std::filesystem::path file);
    /// Opens or creates the store at defaultPath().
    explicit SqlitePreferenceStore(engine::Log& log);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    /// $XDG_DATA_HOME/convoy/preferences.sqlite3 (an absolute XDG_DATA_HOME only),
    /// else $HOME/.local/share/convoy/preferences.sqlite3; empty when neither is set.
    static std::filesystem::path defaultPath();

    bool hasKey(std::string_view key) const override;
    std::int32_t getInt(std::string_view key) const override;
    void setInt(std::string_view key, std::int32_t value) override;
    std::map<std::string, std::int32_t> entries() const override;
    void clear() override;
    /// Copies the write-ahead log into the database without waiting for anyone.
    void checkpoint() override;

    /// Where the store is kept: the path given, or the next free name beside it when that
    /// path (or its log's) is taken by a folder or a link to nothing.
    const std::filesystem::path& file() const { return file_; }
    /// False while some of its values live in memory only (until a retry saves them).
    bool persistent() const { return db_ != nullptr && pending_.empty(); }
    bool saving() const override { return persistent(); }

    /// The write-ahead log is checkpointed once it holds this many pages, even
    /// between the game's own checkpoints (a long play without a scene load).
    static constexpr int kWalPageLimit = 4000;

    using ValueMap = std::map<std::string, std::int32_t, std::less<>>;
    struct Failure;  ///< why an open or a write failed, and whose fault it was

private:
    static std::filesystem::path usableName(engine::Log& log, std::filesystem::path file);
    Failure openFile(ValueMap& values);
    void start();
    void heal(const std::string& reason, const ValueMap* known);
    bool buildHealed(const ValueMap& values, std::string& why) const;
    bool putHealedInPlace(std::string& why) const;
    void finishInterruptedHeal();
    bool writeAll(const ValueMap& values, std::string& why);
    void retry(bool now);
    void close();
    bool moveAside(std::filesystem::path& movedTo, std::string& why) const;
    void logSqliteError(std::string_view what) const;

    engine::Log& log_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    ValueMap values_;
    /// Keys written while the place could not take them: saved by the next good retry.
    std::set<std::string, std::less<>> pending_;
    bool placeFailed_ = false;  ///< the place failed: retries are due
    bool reportedWriteFailure_ = false;
    bool reportedHealFailure_ = false;
    std::chrono::steady_clock::time_point nextRetry_{};
};

}  // namespace convoy::platform
