#include "core/sqlite_store.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ls {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so another program's database at the same path is moved aside
// rather than written into.
constexpr int kApplicationId = 0x4C534756;  // "LSGV"
constexpr int kSchemaVersion = 1;
// Another process (the store command) may hold the write lock for a moment; a ride must not
// stall for long behind it.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS entries("
    "  key TEXT PRIMARY KEY NOT NULL,"
    // No CHECK on type: it would make every upsert open a statement journal, tripling the
    // cost of a write. LoadAll() skips rows of an unknown type instead.
    "  type TEXT NOT NULL,"
    "  value"
    ") WITHOUT ROWID;"
    "PRAGMA application_id = 1280526166;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1280526166);

constexpr const char* kUpsert =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr const char* kSelectAll = "SELECT key, type, value FROM entries";

// Our table as SQLite describes it: name, declared type, NOT NULL, position in the key.
struct Column {
    std::string_view name, type;
    int notNull, primaryKey;
};
constexpr Column kColumns[] = {{"key", "TEXT", 1, 1}, {"type", "TEXT", 1, 0}, {"value", "", 0, 0}};

struct Row {
    int rc = SQLITE_OK;  // SQLITE_OK when the statement ran
    std::optional<std::string> text;
    int64_t number = 0;
};

// Runs a statement and keeps the first column of its first row.
Row QueryFirst(sqlite3* db, const char* sql) {
    Row row;
    sqlite3_stmt* stmt = nullptr;
    row.rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (row.rc != SQLITE_OK) return row;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const auto* text = sqlite3_column_text(stmt, 0)) {
            row.text.emplace(reinterpret_cast<const char*>(text),
                             static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        row.number = sqlite3_column_int64(stmt, 0);
        rc = SQLITE_DONE;
    }
    row.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    sqlite3_finalize(stmt);
    return row;
}

// Errors that say the file itself is not a usable database. A full disk, an I/O error, a
// read-only file or a busy lock say nothing about the file, which is kept.
bool IsDamage(int rc) {
    const int code = rc & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB || code == SQLITE_FORMAT;
}

// A failed call in the player's terms (disk full, I/O error, read-only), then SQLite's words.
std::string DescribeFailure(int rc, int systemErrno, std::string_view detail) {
    const int code = rc & 0xff;
    const char* cause = nullptr;
    if (code == SQLITE_FULL || systemErrno == ENOSPC || systemErrno == EDQUOT) {
        cause = "disk full";
    } else if (code == SQLITE_READONLY || systemErrno == EROFS || systemErrno == EACCES || systemErrno == EPERM) {
        cause = "read-only";
    } else if (code == SQLITE_IOERR || systemErrno == EIO) {
        cause = "I/O error";
    } else if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        cause = "locked by another program";
    }
    const std::string words(detail.empty() ? std::string_view(sqlite3_errstr(rc)) : detail);
    return cause ? std::string(cause) + " (" + words + ")" : words;
}

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

uint32_t BigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Whether a -wal may hold a committed transaction: a commit frame of the journal's current
// generation (its salts match the header). Checksums are not verified, so a damaged frame
// counts as committed, which errs on the side of leaving the save alone. A journal that cannot
// be read counts as committed too.
bool WalMayHoldCommits(const fs::path& wal) {
    std::error_code ec;
    if (!PathExists(wal)) return false;
    const auto size = fs::file_size(wal, ec);
    if (ec) return true;
    constexpr size_t kHeader = 32, kFrameHeader = 24;
    if (size < kHeader) return false;  // SQLite ignores a journal without a whole header
    std::ifstream in(wal, std::ios::binary);
    unsigned char header[kHeader];
    if (!in.read(reinterpret_cast<char*>(header), kHeader)) return true;
    const uint32_t magic = BigEndian32(header);
    if (magic != 0x377f0682 && magic != 0x377f0683) return false;  // not a journal SQLite would replay
    const uint32_t pageSize = BigEndian32(header + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    for (uint64_t at = kHeader; at + kFrameHeader + pageSize <= size; at += kFrameHeader + pageSize) {
        unsigned char frame[kFrameHeader];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(frame), kFrameHeader)) return true;
        const bool sameGeneration = std::memcmp(frame + 8, header + 16, 8) == 0;
        if (!sameGeneration) return false;  // frames past this one belong to an older generation
        if (BigEndian32(frame + 4) != 0) return true;
    }
    return false;
}

