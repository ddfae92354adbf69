#include "platform/sqlite_preference_store.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace convoy::platform {

namespace fs = std::filesystem;

namespace {

struct OpenFailure {
    enum class Kind {
        None,
        Corrupt,   ///< the file is not one of ours: move it aside and start afresh
        Unusable,  ///< the place cannot be used this run: leave the file alone
    };
    Kind kind = Kind::None;
    std::string reason;

    explicit operator bool() const { return kind != Kind::None; }
};
using Kind = OpenFailure::Kind;

// Keys and reasons go into single log lines: control bytes are shown, not sent.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            out += fmt::format("\\x{:02x}", byte);
        } else {
            out += c;
        }
    }
    return out;
}

// Only damage to the file itself justifies moving it aside. Anything else (a
// lock held by another copy of the game, permissions, a full disk) says nothing
// about the file, which is then left exactly as it is.
Kind kindOf(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Kind::Corrupt : Kind::Unusable;
}

OpenFailure failureFrom(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        return {Kind::Unusable, "another running copy of the game is using it"};
    }
    return {kindOf(rc), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int prepared() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text == nullptr ? std::string()
                           : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs a statement that returns at most one interesting text (a pragma's answer).
OpenFailure runForText(sqlite3* db, const char* sql, std::string* answer = nullptr) {
    Statement stmt(db, sql);
    if (stmt.prepared() != SQLITE_OK) return failureFrom(db, stmt.prepared());
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (answer != nullptr && answer->empty()) *answer = columnText(stmt.get(), 0);
    }
    if (rc != SQLITE_DONE) return failureFrom(db, rc);
    return {};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Missing folders are created private to the player: the store is theirs alone.
// Folders that already exist keep their modes.
bool createFolders(const fs::path& folder, std::string& why) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) == 0) continue;
        const int err = errno;
        struct stat st {};
        if (err == EEXIST && ::stat(partial.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            why = fmt::format("\"{}\" is not a folder", partial.string());
            return false;
        }
        why = fmt::format("cannot create the folder \"{}\": {}", partial.string(), std::strerror(err));
        return false;
    }
    return true;
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

// Never replaces an existing file: an older moved-aside store must survive a
// second move in the same second.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: check, then rename.
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

constexpr const char* kSidecars[] = {"-wal", "-shm"};

// The one table must have the columns the store writes: a table of the same
// name with other columns is someone else's data.
OpenFailure checkColumns(sqlite3* db) {
    struct Column {
        std::string_view name;
        std::string_view type;
        bool primaryKey;
    };
    constexpr Column kExpected[] = {{"key", "TEXT", true}, {"value", "INTEGER", false}};

    Statement info(db,
                   "SELECT name, type, \"notnull\", pk FROM pragma_table_info('preferences') ORDER BY cid");
    if (info.prepared() != SQLITE_OK) return failureFrom(db, info.prepared());
    std::size_t count = 0;
    bool matches = true;
    int rc;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        if (count < std::size(kExpected)) {
            const Column& want = kExpected[count];
            const bool notNull = sqlite3_column_int(info.get(), 2) != 0;
            const bool primaryKey = sqlite3_column_int(info.get(), 3) != 0;
            matches = matches && columnText(info.get(), 0) == want.name &&
                      equalsIgnoringCase(columnText(info.get(), 1), want.type) &&
                      primaryKey == want.primaryKey && (want.primaryKey || notNull);
        }
        ++count;
    }
    if (rc != SQLITE_DONE) return failureFrom(db, rc);
    if (!matches || count != std::size(kExpected)) {
        return {Kind::Corrupt,
                "its preferences table does not have the columns key TEXT and value INTEGER NOT NULL"};
    }
    return {};
}

