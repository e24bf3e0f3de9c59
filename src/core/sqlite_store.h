#pragma once
// The saved-game store on SQLite: every value is loaded at open, reads come from memory and
// each write is committed before the setter returns, so a killed process loses nothing written.
#include <filesystem>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/memory_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ls {

class SqliteStore : public MemoryStore {
  public:
    // Keeps the file at <dataDir>/save/game.db, creating the folders. A corrupt or unreadable
    // file is renamed aside (game.db.corrupt-<time>, with its -wal and -shm) and a fresh store
    // started. If no file can be used at all the store keeps values in memory only. Never
    // throws; every problem is an error line in `log`.
    static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& dataDir, Log& log);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // False when the store fell back to memory only.
    bool IsPersistent() const { return db_ != nullptr; }
    // False when the store is memory only or its last write could not be saved.
    bool Healthy() const { return db_ != nullptr && !writeFailing_; }
    const std::filesystem::path& Path() const { return path_; }

  protected:
    void OnWrite(std::string_view key, const StoreValue& value) override;

  private:
    enum class OpenStatus { Ok, Corrupt, Unavailable };
    struct Attempt {
        OpenStatus status = OpenStatus::Ok;
        std::string reason;
    };

    SqliteStore(std::filesystem::path path, Log& log);
    Attempt TryOpen();
    // Whether the file carries our mark; `fresh` for an empty database.
    Attempt CheckMark(bool& fresh);
    Attempt LoadAll();
    void Close();

    std::filesystem::path path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writeFailing_ = false;
};

}  // namespace ls