std::string TimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Whether a non-empty regular file lacks SQLite's magic header. Checked before SQLite opens
// it, since closing SQLite's connection to a file it cannot read deletes the -wal beside it.
bool IsForeignFile(const fs::path& path) {
    constexpr std::string_view kMagic("SQLite format 3\0", 16);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) == 0 || ec) return false;
    std::ifstream in(path, std::ios::binary);
    char header[16] = {};
    in.read(header, sizeof header);
    if (!in && in.gcount() == 0) return false;  // unreadable: SQLite will say why
    return std::string_view(header, static_cast<size_t>(in.gcount())) != kMagic;
}

// SQLite's integrity report spans lines; a log line must not.
std::string OneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Renames the file and its journal files aside under one new name, so the kept copy can still
// be opened with them. Returns the new name of the main file.
std::optional<fs::path> MoveAside(const fs::path& db, std::string& error) {
    const std::string base = db.string() + ".corrupt-" + TimeStamp();
    std::string target = base;
    for (int n = 2; PathExists(target) || PathExists(target + "-wal"); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(db, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A journal left beside a fresh file would be replayed into it, so failing to move one
    // fails the whole step.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path journal = db.string() + suffix;
        if (!PathExists(journal)) continue;
        fs::rename(journal, target + suffix, ec);
        if (ec) {
            error = journal.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return fs::path(target);
}

}  // namespace

SqliteStore::SqliteStore(fs::path path, Log& log)
    : path_(std::move(path)), log_(log), lock_(path_.parent_path() / "game.lock") {}

SqliteStore::~SqliteStore() {
    stepDepth_ = 0;  // a step cut short still saves what it wrote, as one commit
    if (!pending_.empty()) Flush();
    Close();
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const fs::path& dataDir, Log& log) {
    const fs::path saveDir = dataDir / "save";
    std::unique_ptr<SqliteStore> store(new SqliteStore(saveDir / "game.db", log));
    const std::string file = store->path_.string();
    try {
        std::error_code ec;
        fs::create_directories(saveDir, ec);
        if (ec) {
            log.Error("store: cannot create the save folder " + saveDir.string() + ": " +
                      ec.message() + "; progress is kept for this run only");
            store->reportedFailure_ = true;
            return store;
        }
        std::string lockError;
        const SaveLock::Result lock = store->lock_.Acquire(lockError);
        if (lock == SaveLock::Result::InUse) {
            log.Error("store: the save in " + saveDir.string() +
                      " is in use by another game; nothing of this run is saved");
            store->inUse_ = true;
            store->loaded_ = false;
            store->reportedFailure_ = true;
            return store;
        }
        if (lock == SaveLock::Result::Unavailable) {
            // Then the folder cannot be written either; the lock is taken again before a write.
            log.Debug("store: cannot lock " + store->lock_.file().string() + ": " + lockError);
        }
        const bool hadSave = PathExists(store->path_);
        Attempt attempt = store->TryOpen(true);
        if (attempt.status == OpenStatus::Newer) {
            log.Error("store: " + file + " was saved by a newer version of the game (" + attempt.reason +
                      "); it is left untouched, and nothing of this run is saved");
            store->newerSave_ = true;
            store->loaded_ = false;
            store->reportedFailure_ = true;
            return store;
        }
        if (attempt.status == OpenStatus::Unavailable) {
            store->reportedFailure_ = true;
            // Only a save that was there before is one that is kept; a save made by this very
            // open holds nothing of the player's yet.
            const std::string kept = hadSave ? "the file is kept" : "there was no save yet";
            if (!hadSave || store->LoadWithoutWriting()) {
                log.Error("store: cannot open " + file + " for writing: " + attempt.reason + "; " + kept +
                          ", and changes are saved once writing works again");
            } else if (store->newerSave_) {
                log.Error("store: " + file + " was saved by a newer version of the game; it is left untouched, "
                          "and nothing of this run is saved");
            } else {
                log.Error("store: cannot open " + file + ": " + attempt.reason + "; " + kept +
                          ", and progress is kept for this run only");
            }
            return store;
        }
        if (attempt.status == OpenStatus::Corrupt) {
            std::string error;
            auto aside = MoveAside(store->path_, error);
            if (!aside) {
                log.Error("store: " + file + " is unreadable (" + attempt.reason +
                          ") and cannot be moved aside (" + error + "); progress is kept for this run only");
                store->loaded_ = false;
                store->reportedFailure_ = true;
                return store;
            }
            log.Error("store: " + file + " is unreadable (" + attempt.reason + "); kept as " +
                      aside->string() + ", starting a fresh save");
            attempt = store->TryOpen(true);
            if (attempt.status != OpenStatus::Ok) {
                log.Error("store: cannot create a fresh " + file + ": " + attempt.reason +
                          "; changes are saved once writing works again");
                store->reportedFailure_ = true;
                return store;
            }
        }
        log.Debug("store: opened " + file + " with " + std::to_string(store->Size()) + " keys");
    } catch (const std::exception& e) {
        store->Close();
        store->loaded_ = false;
        store->reportedFailure_ = true;
        log.Error("store: cannot open " + file + ": " + e.what() + "; progress is kept for this run only");
    }
    return store;
}

SqliteStore::Attempt SqliteStore::TryOpen(bool load) {
    const bool existed = PathExists(path_);
    std::error_code ec;
    const bool regular = fs::is_regular_file(path_, ec);
    auto fail = [&](int rc, std::string reason) {
        const int systemErrno = db_ ? sqlite3_system_errno(db_) : 0;
        Close();
        if (IsDamage(rc)) return Attempt{OpenStatus::Corrupt, std::move(reason)};
        return Attempt{OpenStatus::Unavailable, DescribeFailure(rc, systemErrno, reason)};
    };
    if (!lock_.held()) {
        std::string error;
        if (lock_.Acquire(error) == SaveLock::Result::InUse) {
            return {OpenStatus::Unavailable, "the save is in use by another game"};
        }
    }

    // A folder or a file of another kind in the save's place is not a save.
    if (existed && !regular) return {OpenStatus::Corrupt, "not a file"};
    if (IsForeignFile(path_)) return {OpenStatus::Corrupt, "file is not a database"};
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "file is read-only");
    Row row = QueryFirst(db_, "PRAGMA quick_check");
    if (row.rc != SQLITE_OK) return fail(row.rc, sqlite3_errmsg(db_));
    if (row.text != "ok") {
        return fail(SQLITE_CORRUPT, OneLine(row.text.value_or("integrity check failed")));
    }
    bool fresh = false;
    if (Attempt mark = CheckMark(db_, fresh); mark.status != OpenStatus::Ok) {
        Close();
        return mark;
    }

    // WAL with synchronous=NORMAL: a commit survives the process being killed, and a write
    // costs no fsync (only checkpoints sync).
    row = QueryFirst(db_, "PRAGMA journal_mode = WAL");
    if (row.rc != SQLITE_OK) return fail(row.rc, sqlite3_errmsg(db_));
    if (row.text != "wal") {
        log_.Debug("store: " + path_.string() + " uses journal mode " + row.text.value_or("?"));
    }
    row = QueryFirst(db_, "PRAGMA synchronous = NORMAL");
    if (row.rc != SQLITE_OK) return fail(row.rc, sqlite3_errmsg(db_));
    if (fresh) {
        char* message = nullptr;
        rc = sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            std::string reason = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(rc, std::move(reason));
        }
    }
    if (load) {
        if (Attempt loaded = LoadAll(db_); loaded.status != OpenStatus::Ok) {
            Close();
            return loaded;
        }
    }
    rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    return {};
}

