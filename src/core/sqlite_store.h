#pragma once
// The saved-game store on SQLite: every value is loaded at open, reads come from memory and
// each write is committed before the setter returns, so a killed process loses nothing written.
// The writes of a step (BeginStep to EndStep) are one commit: all of them or none.
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "core/log.h"
#include "core/memory_store.h"
#include "core/save_lock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

class SqliteStore : public MemoryStore {
  public:
    // Keeps the file at <dataDir>/save/game.db, creating the folders. Only a file that is not
    // a database, is damaged inside, or holds another schema than ours is renamed aside
    // (game.db.corrupt-<time>, with its -wal and -shm) for a fresh store. A file the disk will
    // not let us open (full, read-only, I/O error) is kept: its values are read without
    // writing when that can be done safely, and every change of the run waits in memory and is
    // retried at the next write. A save of a newer game is left untouched and nothing is
    // written. The save is locked for the store's life: a second store on the same folder is
    // InUse() and neither reads nor writes it. Never throws; every problem is an error line in
    // `log`.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& dataDir, Log& log);

    ~SqliteStore() override;  // makes a last attempt at changes not yet saved

    void BeginStep() override;
    void EndStep() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // The file is open for writing.
    bool IsPersistent() const { return db_ != nullptr; }
    // The saved values (if there were any) are in memory. False when a save exists but could
    // not be read; then nothing of this run is written over it.
    bool Loaded() const { return loaded_; }
    // Every write so far is on disk.
    bool Healthy() const { return db_ != nullptr && pending_.empty(); }
    // Another game holds this save; this store keeps its values for the run only.
    bool InUse() const { return inUse_; }
    // The save was written by a newer version of the game; it is left as it is.
    bool NeedsNewerGame() const { return newerSave_; }
    // Tries the writes that could not be saved yet, reopening the file if need be; returns
    // Healthy(). Inside a step it writes nothing, so that a step never reaches the disk in part.
    bool Flush() override;
    const std::filesystem::path& Path() const { return path_; }

  protected:
    void OnWrite(std::string_view key, const StoreValue& value) override;

  private:
    enum class OpenStatus { Ok, Corrupt, Unavailable, Newer };
    struct Attempt {
        OpenStatus status = OpenStatus::Ok;
        std::string reason;
    };

    SqliteStore(std::filesystem::path path, Log& log);
    // Opens the file for writing; with `load`, reads every value into memory.
    Attempt TryOpen(bool load);
    // Whether the file carries our mark and our table; `fresh` for an empty database.
    static Attempt CheckMark(sqlite3* db, bool& fresh);
    static Attempt CheckTable(sqlite3* db);
    Attempt LoadAll(sqlite3* db);
    // Reads the values of a file that cannot be opened for writing, without touching it.
    bool LoadWithoutWriting();
    bool WriteOne(std::string_view key, const StoreValue& value);
    bool WritePending();
    // Keeps what went wrong with the last call on the file, before a rollback can replace it.
    void NoteFailure(int rc);
    void Close();

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool loaded_ = true;
    bool reportedFailure_ = false;     // one error line per outage, not one per close pass
    bool inUse_ = false;
    bool newerSave_ = false;
    int stepDepth_ = 0;
    std::string lastFailure_;  // the cause of the last failed call, for the error line
    SaveLock lock_;
    std::set<std::string, std::less<>> pending_;  // keys whose value in memory is not on disk yet
};

}  // namespace ls
