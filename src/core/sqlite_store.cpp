#include "core/sqlite_store.h"

#include <sqlite3.h>

#include <cmath>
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

bool PathExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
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

SqliteStore::SqliteStore(fs::path path, Log& log) : path_(std::move(path)), log_(log) {}

SqliteStore::~SqliteStore() {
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
        const bool hadSave = PathExists(store->path_);
        Attempt attempt = store->TryOpen(true);
        if (attempt.status == OpenStatus::Unavailable) {
            store->reportedFailure_ = true;
            // Only a save that was there before is one that is kept.
            const std::string kept = hadSave ? "the file is kept" : "there was no save yet";
            if (store->LoadWithoutWriting()) {
                log.Error("store: cannot open " + file + " for writing: " + attempt.reason + "; " + kept +
                          ", and changes are saved once writing works again");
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
        Close();
        return Attempt{IsDamage(rc) ? OpenStatus::Corrupt : OpenStatus::Unavailable, std::move(reason)};
    };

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
bool SqliteStore::LoadWithoutWriting() {
    std::error_code ec;
    if (!PathExists(path_)) return true;
    const fs::path wal = path_.string() + "-wal";
    if (PathExists(wal) && (fs::file_size(wal, ec) != 0 || ec)) {
        loaded_ = false;
        return false;
    }
    sqlite3* db = nullptr;
    const std::string uri = "file:" + path_.string() + "?mode=ro&immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    bool ok = rc == SQLITE_OK;
    bool fresh = false;
    ok = ok && CheckMark(db, fresh).status == OpenStatus::Ok && !fresh && LoadAll(db).status == OpenStatus::Ok;
    sqlite3_close_v2(db);
    loaded_ = ok;
    return ok;
}

void SqliteStore::OnWrite(std::string_view key, const StoreValue& value) {
    // Values never read from an existing save must not be written over it.
    if (!loaded_) return;
    if (db_ && pending_.empty() && WriteOne(key, value)) return;
    if (pending_.find(key) == pending_.end()) pending_.emplace(key);
    Flush();
}

bool SqliteStore::Flush() {
    if (!loaded_) return false;
    if (pending_.empty() && db_) return true;
    if (!db_ && TryOpen(false).status != OpenStatus::Ok) {
        Close();
    } else if (WritePending()) {
        pending_.clear();
    }
    const bool healthy = Healthy();
    if (!healthy && !reportedFailure_) {
        const std::string what = pending_.empty() ? std::string("progress") : "\"" + *pending_.begin() + "\"";
        log_.Error("store: cannot save " + what + " to " + path_.string() + ": " +
                   (db_ ? sqlite3_errmsg(db_) : "the file cannot be opened") + "; kept in memory and retried at the next change");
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
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
}

// Every waiting key in one transaction: all of them reach the disk or none does.
bool SqliteStore::WritePending() {
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (const std::string& key : pending_) {
        const auto value = Find(key);
        if (value && !WriteOne(key, *value)) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void SqliteStore::Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace ls