SqliteStore::Attempt SqliteStore::CheckMark(sqlite3* db, bool& fresh) {
    auto error = [&](const Row& row) {
        return Attempt{IsDamage(row.rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable,
                       sqlite3_errmsg(db)};
    };
    const Row appId = QueryFirst(db, "PRAGMA application_id");
    if (appId.rc != SQLITE_OK) return error(appId);
    const Row version = QueryFirst(db, "PRAGMA user_version");
    if (version.rc != SQLITE_OK) return error(version);
    const Row tables = QueryFirst(db, "SELECT count(*) FROM sqlite_schema");
    if (tables.rc != SQLITE_OK) return error(tables);

    fresh = appId.number == 0 && version.number == 0 && tables.number == 0;
    if (fresh) return {};
    if (appId.number != kApplicationId) return {OpenStatus::Corrupt, "not a Lanesplit save file"};
    if (version.number > kSchemaVersion) {
        return {OpenStatus::Newer, "save format " + std::to_string(version.number) + ", this game reads " +
                                       std::to_string(kSchemaVersion)};
    }
    if (version.number != kSchemaVersion) {
        return {OpenStatus::Corrupt, "unknown save format " + std::to_string(version.number)};
    }
    return CheckTable(db);
}

// Our mark but another table, or something more in the schema (a trigger could refuse every
// write): not our save.
SqliteStore::Attempt SqliteStore::CheckTable(sqlite3* db) {
    const Row others = QueryFirst(
        db, "SELECT count(*) FROM sqlite_schema WHERE name <> 'entries' AND name NOT LIKE 'sqlite_autoindex_entries_%'");
    if (others.rc != SQLITE_OK) return {IsDamage(others.rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable, sqlite3_errmsg(db)};
    if (others.number != 0) return {OpenStatus::Corrupt, "schema is not a Lanesplit save's"};
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk, hidden FROM pragma_table_xinfo('entries')",
                                -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return {IsDamage(rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable, sqlite3_errmsg(db)};
    size_t count = 0;
    bool ours = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const bool match = count < std::size(kColumns) && name && type && kColumns[count].name == name &&
                           kColumns[count].type == type && kColumns[count].notNull == sqlite3_column_int(stmt, 2) &&
                           kColumns[count].primaryKey == sqlite3_column_int(stmt, 3) && sqlite3_column_int(stmt, 4) == 0;
        ours = ours && match;
        ++count;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return {IsDamage(rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable, sqlite3_errmsg(db)};
    if (!ours || count != std::size(kColumns)) return {OpenStatus::Corrupt, "table \"entries\" is not a Lanesplit save's"};
    return {};
}

SqliteStore::Attempt SqliteStore::LoadAll(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        return {IsDamage(rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable, sqlite3_errmsg(db)};
    }
    std::vector<std::pair<std::string, StoreValue>> rows;
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        if (!keyText || !typeText) {
            ++skipped;
            continue;
        }
        std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const std::string_view type = typeText;
        const int valueType = sqlite3_column_type(stmt, 2);
        if (type == "int" && valueType == SQLITE_INTEGER) {
            const int64_t value = sqlite3_column_int64(stmt, 2);
            if (value < std::numeric_limits<int32_t>::min() ||
                value > std::numeric_limits<int32_t>::max()) {
                ++skipped;
                continue;
            }
            rows.emplace_back(std::move(key), static_cast<int32_t>(value));
        } else if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            rows.emplace_back(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 2)));
        } else if (type == "float" && valueType == SQLITE_NULL) {
            // SQLite stores a NaN as NULL.
            rows.emplace_back(std::move(key), std::numeric_limits<float>::quiet_NaN());
        } else if (type == "string" && valueType == SQLITE_TEXT) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            rows.emplace_back(
                std::move(key),
                std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, 2))));
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        return {IsDamage(rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable, sqlite3_errmsg(db)};
    }
    for (auto& [key, value] : rows) Load(std::move(key), std::move(value));
    if (skipped > 0) {
        // The rest of the save is still good; the next write of such a key replaces it.
        log_.Error("store: " + path_.string() + ": skipped " + std::to_string(skipped) +
                   " unreadable entries");
    }
    return {};
}

