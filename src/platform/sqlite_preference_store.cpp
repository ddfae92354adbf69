#include "platform/sqlite_preference_store.hpp"

#include "platform/folder_walk.hpp"
#include "platform/move_aside.hpp"
#include "platform/printable.hpp"
#include "platform/store_pages.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct SqlitePreferenceStore::Failure {
    enum class Kind {
        None,
        Corrupt,   ///< the file itself is at fault: move it aside, carry what it holds
        Unusable,  ///< the place cannot be used now: leave the file alone, try again later
    };
    Kind kind = Kind::None;
    std::string reason;

    explicit operator bool() const { return kind != Kind::None; }
};

namespace {

using OpenFailure = SqlitePreferenceStore::Failure;
using Kind = OpenFailure::Kind;

// Only damage to the file itself justifies moving it aside. A lock held by
// another copy of the game, permissions, a full disk or a failing device say
// nothing about the file, which is then left exactly as it is. Everything else
// the library reports while reading a file (not a database, corrupt, an
// unsupported format, out of memory on a damaged length) is the file's fault.
bool placeIsWritable(const char* file) {
    if (file == nullptr || *file == '\0') return false;
    const fs::path path(file);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    return ::access(folder.c_str(), W_OK) == 0 && (::access(file, F_OK) != 0 || ::access(file, W_OK) == 0);
}

Kind kindOf(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_IOERR:
        case SQLITE_AUTH:
        case SQLITE_NOLFS:
            return Kind::Unusable;
        case SQLITE_READONLY:
            // Read-only although folder and file may be written: the header says so.
            return db != nullptr && placeIsWritable(sqlite3_db_filename(db, "main")) ? Kind::Corrupt
                                                                                     : Kind::Unusable;
        default:
            return Kind::Corrupt;
    }
}

OpenFailure failureFrom(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) {
        return {Kind::Unusable, "another running copy of the game is using it"};
    }
    return {kindOf(db, rc), db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc)};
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
    return makeFolders(folder, 0700, why);
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path out = file;
    out += std::string(suffix);
    return out;
}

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
    // The full check, indexes included: a damaged index passes the quick one and
    // then fails every write. At a store's size it costs well under a millisecond.
    if (OpenFailure f = runForText(db, "PRAGMA integrity_check", &answer)) return f;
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

using ValueMap = SqlitePreferenceStore::ValueMap;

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

// --- Carrying rows out of a damaged file --------------------------------------

// Every row of the right types that a scan of the table can still reach. A
// forward and a backward scan by row id together get past one damaged page.
void scanRows(sqlite3* db, ValueMap& found) {
    for (const char* sql : {"SELECT key, value FROM preferences ORDER BY rowid",
                            "SELECT key, value FROM preferences ORDER BY rowid DESC"}) {
        Statement select(db, sql);
        if (select.prepared() != SQLITE_OK) return;
        while (sqlite3_step(select.get()) == SQLITE_ROW) {
            sqlite3_stmt* row = select.get();
            if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER)
                continue;
            const sqlite3_int64 value = sqlite3_column_int64(row, 1);
            if (value < std::numeric_limits<std::int32_t>::min() ||
                value > std::numeric_limits<std::int32_t>::max())
                continue;
            found.emplace(columnText(row, 0), static_cast<std::int32_t>(value));
        }
    }
}

void removeScratch(const fs::path& scratch) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(withSuffix(scratch, suffix), ignored);
}

void scanScratch(const fs::path& scratch, ValueMap& found) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
        SQLITE_OK) {
        scanRows(db, found);
    }
    sqlite3_close(db);
}

// The header fields every store of ours has, put back over a damaged header:
// the magic text, the format versions, the payload fractions, the schema format
// and the text encoding; the page count is dropped, so the file's size counts.
// The page size is tried in turn.
void repairHeader(std::string& bytes, bool withLog, std::uint32_t pageSize) {
    static constexpr char kMagic[] = "SQLite format 3";
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    const auto size = static_cast<std::uint16_t>(pageSize == 65536 ? 1 : pageSize);
    bytes[16] = static_cast<char>(size >> 8);
    bytes[17] = static_cast<char>(size & 0xff);
    bytes[18] = bytes[19] = withLog ? 2 : 1;
    bytes[21] = 64;
    bytes[22] = 32;
    bytes[23] = 32;
    bytes[28] = bytes[29] = bytes[30] = bytes[31] = 0;
    bytes[44] = bytes[45] = bytes[46] = 0;
    bytes[47] = 4;
    bytes[56] = bytes[57] = bytes[58] = 0;
    bytes[59] = 1;
}

