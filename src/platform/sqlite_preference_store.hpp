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
// Nothing here throws at the game. A file that is not a preference store (not a
// database, damaged, another schema) is moved aside next to itself and a fresh
// store is started; a location that cannot be used (no such folder possible,
// read-only, held by another running copy of the game) gives a store that keeps
// its values in memory for this run. Both are logged as errors.

#include <cstdint>
#include <filesystem>
#include <map>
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

    const std::filesystem::path& file() const { return file_; }
    /// False when the store fell back to memory: its values end with the run.
    bool persistent() const { return db_ != nullptr; }

private:
    void close();
    bool moveAside(std::filesystem::path& movedTo, std::string& why) const;
    void logSqliteError(std::string_view what) const;

    engine::Log& log_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::map<std::string, std::int32_t, std::less<>> values_;
};

}  // namespace convoy::platform