// Only reads, so a file that fails is still exactly as it was found. `empty` is
// set for a file with no schema at all: a new store.
OpenFailure checkFile(sqlite3* db, bool& empty) {
    std::string answer;
    if (OpenFailure f = runForText(db, "PRAGMA quick_check", &answer)) return f;
    if (answer != "ok") return {Kind::Corrupt, "it failed its integrity check: " + answer};

    Statement schema(db, "SELECT type, name FROM sqlite_schema ORDER BY type, name");
    if (schema.prepared() != SQLITE_OK) return failureFrom(db, schema.prepared());
    std::vector<std::string> objects;
    int rc;
    while ((rc = sqlite3_step(schema.get())) == SQLITE_ROW) {
        objects.push_back(columnText(schema.get(), 0) + " " + columnText(schema.get(), 1));
    }
    if (rc != SQLITE_DONE) return failureFrom(db, rc);
    empty = objects.empty();
    if (empty) return {};
    const std::vector<std::string> ours = {"index sqlite_autoindex_preferences_1", "table preferences"};
    if (objects != ours)
        return {Kind::Corrupt, fmt::format("it holds other data ({})", fmt::join(objects, ", "))};
    return checkColumns(db);
}

OpenFailure configure(sqlite3* db, bool createTable) {
    std::string mode;
    if (OpenFailure f = runForText(db, "PRAGMA journal_mode=WAL", &mode)) return f;
    // Without a write-ahead log (e.g. the folder refuses new files) a crash
    // could cost a write: better to say so than to save half-safely.
    if (!equalsIgnoringCase(mode, "wal")) return {Kind::Unusable, "it cannot keep a write-ahead log"};
    if (OpenFailure f = runForText(db, "PRAGMA synchronous=NORMAL")) return f;
    if (OpenFailure f = runForText(db, "PRAGMA wal_autocheckpoint=0")) return f;
    if (createTable) {
        return runForText(db, "CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    }
    return {};
}

using ValueMap = std::map<std::string, std::int32_t, std::less<>>;

// A row the game could not have written (a value outside 32 bits, a value or
// key of another type) is ignored, not guessed at; it stays in the file until
// the game stores that key again.
OpenFailure loadValues(sqlite3* db, const fs::path& file, engine::Log& log, ValueMap& values) {
    Statement select(db, "SELECT key, value FROM preferences");
    if (select.prepared() != SQLITE_OK) return failureFrom(db, select.prepared());
    sqlite3_stmt* row = select.get();
    int rc;
    while ((rc = sqlite3_step(row)) == SQLITE_ROW) {
        const int keyType = sqlite3_column_type(row, 0);
        const int valueType = sqlite3_column_type(row, 1);
        const std::string key = columnText(row, 0);
        std::string problem;
        if (keyType != SQLITE_TEXT) {
            problem = "its key is not text";
        } else if (valueType != SQLITE_INTEGER) {
            problem = "its value is not an integer";
        } else {
            const sqlite3_int64 value = sqlite3_column_int64(row, 1);
            if (value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max()) {
                problem = fmt::format("its value {} does not fit in 32 bits", value);
            } else {
                values.insert_or_assign(key, static_cast<std::int32_t>(value));
            }
        }
        if (!problem.empty()) {
            log.error(fmt::format("preference store \"{}\": ignored the entry \"{}\": {}", file.string(),
                                  printable(key), problem));
        }
    }
    if (rc != SQLITE_DONE) return failureFrom(db, rc);
    return {};
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(engine::Log& log) : SqlitePreferenceStore(log, defaultPath()) {}

SqlitePreferenceStore::SqlitePreferenceStore(engine::Log& log, fs::path file)
    : log_(log), file_(std::move(file)) {
    const auto open = [this]() -> OpenFailure {
        if (file_.empty()) return {Kind::Unusable, "neither XDG_DATA_HOME nor HOME is set"};
        std::string why;
        if (!createFolders(file_.parent_path(), why)) return {Kind::Unusable, why};

        const int rc = sqlite3_open_v2(
            file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return failureFrom(db_, rc);
        sqlite3_extended_result_codes(db_, 1);
        // Until the file has proven to be ours, closing it must not write into it:
        // a damaged store is moved aside with exactly the bytes it had.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_db_readonly(db_, "main") == 1) return {Kind::Unusable, "the file is read-only"};
        // Held for the store's life: no second writer can make the cached values stale.
        if (OpenFailure f = runForText(db_, "PRAGMA locking_mode=EXCLUSIVE")) return f;

        bool empty = false;
        if (OpenFailure f = checkFile(db_, empty)) return f;
        if (OpenFailure f = configure(db_, empty)) return f;
        if (OpenFailure f = loadValues(db_, file_, log_, values_)) return f;

        constexpr const char* kUpsert =
            "INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
            "excluded.value";
        for (auto [sql, stmt] :
             {std::pair{kUpsert, &upsert_}, std::pair{"DELETE FROM preferences", &deleteAll_}}) {
            const int prepared = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (prepared != SQLITE_OK) return failureFrom(db_, prepared);
        }
        // From here on, closing checkpoints the log into the file and removes it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return {};
    };

    OpenFailure failure = open();
    if (failure.kind == Kind::Corrupt) {
        close();
        values_.clear();
        fs::path movedTo;
        std::string why;
        if (moveAside(movedTo, why)) {
            log_.error(fmt::format(
                "preference store \"{}\" is unreadable ({}): moved it to \"{}\" and started a fresh store",
                file_.string(), printable(failure.reason), movedTo.string()));
            failure = open();
            if (failure.kind == Kind::Corrupt) failure.kind = Kind::Unusable;
        } else {
            failure = {Kind::Unusable,
                       fmt::format("{}, and it could not be moved aside: {}", failure.reason, why)};
        }
    }
    if (failure) {
        close();
        values_.clear();
        log_.error(
            fmt::format("preference store \"{}\" cannot be used ({}): this run keeps its values in memory "
                        "and will not save them",
                        file_.string(), printable(failure.reason)));
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    close();
}

fs::path SqlitePreferenceStore::defaultPath() {
    const fs::path tail = fs::path("convoy") / "preferences.sqlite3";
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / tail;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / tail;
    }
    return {};
}

void SqlitePreferenceStore::close() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(deleteAll_);
    upsert_ = deleteAll_ = nullptr;
    if (db_ != nullptr) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqlitePreferenceStore::moveAside(fs::path& movedTo, std::string& why) const {
    const std::string stamp = ".corrupt-" + utcStamp();
    int err = EEXIST;
    for (int attempt = 1; attempt <= 1000 && err == EEXIST; ++attempt) {
        movedTo = withSuffix(file_, attempt == 1 ? stamp : fmt::format("{}-{}", stamp, attempt));
        std::error_code ec;
        const bool taken = fs::exists(withSuffix(movedTo, kSidecars[0]), ec) ||
                           fs::exists(withSuffix(movedTo, kSidecars[1]), ec);
        err = taken ? EEXIST : renameNoReplace(file_, movedTo);
    }
    if (err != 0) {
        why = std::strerror(err);
        return false;
    }
    // The log and index travel with their file: left behind, a stale log could
    // be replayed into the fresh store.
    for (const char* sidecar : kSidecars) {
        const fs::path from = withSuffix(file_, sidecar);
        std::error_code ec;
        if (!fs::exists(from, ec)) continue;
        if (const int sidecarErr = renameNoReplace(from, withSuffix(movedTo, sidecar)); sidecarErr != 0) {
            why = fmt::format("moved it to \"{}\" but not its {} file: {}", movedTo.string(), sidecar,
                              std::strerror(sidecarErr));
            return false;
        }
    }
    return true;
}

void SqlitePreferenceStore::logSqliteError(std::string_view what) const {
    log_.error(fmt::format("preference store \"{}\": {}: {}", file_.string(), what, sqlite3_errmsg(db_)));
}

bool SqlitePreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t SqlitePreferenceStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SqlitePreferenceStore::setInt(std::string_view key, std::int32_t value) {
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    if (db_ == nullptr) return;
    // A null pointer would bind SQL NULL, not the empty key.
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text64(upsert_, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) logSqliteError(fmt::format("could not save \"{}\" = {}", printable(key), value));
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
}

std::map<std::string, std::int32_t> SqlitePreferenceStore::entries() const {
    return {values_.begin(), values_.end()};
}

void SqlitePreferenceStore::clear() {
    values_.clear();
    if (db_ == nullptr) return;
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) logSqliteError("could not clear the store");
    sqlite3_reset(deleteAll_);
}

void SqlitePreferenceStore::checkpoint() {
    if (db_ == nullptr) return;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
        logSqliteError("checkpoint failed");
    }
}

}  // namespace convoy::platform