bool readWhole(const fs::path& file, std::string& bytes) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    bytes.clear();
    char buffer[16384];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool ok = std::ferror(f) == 0;
    std::fclose(f);
    return ok;
}

bool writeWhole(const fs::path& file, std::string_view bytes) {
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// What can still be read from `file` (and its log), read from a scratch copy
// next to it so that the file itself keeps exactly the bytes it had.
ValueMap salvage(const fs::path& file) {
    ValueMap found;
    const fs::path scratch = withSuffix(file, ".salvage");
    std::string main, log;
    if (!readWhole(file, main)) return found;
    std::error_code ec;
    const bool withLog = fs::exists(withSuffix(file, "-wal"), ec) && readWhole(withSuffix(file, "-wal"), log);
    const auto attempt = [&](std::string_view bytes) {
        removeScratch(scratch);
        if (writeWhole(scratch, bytes) && (!withLog || writeWhole(withSuffix(scratch, "-wal"), log))) {
            scanScratch(scratch, found);
        }
    };
    attempt(main);
    // Rows the schema or the tree above them no longer lead to are still on
    // their pages; what the library read above wins for any key both found.
    for (PageRow& row : readRowsFromPages(main, log)) {
        if (row.value < std::numeric_limits<std::int32_t>::min() ||
            row.value > std::numeric_limits<std::int32_t>::max())
            continue;
        found.emplace(std::move(row.key), static_cast<std::int32_t>(row.value));
    }
    if (found.empty() && main.size() >= 100) {
        std::string repaired = main;
        for (std::uint32_t pageSize = 4096; found.empty();) {
            repairHeader(repaired, withLog, pageSize);
            attempt(repaired);
            // 4096 first (what the library writes), then every other size.
            pageSize = pageSize == 4096 ? 512 : pageSize * 2;
            if (pageSize == 4096) pageSize *= 2;
            if (pageSize > 65536) break;
        }
    }
    removeScratch(scratch);
    return found;
}

constexpr std::string_view kBuildingSuffix = ".healing";
constexpr std::string_view kHealedSuffix = ".healed";

// fsync of a file, or of a folder so that a rename in it is durable.
bool syncPath(const fs::path& path, bool folder) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void syncFolderOf(const fs::path& file) {
    syncPath(file.has_parent_path() ? file.parent_path() : fs::path("."), true);
}

int checkpointWhenLong(void*, sqlite3* db, const char* schema, int pages) {
    if (pages >= SqlitePreferenceStore::kWalPageLimit) {
        sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
}

// Why `path` cannot be a file of the store's ("" when it can: a regular file, a
// link to one, or nothing yet).
std::string nameProblem(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return {};
    const fs::file_status target = fs::status(path, ec);
    if (!fs::exists(target)) return "is a link to nothing";
    if (fs::is_directory(target)) return "is a folder";
    if (!fs::is_regular_file(target)) return "is not a regular file";
    return {};
}

// The first of the store's file, its log and its index that cannot be a file, as "\"F\" is a folder".
std::string namesProblem(const fs::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = withSuffix(file, suffix);
        if (std::string problem = nameProblem(path); !problem.empty())
            return fmt::format("\"{}\" {}", path.string(), problem);
    }
    return {};
}

std::string valueCount(std::size_t n) {
    return n == 1 ? "its 1 saved value" : fmt::format("its {} saved values", n);
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(engine::Log& log) : SqlitePreferenceStore(log, defaultPath()) {}

SqlitePreferenceStore::SqlitePreferenceStore(engine::Log& log, fs::path file)
    : log_(log), file_(usableName(log, std::move(file))) {
    start();
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    retry(true);
    close();
}

// A folder or a dangling link where the file or its log must be would refuse
// every save, run after run: the store is kept under the next name beside it
// that can hold its files (prefs-2.sqlite3, prefs-3.sqlite3, ...), which every
// later start finds the same way. What is in the way is left alone.
fs::path SqlitePreferenceStore::usableName(engine::Log& log, fs::path file) {
    if (file.empty()) return file;
    const std::string problem = namesProblem(file);
    if (problem.empty()) return file;
    for (int n = 2; n <= 1000; ++n) {
        fs::path next =
            file.parent_path() / fmt::format("{}-{}{}", file.stem().string(), n, file.extension().string());
        if (!namesProblem(next).empty()) continue;
        log.error(
            fmt::format("preference store \"{}\" cannot be kept there ({}): it is kept in \"{}\" beside it",
                        file.string(), printable(problem), next.string()));
        return next;
    }
    return file;
}

OpenFailure SqlitePreferenceStore::openFile(ValueMap& values) {
    if (file_.empty()) return {Kind::Unusable, "neither XDG_DATA_HOME nor HOME is set"};
    std::string why;
    if (!createFolders(file_.parent_path(), why)) return {Kind::Unusable, why};

    const int rc = sqlite3_open_v2(file_.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    // Known only once the header has been read.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return {placeIsWritable(file_.c_str()) ? Kind::Corrupt : Kind::Unusable,
                "its header allows no writes"};
    }
    if (OpenFailure f = configure(db_, empty)) return f;
    if (OpenFailure f = runForText(db_, "PRAGMA journal_size_limit=16777216")) return f;
    if (OpenFailure f = loadValues(db_, file_, log_, values)) return f;

    constexpr const char* kUpsert =
        "INSERT INTO preferences(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
        "excluded.value";
    for (const auto& [sql, stmt] :
         {std::pair{kUpsert, &upsert_}, std::pair{"DELETE FROM preferences", &deleteAll_}}) {
        const int prepared = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (prepared != SQLITE_OK) return failureFrom(db_, prepared);
    }
    sqlite3_wal_hook(db_, checkpointWhenLong, nullptr);
    // From here on, closing checkpoints the log into the file and removes it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

void SqlitePreferenceStore::start() {
    finishInterruptedHeal();
    ValueMap values;
    OpenFailure failure = openFile(values);
    if (!failure) {
        values_ = std::move(values);
        return;
    }
    close();
    if (failure.kind == Kind::Corrupt) {
        heal(failure.reason, nullptr);
        return;
    }
    // The place cannot be used now: serve what the file holds, read without
    // touching it, and try again later.
    if (!file_.empty()) {
        std::error_code ec;
        if (fs::is_regular_file(file_, ec)) {
            sqlite3* db = nullptr;
            const std::string uri = "file:" + file_.string() + "?immutable=1";
            if (sqlite3_open_v2(uri.c_str(), &db,
                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                nullptr) == SQLITE_OK) {
                scanRows(db, values_);
            }
            sqlite3_close(db);
        }
    }
    placeFailed_ = true;
    nextRetry_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    log_.error(fmt::format(
        "preference store \"{}\" cannot be used ({}): this run keeps its values in memory and will not save "
        "them unless the place becomes usable ({} read from the file)",
        file_.string(), printable(failure.reason),
        values_.size() == 1 ? std::string("1 value") : fmt::format("{} values", values_.size())));
}

// The file is at fault: carry every value into a fresh file, then put the
// fresh file in its place and the damaged one aside. `known` is the full set
// when the store already holds it (a write failed); otherwise whatever can
// still be read from the file is carried. The fresh file is built whole under
// a temporary name and made durable first, and only a completed one is ever
// renamed to the healed name, so a kill at any moment leaves either the
// damaged file (which the next launch heals again) or a healed file that the
// next launch puts in place (finishInterruptedHeal).
void SqlitePreferenceStore::heal(const std::string& reason, const ValueMap* known) {
    // Closing would checkpoint the log into the damaged file: it goes aside as it is.
    if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
    ValueMap carried = known != nullptr ? *known : salvage(file_);
    const auto keepInMemory = [&](ValueMap values) {
        values_ = std::move(values);
        for (const auto& entry : values_) pending_.insert(entry.first);
        placeFailed_ = true;
        nextRetry_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    };
    std::string why;
    if (!buildHealed(carried, why)) {
        keepInMemory(std::move(carried));
        // Tried again at every retry: said once.
        if (std::exchange(reportedHealFailure_, true)) return;
        log_.error(fmt::format(
            "preference store \"{}\" is damaged ({}), but a fresh store cannot be started ({}): this run "
            "keeps {} in memory and will not save them",
            file_.string(), printable(reason), printable(why), valueCount(values_.size())));
        return;
    }
    fs::path movedTo;
    if (!moveAside(movedTo, why) || !putHealedInPlace(why)) {
        std::error_code ignored;
        fs::remove(withSuffix(file_, kHealedSuffix), ignored);
        keepInMemory(std::move(carried));
        log_.error(
            fmt::format("preference store \"{}\" cannot be used ({}, and it could not be moved aside: {}): "
                        "this run keeps "
                        "its values in memory and will not save them",
                        file_.string(), printable(reason), why));
        return;
    }
    ValueMap fresh;
    OpenFailure failure = openFile(fresh);
    values_ = std::move(carried);
    if (failure) {
        close();
        keepInMemory(std::move(values_));
        log_.error(
            fmt::format("preference store \"{}\" is damaged ({}): moved it to \"{}\", but a fresh store "
                        "cannot be started "
                        "({}): this run keeps {} in memory and will not save them",
                        file_.string(), printable(reason), movedTo.string(), printable(failure.reason),
                        valueCount(values_.size())));
        return;
    }
    placeFailed_ = false;
    pending_.clear();
    const std::string kept = values_.empty()
                                 ? std::string("nothing in it could be read; started a fresh store")
                                 : fmt::format("carried {} into a fresh store", valueCount(values_.size()));
    log_.error(fmt::format("preference store \"{}\" is damaged ({}): moved it to \"{}\" and {}",
                           file_.string(), printable(reason), movedTo.string(), kept));
}

// FILE.healing is written and synced, then renamed to FILE.healed: a file of
// that name is always complete.
bool SqlitePreferenceStore::buildHealed(const ValueMap& values, std::string& why) const {
    const fs::path building = withSuffix(file_, kBuildingSuffix);
    removeScratch(building);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(building.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK;
    const auto run = [&](const char* sql) {
        if (!ok) return;
        if (OpenFailure f = runForText(db, sql)) {
            why = f.reason;
            ok = false;
        }
    };
    if (!ok) why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    run("PRAGMA synchronous=FULL");
    run("BEGIN");
    run("CREATE TABLE preferences(key TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    if (ok) {
        Statement insert(db, "INSERT INTO preferences(key, value) VALUES(?1, ?2)");
        ok = insert.prepared() == SQLITE_OK;
        for (auto it = values.begin(); ok && it != values.end(); ++it) {
            sqlite3_bind_text64(insert.get(), 1, it->first.data(), it->first.size(), SQLITE_STATIC,
                                SQLITE_UTF8);
            sqlite3_bind_int(insert.get(), 2, it->second);
            ok = sqlite3_step(insert.get()) == SQLITE_DONE;
            sqlite3_reset(insert.get());
        }
        if (!ok) why = sqlite3_errmsg(db);
    }
    run("COMMIT");
    sqlite3_close(db);
    if (ok && !syncPath(building, false)) {
        why = fmt::format("cannot sync \"{}\": {}", building.string(), std::strerror(errno));
        ok = false;
    }
    if (ok && ::rename(building.c_str(), withSuffix(file_, kHealedSuffix).c_str()) != 0) {
        why = fmt::format("cannot rename \"{}\": {}", building.string(), std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        removeScratch(building);
        return false;
    }
    syncFolderOf(file_);
    return true;
}

bool SqlitePreferenceStore::putHealedInPlace(std::string& why) const {
    if (const int err = renameNoReplace(withSuffix(file_, kHealedSuffix), file_); err != 0) {
        why = fmt::format("cannot put the fresh store in its place: {}", std::strerror(err));
        return false;
    }
    syncFolderOf(file_);
    return true;
}

// A heal killed after its fresh file was complete: the damaged file (or what
// of it had not been moved yet) goes aside and the fresh one takes its place.
void SqlitePreferenceStore::finishInterruptedHeal() {
    if (file_.empty()) return;
    std::error_code ec;
    removeScratch(withSuffix(file_, kBuildingSuffix));
    if (!fs::is_regular_file(withSuffix(file_, kHealedSuffix), ec)) return;
    std::string why;
    fs::path movedTo;
    if (fs::exists(fs::symlink_status(file_, ec))) {
        if (!moveAside(movedTo, why)) return;
    }
    // The damaged file moved without its log: the log goes aside under its own name.
    for (const char* companion : {"-wal", "-shm"}) {
        const fs::path left = withSuffix(file_, companion);
        if (fs::exists(fs::symlink_status(left, ec)) && !moveAsideDamaged(left)) return;
    }
    if (!putHealedInPlace(why)) return;
    log_.error(fmt::format(
        "preference store \"{}\": finished a repair that an earlier run did not complete{}", file_.string(),
        movedTo.empty() ? std::string()
                        : fmt::format(" (moved the damaged file to \"{}\")", movedTo.string())));
}

bool SqlitePreferenceStore::writeAll(const ValueMap& values, std::string& why) {
    if (values.empty()) return true;
    if (OpenFailure f = runForText(db_, "BEGIN")) {
        why = f.reason;
        return false;
    }
    for (const auto& [key, value] : values) {
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, value);
        const int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db_);
            runForText(db_, "ROLLBACK");
            return false;
        }
    }
    if (OpenFailure f = runForText(db_, "COMMIT")) {
        why = f.reason;
        runForText(db_, "ROLLBACK");
        return false;
    }
    return true;
}

// Saves what the place refused before, once it takes writes again. Values on
// file win for keys this run never wrote: another copy of the game may have
// saved them since.
void SqlitePreferenceStore::retry(bool now) {
    if (!placeFailed_ && pending_.empty()) return;
    const auto clock = std::chrono::steady_clock::now();
    if (!now && clock < nextRetry_) return;
    nextRetry_ = clock + std::chrono::seconds(1);
    if (db_ == nullptr) {
        ValueMap onFile;
        OpenFailure failure = openFile(onFile);
        if (failure) {
            close();
            // Still the damaged file a heal could not replace (the place was full): heal now,
            // with every value this run holds.
            if (failure.kind == Kind::Corrupt) {
                const ValueMap known = values_;
                heal(failure.reason, &known);
            }
            return;
        }
        for (auto& [key, value] : onFile) {
            if (pending_.count(key) == 0) values_.insert_or_assign(key, value);
        }
    }
    ValueMap unsaved;
    for (const auto& key : pending_) {
        if (const auto it = values_.find(key); it != values_.end()) unsaved.emplace(key, it->second);
    }
    std::string why;
    if (!writeAll(unsaved, why)) return;
    pending_.clear();
    placeFailed_ = false;
    reportedWriteFailure_ = false;
    log_.info(fmt::format("preference store \"{}\": saving again", file_.string()));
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
    // The log and index travel with their file: left behind, a stale log could
    // be replayed into the fresh store.
    const MovedAside moved = moveAsideDamaged(file_, {"-wal", "-shm"});
    movedTo = moved.to;
    why = moved.error;
    return static_cast<bool>(moved);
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
    if (db_ == nullptr || !pending_.empty()) {
        pending_.emplace(key);
        retry(false);
        return;
    }
    // A null pointer would bind SQL NULL, not the empty key.
    const char* text = key.data() != nullptr ? key.data() : "";
    sqlite3_bind_text64(upsert_, 1, text, key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (rc == SQLITE_DONE) return;
    const OpenFailure failure = failureFrom(db_, rc);
    if (failure.kind == Kind::Corrupt) {
        // Everything the store holds is in values_: a fresh file gets all of it.
        const ValueMap known = values_;
        heal(fmt::format("could not save \"{}\" = {}: {}", printable(key), value, failure.reason), &known);
        return;
    }
    pending_.emplace(key);
    placeFailed_ = true;
    nextRetry_ = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        log_.error(fmt::format(
            "preference store \"{}\": could not save \"{}\" = {} ({}): this run keeps its values in memory "
            "and saves them once the place takes writes again",
            file_.string(), printable(key), value, printable(failure.reason)));
    }
}

std::map<std::string, std::int32_t> SqlitePreferenceStore::entries() const {
    return {values_.begin(), values_.end()};
}

void SqlitePreferenceStore::clear() {
    values_.clear();
    pending_.clear();
    if (db_ == nullptr) return;
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) logSqliteError("could not clear the store");
    sqlite3_reset(deleteAll_);
}

void SqlitePreferenceStore::checkpoint() {
    retry(true);
    if (db_ == nullptr) return;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
        logSqliteError("checkpoint failed");
    }
}

}  // namespace convoy::platform