// Reading a WAL-mode file normally needs its -shm, which a full disk or a read-only folder
// may refuse. Reading it as immutable needs nothing, and is right only while no committed
// pages wait in its -wal; otherwise the values stay unknown and the file is left alone.
// A file that holds nothing yet (a first open cut short by the disk) has nothing to lose:
// the run goes on and its writes open the file again.
bool SqliteStore::LoadWithoutWriting() {
    std::error_code ec;
    if (!PathExists(path_)) return true;
    if (WalMayHoldCommits(path_.string() + "-wal")) {
        loaded_ = false;
        return false;
    }
    if (fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0 && !ec) return true;
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path_.string() + "?mode=ro&immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK;
    bool fresh = false;
    if (ok) {
        const Attempt mark = CheckMark(db, fresh);
        newerSave_ = mark.status == OpenStatus::Newer;
        ok = mark.status == OpenStatus::Ok && (fresh || LoadAll(db).status == OpenStatus::Ok);
    }
    sqlite3_close_v2(db);
    loaded_ = ok;
    return ok;
}

void SqliteStore::BeginStep() { ++stepDepth_; }

void SqliteStore::EndStep() {
    if (stepDepth_ == 0) return;
    if (--stepDepth_ == 0 && !pending_.empty()) Flush();
}

void SqliteStore::OnWrite(std::string_view key, const StoreValue& value) {
    // Values never read from an existing save must not be written over it.
    if (!loaded_) return;
    if (stepDepth_ == 0 && db_ && pending_.empty() && WriteOne(key, value)) return;
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
    if (stepDepth_ == 0) Flush();
}

bool SqliteStore::Flush() {
    if (!loaded_) return false;
    if (stepDepth_ > 0) return Healthy();
    if (pending_.empty() && db_) return true;
    if (!db_) {
        const Attempt attempt = TryOpen(false);
        if (attempt.status != OpenStatus::Ok) lastFailure_ = "cannot open the file: " + attempt.reason;
    }
    if (db_ && WritePending()) pending_.clear();
    const bool healthy = Healthy();
    if (!healthy && !reportedFailure_) {
        const std::string what = pending_.empty() ? std::string("progress") : "\"" + *pending_.begin() + "\"";
        log_.Error("store: cannot save " + what + " to " + path_.string() + ": " + lastFailure_ +
                   "; kept in memory and retried at the next change");
        reportedFailure_ = true;
    } else if (healthy && reportedFailure_) {
        reportedFailure_ = false;
        log_.Debug("store: saving to " + path_.string() + " works again");
    }
    return healthy;
}

bool SqliteStore::WriteOne(std::string_view key, const StoreValue& value) {
    // The key and value live in the map, which outlives the step.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_text(upsert_, 2, "float", 5, SQLITE_STATIC);
        sqlite3_bind_double(upsert_, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, "string", 6, SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) NoteFailure(rc);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
}

// Every waiting key in one transaction: all of them reach the disk or none does.
bool SqliteStore::WritePending() {
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        NoteFailure(rc);
        return false;
    }
    bool written = true;
    for (const std::string& key : pending_) {
        const auto value = Find(key);
        if (value && !WriteOne(key, *value)) {
            written = false;
            break;
        }
    }
    if (written) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        NoteFailure(rc);
    }
    // A full disk or an I/O error has SQLite roll the transaction back itself; a second
    // rollback would only fail with "no transaction is active".
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void SqliteStore::NoteFailure(int rc) {
    lastFailure_ = DescribeFailure(rc, sqlite3_system_errno(db_), sqlite3_errmsg(db_));
}

void SqliteStore::Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace ls
