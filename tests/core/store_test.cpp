/*
 * Checks that stored values come back with their type and exact value from a memory store and an
 * SQLite one, and that the SQLite save outlives damage, disk faults, a killed writer, a second
 * opener and a newer format. The shared behaviour runs once per store kind through one fixture.
 * The SQLite tests mostly put the files or the disk into some state, open a store with a capturing
 * log, and judge it by its reads, its health and its error lines, often confirmed by reopening. A
 * store has to be closed before its folder is opened again, or the second one finds the save in
 * use. Tests that inject faults heal the FaultyVfs before they end.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/log.h"
#include "core/memory_store.h"
#include "core/sqlite_store.h"
#include "support/faulty_vfs.h"
#include "support/small_disk.h"
#include "support/test_disk.h"
#include "support/temp_dir.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// A file that cannot be opened reads as an empty string, so a comparison with expected bytes fails
// instead of throwing.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole content and writes by length, so NUL bytes are kept and an empty view leaves
// a zero-length file. The parent folder has to exist already.
void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The error code makes a folder that cannot be opened give an empty result instead of an
// exception. Directory order is unspecified, so callers count the paths or look at each one.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, std::string_view prefix) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

// Same bits for floats (so -0.0 and NaN payloads count), same value otherwise.
bool SameValue(const StoreValue& a, const StoreValue& b) {
    // This has to come first: the std::get below throws if b holds another type than a.
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a)) {
        const float g = std::get<float>(b);
        // Any two NaNs count as the same here, whatever their bits. Other floats are compared by
        // bits, so 0.0f and -0.0f differ although == calls them equal.
        return std::isnan(*f) ? std::isnan(g)
                              : std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(g);
    }
    return a == b;
}

// Picks the setter from the type the variant holds, which lets tables of mixed values drive the
// tests. Whatever is neither int nor float is taken to be a string.
void Put(Store& store, const std::string& key, const StoreValue& value) {
    if (const auto* i = std::get_if<int32_t>(&value)) {
        store.SetInt(key, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        store.SetFloat(key, *f);
    } else {
        store.SetString(key, std::get<std::string>(value));
    }
}

// --- Behaviour shared by both stores -------------------------------------------------------

enum class Kind { Memory, Sqlite };

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of Kind.
void PrintTo(Kind kind, std::ostream* os) { *os << (kind == Kind::Memory ? "Memory" : "Sqlite"); }

class StoreBehaviourTest : public ::testing::TestWithParam<Kind> {
  protected:
    void SetUp() override {
        if (GetParam() == Kind::Memory) {
            store_ = std::make_unique<MemoryStore>();
        } else {
            auto sqlite = SqliteStore::Open(dir_.path(), log_);
            // Open hands back a store that works in memory when it cannot use the folder. Without
            // this check the Sqlite run could pass without touching a file.
            ASSERT_TRUE(sqlite->IsPersistent());
            store_ = std::move(sqlite);
        }
    }
    Store& store() { return *store_; }

    // Members are destroyed in reverse order, so the store closes while the log it was opened with
    // and its folder still exist. Keep store_ last.
    TempDir dir_;
    Log log_;
    std::unique_ptr<Store> store_;
};

TEST_P(StoreBehaviourTest, MissingKeysReadAsZeroOrTheGivenDefault) {
    EXPECT_EQ(store().GetInt("Coins"), 0);
    EXPECT_EQ(store().GetInt("Coins", 42), 42);
    EXPECT_EQ(store().GetFloat("MusicVolume"), 0.0f);
    EXPECT_EQ(store().GetFloat("MusicVolume", 1.0f), 1.0f);
    EXPECT_EQ(store().GetString("LastChestOpen"), "");
    EXPECT_EQ(store().GetString("LastChestOpen", "none"), "none");
    // Reading a missing key with a default must not create an entry for it.
    EXPECT_TRUE(store().List().empty());
}

TEST_P(StoreBehaviourTest, AKeyReadAsAnotherTypeGivesTheDefault) {
    struct Case {
        StoreValue written;
        int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults passed below: -1, -1.5, "none".
    const std::vector<Case> cases = {
        {int32_t{7}, 7, -1.5f, "none"},
        {int32_t{0}, 0, -1.5f, "none"},
        {2.5f, -1, 2.5f, "none"},
        {3.0f, -1, 3.0f, "none"},
        {std::string("12"), -1, -1.5f, "12"},
        {std::string(""), -1, -1.5f, ""},
    };
    // The cases share one key, so each write also replaces the type left by the one before. A
    // stored int 0 must read as 0 and not as the default -1, while 3.0f is not converted and reads
    // as int -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "written index " << c.written.index());
        Put(store(), "Key", c.written);
        EXPECT_EQ(store().GetInt("Key", -1), c.asInt);
        EXPECT_EQ(store().GetFloat("Key", -1.5f), c.asFloat);
        EXPECT_EQ(store().GetString("Key", "none"), c.asString);
    }
}

TEST_P(StoreBehaviourTest, WritingAnotherTypeReplacesTypeAndValue) {
    store().SetInt("Coins", 300);
    store().SetString("Coins", "lots");
    // The earlier 300 must not show through: once the key holds a string, an int read gives the
    // default.
    EXPECT_EQ(store().GetInt("Coins", -1), -1);
    EXPECT_EQ(store().GetString("Coins"), "lots");
    store().SetFloat("Coins", 0.5f);
    EXPECT_EQ(store().GetString("Coins", "gone"), "gone");

    const auto entries = store().List();
    // Three writes of three types under one key leave a single entry, the last one.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(SameValue(entries[0].value, 0.5f));
}

TEST_P(StoreBehaviourTest, ListIsSortedByKeyWithTypes) {
    store().SetInt("Coins", 10);
    store().SetString("LastChestOpen", "638000000000000000");
    store().SetFloat("MusicVolume", 100.0f);
    store().SetInt("Bike0", 3);
    store().SetInt("Coins", 11);

    const auto entries = store().List();
    std::vector<std::string> keys;
    for (const auto& e : entries) keys.push_back(e.key);
    // Bike0 was written after the other keys yet comes first. Coins therefore sits at index 1,
    // where the next check expects the second write, 11, and MusicVolume at index 3.
    EXPECT_EQ(keys, (std::vector<std::string>{"Bike0", "Coins", "LastChestOpen", "MusicVolume"}));
    EXPECT_TRUE(SameValue(entries[1].value, int32_t{11}));
    EXPECT_TRUE(SameValue(entries[3].value, 100.0f));
}

// Supplies the suffix of the generated test names, so they end in Memory or Sqlite and not in an
// index.
std::string KindName(const testing::TestParamInfo<Kind>& param) {
    return param.param == Kind::Memory ? "Memory" : "Sqlite";
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreBehaviourTest, testing::Values(Kind::Memory, Kind::Sqlite),
                         KindName);

// --- SQLite persistence ------------------------------------------------------------------

TEST(SqliteStoreTest, KeepsItsFileUnderTheSaveFolder) {
    TempDir dir;
    Log log;
    // The test creates neither data nor save, so Open has to make both levels itself.
    auto store = SqliteStore::Open(dir.path() / "data", log);
    store->SetInt("Coins", 1);
    EXPECT_EQ(store->Path(), dir.path() / "data" / "save" / "game.db");
    EXPECT_TRUE(fs::is_regular_file(store->Path()));
    EXPECT_TRUE(store->Healthy());
}

TEST(SqliteStoreTest, ValuesSurviveReopeningBitForBit) {
    // Values that a careless trip through SQL would change: SQLite stores a bound NaN as NULL, a
    // column with numeric affinity would turn the digits into a number, and a C string would end
    // at the NUL, hence the explicit length 3.
    const std::vector<StoreEntry> entries = {
        {"IntMin", std::numeric_limits<int32_t>::min()},
        {"IntMax", std::numeric_limits<int32_t>::max()},
        {"Zero", int32_t{0}},
        {"SteerSpeed", 3.7f},
        {"MusicVolume", 100.0f},
        {"NegativeZero", -0.0f},
        {"Tiny", std::numeric_limits<float>::denorm_min()},
        {"Huge", std::numeric_limits<float>::max()},
        {"Infinite", -std::numeric_limits<float>::infinity()},
        {"NotANumber", std::numeric_limits<float>::quiet_NaN()},
        {"Digits", std::string("638400000000000000")},  // must stay text, not become a number
        {"Empty", std::string()},
        {"Unicode", std::string("caf\xC3\xA9 \xF0\x9F\x8F\x8D")},
        {"WithNul", std::string("a\0b", 3)},
        {"Long", std::string(100000, 'x')},
        {"", int32_t{5}},
        {"Retyped", std::string("now a string")},
    };
    TempDir dir;
    Log log;
    {
        auto store = SqliteStore::Open(dir.path(), log);
        // Retyped starts as a float, so the string written later has to replace type and value on
        // disk. That also keeps the final count equal to the number of entries.
        store->SetFloat("Retyped", 1.0f);
        for (const auto& e : entries) Put(*store, e.key, e.value);
    }
    // The first store was closed at the end of its block, so these values can come only from the
    // file.
    auto reopened = SqliteStore::Open(dir.path(), log);
    ASSERT_TRUE(reopened->IsPersistent());
    for (const auto& e : entries) {
        SCOPED_TRACE(e.key);
        const auto value = reopened->Find(e.key);
        ASSERT_TRUE(value.has_value());
        EXPECT_TRUE(SameValue(*value, e.value));
    }
    EXPECT_EQ(reopened->List().size(), entries.size());
}

TEST(SqliteStoreTest, WritesSurviveTheWriterBeingKilled) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child never returns into the test runner: it leaves by _exit or waits to be killed. Its
    // store is therefore never closed, and whatever the parent finds was put there by the writes
    // themselves.
    if (child == 0) {
        close(pipeFds[0]);
        Log log;
        auto store = SqliteStore::Open(dir.path(), log);
        // Makes 300 separate writes, 105, 210 and so on up to 31500. The parent expects exactly
        // the last one, so losing even the final write shows.
        for (int32_t coins = 105; coins <= 105 * 300; coins += 105) store->SetInt("Coins", coins);
        store->SetFloat("MusicVolume", 0.25f);
        store->SetString("LastChestOpen", "638400000000000000");
        store->SetInt("Bike3", 3);
        const char healthy = store->Healthy() ? 1 : 0;
        if (write(pipeFds[1], &healthy, 1) != 1) _exit(1);
        for (;;) pause();
    }
    // The parent gives up its own write end, so the read below returns 0 if the child dies early.
    // With that end still open it would block forever.
    close(pipeFds[1]);
    char healthy = 0;
    const ssize_t got = read(pipeFds[0], &healthy, 1);
    close(pipeFds[0]);
    // Killing and reaping come before the checks on the report, so a failed check leaves no child
    // behind. Waiting also makes sure the writer is gone before the save is opened again.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(got, 1) << "the writer died before it reported";
    ASSERT_EQ(healthy, 1);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    auto store = SqliteStore::Open(dir.path(), log);
    EXPECT_EQ(store->GetInt("Coins"), 105 * 300);
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(store->GetString("LastChestOpen"), "638400000000000000");
    EXPECT_EQ(store->GetInt("Bike3"), 3);
    EXPECT_EQ(capture->Count(LogLevel::Error, ""), 0);
}

// Writes a real save, closes it, and hands back its bytes.
std::string MakeSave(const fs::path& dataDir) {
    Log log;
    {
        // The inner block closes the store before the file is read. SQLite folds the write-ahead
        // log into the main file when the last connection closes, so game.db alone then holds the
        // 50 rows.
        auto store = SqliteStore::Open(dataDir, log);
        for (int i = 0; i < 50; ++i) store->SetInt("Key" + std::to_string(i), i);
    }
    return ReadFile(dataDir / "save" / "game.db");
}

// Edits a save through plain SQLite, around the store. Opening creates a missing file, which lets
// cases build a foreign database from nothing, but the folder has to exist. Callers use it while
// no store has the file open.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST(SqliteStoreTest, AnUnusableFileIsKeptAsideAndAFreshStoreStarted) {
    struct Case {
        const char* name;
        // Gets the data folder as well as the database path, because some cases first make a real
        // save there and then damage it.
        std::function<void(const fs::path& dataDir, const fs::path& db)> damage;
    };
    const std::vector<Case> cases = {
        {"garbage bytes",
         [](const fs::path&, const fs::path& db) {
             WriteFile(db, std::string(5000, '\x5A') + "not a database at all");
         }},
        {"garbage with a journal beside it",
         [](const fs::path&, const fs::path& db) {
             WriteFile(db, std::string(8192, '\x01'));
             WriteFile(db.string() + "-wal", std::string(4096, '\x02'));
         }},
        {"another program's database",
         [](const fs::path&, const fs::path& db) {
             RunSql(db,
                    "CREATE TABLE scores(name TEXT, points INTEGER);"
                    "INSERT INTO scores VALUES('x', 1);");
         }},
        {"our mark but no table",
         [](const fs::path&, const fs::path& db) {
             // The mark and the version match what the store accepts, so only the lack of its
             // table gives this file away.
             RunSql(db,
                    "PRAGMA application_id = 1280526166; PRAGMA user_version = 1;"
                    "CREATE TABLE other(x);");
         }},
        {"an older save format than any we wrote",
         [](const fs::path& dataDir, const fs::path& db) {
             MakeSave(dataDir);
             // A lower version number counts as unusable, while a higher one is treated as a newer
             // game's save and left where it is, as a later test shows.
             RunSql(db, "PRAGMA user_version = 0;");
         }},
        {"schema page overwritten",
         [](const fs::path& dataDir, const fs::path& db) {
             std::string bytes = MakeSave(dataDir);
             ASSERT_GE(bytes.size(), 4096u);
             // The SQLite header takes the first 100 bytes and is left whole, so the file still
             // looks like a database until its schema is read.
             std::fill(bytes.begin() + 100, bytes.begin() + 4096, '\xFF');
             WriteFile(db, bytes);
         }},
        {"table page overwritten",
         [](const fs::path& dataDir, const fs::path& db) {
             std::string bytes = MakeSave(dataDir);
             ASSERT_GE(bytes.size(), 8192u);
             // The first 4096 bytes, with header and schema, stay valid here. The damage shows
             // only once the content behind them is read.
             std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xA5');
             WriteFile(db, bytes);
         }},
        {"our mark on a table of the same name with other columns",
         [](const fs::path&, const fs::path& db) {
             // Mark, version and table name all match, but the type column is missing, so checking
             // the table's name is not enough.
             RunSql(db,
                    "PRAGMA application_id = 1280526166; PRAGMA user_version = 1;"
                    "CREATE TABLE entries(key TEXT, value INTEGER);"
                    "INSERT INTO entries VALUES('Coins', 5);");
         }},
        {"our columns without the key that makes a write replace a value",
         [](const fs::path&, const fs::path& db) {
             RunSql(db,
                    "PRAGMA application_id = 1280526166; PRAGMA user_version = 1;"
                    "CREATE TABLE entries(key TEXT NOT NULL, type TEXT NOT NULL, value);");
         }},
        {"our table with a trigger that refuses writes",
         [](const fs::path& dataDir, const fs::path& db) {
             MakeSave(dataDir);
             // Such a save reads without trouble and refuses only inserts. Open has to notice this
             // by itself, because the checks below look for the file set aside before the test
             // writes anything.
             RunSql(db,
                    "CREATE TRIGGER no_writes BEFORE INSERT ON entries "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
         }},
        {"a folder in its place",
         [](const fs::path&, const fs::path& db) { fs::create_directories(db / "inside"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path saveDir = dir.path() / "save";
        const fs::path db = saveDir / "game.db";
        fs::create_directories(saveDir);
        c.damage(dir.path(), db);
        // In the last case a folder stands in place of the file. It must be set aside too, but has
        // no bytes to compare.
        const bool wasFile = fs::is_regular_file(db);
        // Read the bytes before Open, which moves the file away and puts a new one under the same
        // name.
        const std::string original = wasFile ? ReadFile(db) : std::string();
        const bool hadJournal = fs::exists(db.string() + "-wal");

        Log log;
        auto capture = std::make_shared<CaptureSink>();
        log.AddSink(capture);
        auto store = SqliteStore::Open(dir.path(), log);

        EXPECT_EQ(capture->Count(LogLevel::Error, db.string()), 1);
        const auto aside = FilesStartingWith(saveDir, "game.db.corrupt-");
        // A journal moved along with the save shares its prefix, so the companions are left out of
        // the count: exactly one database must have been kept.
        const auto asideMain = std::count_if(aside.begin(), aside.end(), [](const fs::path& p) {
            return !p.string().ends_with("-wal") && !p.string().ends_with("-shm");
        });
        ASSERT_EQ(asideMain, 1);
        for (const auto& p : aside) {
            if (p.string().ends_with("-wal") || p.string().ends_with("-shm")) continue;
            // The log has to tell the player where the old save went.
            EXPECT_TRUE(capture->Contains(p.string()));
            if (wasFile) {
                EXPECT_EQ(ReadFile(p), original);
            }
            // A journal has to follow the database under the matching name, since SQLite pairs the
            // two by name. When there was none before, none may appear.
            EXPECT_EQ(fs::exists(p.string() + "-wal"), hadJournal);
        }

        ASSERT_TRUE(store->IsPersistent());
        EXPECT_TRUE(store->List().empty());
        store->SetInt("Coins", 77);
        // Close the fresh store before reopening, both to release the save and to make the next
        // read come from disk.
        store.reset();
        auto reopened = SqliteStore::Open(dir.path(), log);
        EXPECT_EQ(reopened->GetInt("Coins"), 77);
        EXPECT_EQ(reopened->List().size(), 1u);
        // Still the single line from the first opening: the replacement save must open without a
        // complaint.
        EXPECT_EQ(capture->Count(LogLevel::Error, ""), 1);
    }
}

TEST(SqliteStoreTest, UnreadableRowsAreSkippedAndTheRestLoads) {
    TempDir dir;
    {
        Log quiet;
        auto store = SqliteStore::Open(dir.path(), quiet);
        store->SetInt("Coins", 900);
        store->SetFloat("MusicVolume", 0.5f);
    }
    // Four rows that cannot be used: text in an int, a type name that is not supported,
    // 3000000000, which is above the int32 limit of 2147483647, and a blob where a string belongs.
    RunSql(dir.path() / "save" / "game.db",
           "INSERT INTO entries VALUES('TextAsInt', 'int', 'twelve');"
           "INSERT INTO entries VALUES('Flag', 'bool', 1);"
           "INSERT INTO entries VALUES('TooBig', 'int', 3000000000);"
           "INSERT INTO entries VALUES('BlobString', 'string', x'00ff');");
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    auto store = SqliteStore::Open(dir.path(), log);

    EXPECT_EQ(store->GetInt("Coins"), 900);
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.5f);
    for (const char* key : {"TextAsInt", "Flag", "TooBig", "BlobString"}) {
        EXPECT_FALSE(store->Find(key).has_value()) << key;
    }
    // One line gives the number of skipped rows, and a few bad rows are no reason to set the whole
    // save aside.
    EXPECT_EQ(capture->Count(LogLevel::Error, "skipped 4"), 1);
    EXPECT_TRUE(FilesStartingWith(dir.path() / "save", "game.db.corrupt-").empty());

    // A skipped row still occupies its key in the file, so this write has to replace it, and the
    // new value has to load next time.
    store->SetInt("TextAsInt", 12);
    store.reset();
    EXPECT_EQ(SqliteStore::Open(dir.path(), log)->GetInt("TextAsInt"), 12);
}

TEST(SqliteStoreTest, AnEmptyFileIsAFreshStoreNotADamagedOne) {
    TempDir dir;
    fs::create_directories(dir.path() / "save");
    // SQLite treats a zero-length file as a valid empty database, so this state must not be
    // reported as damage.
    WriteFile(dir.path() / "save" / "game.db", "");
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    auto store = SqliteStore::Open(dir.path(), log);
    EXPECT_TRUE(store->IsPersistent());
    EXPECT_EQ(capture->Count(LogLevel::Error, ""), 0);
    EXPECT_TRUE(FilesStartingWith(dir.path() / "save", "game.db.corrupt-").empty());
}

TEST(SqliteStoreTest, WithoutAUsableFolderValuesLastForTheRunOnly) {
    TempDir dir;
    // A plain file with the folder's name makes it impossible to create the folder, even for root.
    WriteFile(dir.path() / "save", "a file where the save folder should be");
    Log log;
    auto capture = std::make_shared<CaptureSink>();
    log.AddSink(capture);
    auto store = SqliteStore::Open(dir.path(), log);

    EXPECT_FALSE(store->IsPersistent());
    EXPECT_FALSE(store->Healthy());
    EXPECT_EQ(capture->Count(LogLevel::Error, "save"), 1);
    store->SetInt("Coins", 210);
    store->SetString("Coins", "retyped");
    // Values held in memory keep the typed rules: after the string write, an int read gives the
    // default and not 210.
    EXPECT_EQ(store->GetInt("Coins", -1), -1);
    EXPECT_EQ(store->GetString("Coins"), "retyped");
    EXPECT_EQ(ReadFile(dir.path() / "save"), "a file where the save folder should be");
}

// --- Failures of the disk are not damage -----------------------------------------------------

struct Opened {
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Log log;
    std::unique_ptr<SqliteStore> store;
    explicit Opened(const fs::path& dataDir) {
        log.AddSink(capture);
        store = SqliteStore::Open(dataDir, log);
    }
};

void ExpectNothingMovedAside(const fs::path& dataDir) {
    EXPECT_TRUE(FilesStartingWith(dataDir / "save", "game.db.corrupt-").empty());
}

using test::Disks;
using test::OnDisk;
using test::TestDisk;

TEST(SqliteStoreDiskTest, AFullDiskKeepsTheSaveAndItsValuesAndSavesOnceSpaceIsFree) {
    // The same expectations run against each kind of test disk; the trace names the one that
    // failed.
    for (auto& disk : Disks()) {
        SCOPED_TRACE(disk->name());
        const fs::path dataDir = disk->root() / "data";
        {
            Opened first(dataDir);
            first.store->SetInt("Coins", 5000);
            first.store->SetInt("Bike2", 3);
        }
        disk->Fill();

        // Opened on a full disk: the values are there, the file stays where it is.
        Opened full(dataDir);
        EXPECT_EQ(full.store->GetInt("Coins"), 5000);
        EXPECT_EQ(full.store->GetInt("Bike2"), 3);
        EXPECT_TRUE(full.store->Loaded());
        ExpectNothingMovedAside(dataDir);
        EXPECT_EQ(full.capture->Count(LogLevel::Error, (dataDir / "save" / "game.db").string()), 1);

        // The ride goes on: changes live in memory and the outage is one error line, not one per write.
        full.store->SetInt("Coins", 5105);
        full.store->SetString("LastChestOpen", "638400000000000000");
        full.store->SetInt("Coins", 5210);
        EXPECT_FALSE(full.store->Healthy());
        EXPECT_EQ(full.store->GetInt("Coins"), 5210);
        // This is still the line from opening. The three writes since then failed without adding
        // any.
        EXPECT_EQ(full.capture->Count(LogLevel::Error, ""), 1);

        // Space comes back: the next change saves every waiting value with it.
        disk->Free();
        // A write to an unrelated key has to carry the earlier ones: Coins must arrive as 5210,
        // the latest value and not 5105, together with LastChestOpen.
        full.store->SetInt("SelectedStage", 1);
        EXPECT_TRUE(full.store->Healthy());
        full.store.reset();

        Opened after(dataDir);
        EXPECT_EQ(after.store->GetInt("Coins"), 5210);
        EXPECT_EQ(after.store->GetString("LastChestOpen"), "638400000000000000");
        EXPECT_EQ(after.store->GetInt("SelectedStage"), 1);
        EXPECT_EQ(after.store->GetInt("Bike2"), 3);
        EXPECT_EQ(after.capture->Count(LogLevel::Error, ""), 0);
        ExpectNothingMovedAside(dataDir);
    }
}

TEST(SqliteStoreDiskTest, ADiskThatFillsMidRunLosesNoChange) {
    for (auto& disk : Disks()) {
        SCOPED_TRACE(disk->name());
        const fs::path dataDir = disk->root() / "data";
        // Unlike the test above, the store is opened while there is room, so the outage hits one
        // that has already saved successfully.
        Opened run(dataDir);
        run.store->SetInt("Coins", 100);
        ASSERT_TRUE(run.store->Healthy());

        disk->Fill();
        // Large enough to need new pages on a full disk.
        for (int i = 0; i < 40; ++i) run.store->SetString("Note" + std::to_string(i), std::string(900, 'n'));
        run.store->SetInt("Coins", 205);
        EXPECT_FALSE(run.store->Healthy());
        EXPECT_EQ(run.store->GetInt("Coins"), 205);

        disk->Free();
        // Flush saves what is waiting without another change being made, and its result tells
        // whether that worked.
        EXPECT_TRUE(run.store->Flush());
        run.store.reset();
        Opened after(dataDir);
        EXPECT_EQ(after.store->GetInt("Coins"), 205);
        EXPECT_EQ(after.store->GetString("Note39").size(), 900u);
        ExpectNothingMovedAside(dataDir);
    }
}

// Nothing more is written after space returns: closing the store is the last chance.
TEST(SqliteStoreDiskTest, ChangesHeldByAFullDiskAreSavedWhenTheStoreCloses) {
    for (auto& disk : Disks()) {
        SCOPED_TRACE(disk->name());
        const fs::path dataDir = disk->root() / "data";
        // Held by pointer so that the store can be closed at a chosen moment, after space is back
        // and before the disk is inspected.
        auto run = std::make_unique<Opened>(dataDir);
        run->store->SetInt("Coins", 100);
        disk->Fill();
        run->store->SetInt("Coins", 9000);
        run->store->SetInt("Bike4", 3);
        ASSERT_FALSE(run->store->Healthy());
        disk->Free();
        run.reset();
        const auto saved = OnDisk(dataDir);
        // The count check keeps at() from throwing on a missing key, so a lost value shows up as a
        // plain mismatch.
        EXPECT_EQ(saved.count("Coins") ? saved.at("Coins") : "", "9000");
        EXPECT_EQ(saved.count("Bike4") ? saved.at("Bike4") : "", "3");
    }
}

// A save in a folder that cannot be written: injected for anyone; also a read-only mount when
// root can mount one, and the folder's mode for a plain user (root ignores file modes).
TEST(SqliteStoreDiskTest, AReadOnlyFolderKeepsTheSaveAndItsValues) {
    const bool root = geteuid() == 0;
    struct FolderMode : TestDisk {
        const char* name() const override { return "a folder without write permission"; }
        fs::path root() const override { return dir.path(); }
        // Filling does nothing here because this test only ever switches the disk to read-only and
        // back.
        void Fill() override {}
        void Free() override {}
        void SetReadOnly(bool readOnly) override {
            // Read and execute let the folder be listed and entered, but no file can be created in
            // it. SQLite then cannot add its journal files, whatever the mode of game.db itself.
            fs::permissions(dir.path() / "data" / "save",
                            readOnly ? fs::perms::owner_read | fs::perms::owner_exec : fs::perms::owner_all);
        }
        TempDir dir;
    };
    auto disks = Disks();
    if (!root) disks.push_back(std::make_unique<FolderMode>());
    for (auto& disk : disks) {
        SCOPED_TRACE(disk->name());
        const fs::path dataDir = disk->root() / "data";
        {
            Opened first(dataDir);
            first.store->SetInt("Coins", 640);
        }
        const std::string bytes = ReadFile(dataDir / "save" / "game.db");
        disk->SetReadOnly(true);

        Opened readOnly(dataDir);
        EXPECT_EQ(readOnly.store->GetInt("Coins"), 640);
        EXPECT_EQ(readOnly.capture->Count(LogLevel::Error, "read-only"), 1);
        readOnly.store->SetInt("Coins", 745);
        EXPECT_FALSE(readOnly.store->Healthy());
        EXPECT_EQ(readOnly.store->GetInt("Coins"), 745);
        // The new value 745 lives in memory while the file must stay byte for byte as it was.
        EXPECT_EQ(ReadFile(dataDir / "save" / "game.db"), bytes);
        ExpectNothingMovedAside(dataDir);

        disk->SetReadOnly(false);
        // Changing another key is enough to save the held 745 as well, as the reopening below
        // confirms.
        readOnly.store->SetInt("SelectedStage", 2);
        EXPECT_TRUE(readOnly.store->Healthy());
        readOnly.store.reset();
        EXPECT_EQ(Opened(dataDir).store->GetInt("Coins"), 745);
    }
}

// A save whose journal holds committed writes cannot be read safely without its -shm: the
// values stay unknown, and nothing of the run may be written over the file.
TEST(SqliteStoreDiskTest, AnUnreadableSaveIsNeverWrittenOver) {
    for (auto& disk : Disks()) {
        SCOPED_TRACE(disk->name());
        const fs::path dataDir = disk->root() / "data";
        const fs::path db = dataDir / "save" / "game.db";
        // Keep this store open until the copy is made. Closing it would fold the -wal into the
        // database, and the copy would no longer look like the leftovers of a killed process.
        auto first = std::make_unique<Opened>(dataDir);
        first->store->SetInt("Coins", 9000);
        // A copy of the files as a killed process leaves them: the write is in the -wal only.
        const fs::path copyDir = disk->root() / "copy";
        fs::create_directories(copyDir / "save");
        // The -shm is left out, so SQLite has to build one to read the copied journal, which it
        // cannot do on the full disk.
        for (const char* suffix : {"", "-wal"})
            fs::copy_file(db.string() + suffix, (copyDir / "save" / "game.db").string() + suffix);
        // Closed before the disk fills, so the fault meets only the store opened on the copy.
        first.reset();
        disk->Fill();

        Opened full(copyDir);
        EXPECT_FALSE(full.store->Loaded());
        EXPECT_EQ(full.capture->Count(LogLevel::Error, "run only"), 1);
        full.store->SetInt("Coins", 1000);  // a fresh start's grant
        disk->Free();
        full.store->SetInt("Coins", 1105);
        // Room on the disk does not make this store healthy. It never learned the saved values, so
        // writing 1105 would destroy the 9000 in the journal, which a fresh opening can then read.
        EXPECT_FALSE(full.store->Healthy());
        full.store.reset();
        EXPECT_EQ(Opened(copyDir).store->GetInt("Coins"), 9000);
    }
}

// The first save is made while the disk fails: the run goes on in memory, and the save is made
// at the first write that works, whichever write of the creation failed.
TEST(SqliteStoreDiskTest, AFirstSaveCutShortByTheDiskIsMadeAtTheNextWrite) {
    test::FaultyVfs& vfs = test::FaultyVfs::Install();
    for (test::DiskFault fault : {test::DiskFault::Full, test::DiskFault::IoError}) {
        // Two faults at four positions give eight runs, each in a folder of its own, so the save
        // is created from nothing every time.
        for (int nth = 1; nth <= 4; ++nth) {
            SCOPED_TRACE(testing::Message() << "fault " << static_cast<int>(fault) << " at write " << nth);
            TempDir dir;
            vfs.Break(fault, test::DiskCall::Write, nth);
            Opened first(dir.path());
            // Tells whether creating the save reached the nth write. It only makes a failure
            // message clearer; the expectations are the same either way.
            const bool brokeDuringOpen = vfs.broken();
            first.store->SetInt("Coins", 1000);
            vfs.Heal();
            // The first write after healing has to finish creating the save and bring along Coins,
            // whichever of the two steps was cut short.
            first.store->SetInt("Bike0", 3);
            EXPECT_TRUE(first.store->Healthy()) << (brokeDuringOpen ? "broke while opening" : "opened first");
            first.store.reset();
            Opened again(dir.path());
            EXPECT_EQ(again.store->GetInt("Coins"), 1000);
            EXPECT_EQ(again.store->GetInt("Bike0"), 3);
            ExpectNothingMovedAside(dir.path());
        }
    }
}

// The error line says what the disk did, never what a rollback after it said.
TEST(SqliteStoreDiskTest, TheErrorLineNamesTheDisksFailure) {
    test::FaultyVfs& vfs = test::FaultyVfs::Install();
    struct Case {
        test::DiskFault fault;
        const char* named;
    };
    for (const Case& c : {Case{test::DiskFault::Full, "disk full"}, Case{test::DiskFault::IoError, "I/O error"},
                          Case{test::DiskFault::ReadOnly, "read-only"}}) {
        SCOPED_TRACE(c.named);
        TempDir dir;
        Opened run(dir.path());
        run.store->SetInt("Coins", 100);
        vfs.Break(c.fault);
        {
            // The step puts both writes into one transaction. After a full disk or an I/O error
            // SQLite may have rolled it back already, and a second rollback then complains that no
            // transaction is active.
            StoreStep step(*run.store);
            run.store->SetInt("Coins", 0);
            run.store->SetInt("Bike3", 3);
        }
        // Another write in the same outage, which must not produce a second error line.
        run.store->SetInt("CurrentBike", 3);
        vfs.Heal();
        // Healing the disk saves nothing by itself: the store stays unhealthy until something
        // makes it try again.
        EXPECT_FALSE(run.store->Healthy());
        EXPECT_EQ(run.capture->Count(LogLevel::Error, c.named), 1);
        // Counted without a level, so the rollback's complaint may not turn up as a lesser message
        // either.
        EXPECT_EQ(run.capture->Count("no transaction"), 0);
        EXPECT_EQ(run.capture->Count(LogLevel::Error, ""), 1);
    }
}

// --- Steps: all of a step's writes reach the disk, or none of them ----------------------------

TEST(SqliteStoreStepTest, AStepIsOneCommitAndAFailedOneKeepsAllItsKeysForTheNextWrite) {
    test::FaultyVfs& vfs = test::FaultyVfs::Install();
    TempDir dir;
    Opened run(dir.path());
    run.store->SetInt("Coins", 2000);
    {
        StoreStep purchase(*run.store);
        run.store->SetInt("Bike1", 3);
        EXPECT_TRUE(OnDisk(dir.path()).count("Bike1") == 0) << "nothing reaches the disk before the step ends";
        {
            StoreStep inner(*run.store);  // only the outermost step commits
            run.store->SetInt("Coins", 500);
        }
        // The inner step has ended by now, yet the disk still shows 2000, because the outer step
        // is open.
        EXPECT_EQ(OnDisk(dir.path()).at("Coins"), "2000");
        EXPECT_EQ(run.store->GetInt("Coins"), 500) << "reads see a step's writes at once";
        run.store->SetInt("CurrentBike", 1);
    }
    EXPECT_EQ(OnDisk(dir.path()), (std::map<std::string, std::string>{{"Bike1", "3"}, {"Coins", "500"}, {"CurrentBike", "1"}}));

    // The disk fails at each write of the commit in turn: never half of the step on disk,
    // and the whole of it once the disk works again.
    for (int nth = 1;; ++nth) {
        SCOPED_TRACE(testing::Message() << "full at write " << nth);
        vfs.Break(test::DiskFault::Full, test::DiskCall::Write, nth);
        {
            StoreStep purchase(*run.store);
            // Each round uses a new key and a new amount, for example Bike2 and 499 in round one
            // and Bike3 and 498 in round two. Old data on disk therefore cannot pass for this
            // round's write.
            run.store->SetInt("Bike" + std::to_string(nth + 1), 3);
            run.store->SetInt("Coins", 500 - nth);
        }
        // Says whether the commit got as far as the nth write. Read it before Heal, as the checks
        // below depend on it.
        const bool failed = vfs.broken();
        auto disk = OnDisk(dir.path());
        const bool bike = disk.count("Bike" + std::to_string(nth + 1)) == 1;
        const bool coins = disk.at("Coins") == std::to_string(500 - nth);
        EXPECT_EQ(bike, coins) << "half a step on disk";
        EXPECT_EQ(bike, !failed);
        EXPECT_EQ(run.store->Healthy(), !failed);
        vfs.Heal();
        // After a failed commit this has to save the whole step, so both keys are checked again.
        // After a successful one it must still report success.
        EXPECT_TRUE(run.store->Flush());
        disk = OnDisk(dir.path());
        EXPECT_EQ(disk.count("Bike" + std::to_string(nth + 1)), 1u);
        EXPECT_EQ(disk.at("Coins"), std::to_string(500 - nth));
        if (!failed) break;  // the commit needed fewer writes than nth
    }
}

// A scene change writes what a full disk held back, though nothing else is written.
TEST(SqliteStoreStepTest, ASceneChangeSavesWhatWasHeldBack) {
    test::FaultyVfs& vfs = test::FaultyVfs::Install();
    TempDir dir;
    Log log;
    GameOptions options;
    // The log is declared before the options and the game, so it outlives the store that was
    // opened with it.
    options.store = SqliteStore::Open(dir.path(), log);
    Game game(std::move(options));
    const int scene = game.RegisterScene("Empty", [](Game&) {});
    game.store().SetInt("Coins", 10);
    vfs.Break(test::DiskFault::Full);
    game.store().SetInt("Coins", 20);
    vfs.Heal();
    // The disk works again but nothing has tried to write since, so the file still holds 10. This
    // shows that the 20 below comes from the scene change.
    EXPECT_EQ(OnDisk(dir.path()).at("Coins"), "10");
    game.LoadSceneNow(scene);
    EXPECT_EQ(OnDisk(dir.path()).at("Coins"), "20");
}

// --- One game per save ------------------------------------------------------------------------

TEST(SqliteStoreLockTest, ASecondStoreOnTheSameSaveNeitherReadsNorWritesIt) {
    TempDir dir;
    Opened first(dir.path());
    first.store->SetInt("Coins", 10000);

    // Both stores live in one process, so the lock has to keep two openings apart even there.
    Opened second(dir.path());
    EXPECT_TRUE(second.store->InUse());
    EXPECT_FALSE(second.store->Loaded());
    EXPECT_EQ(second.capture->Count(LogLevel::Error, "in use by another game"), 1);
    // The locked-out store must not pick up the 10000. It starts without values and keeps its own
    // changes to itself, even when it closes.
    EXPECT_EQ(second.store->GetInt("Coins"), 0);
    second.store->SetInt("Coins", 1000);
    second.store.reset();
    // The first store goes on after the second one has closed, and the disk must show its 10000
    // and not the 1000.
    first.store->SetInt("Bike1", 3);
    EXPECT_EQ(OnDisk(dir.path()).at("Coins"), "10000");

    first.store.reset();
    Opened third(dir.path());
    EXPECT_FALSE(third.store->InUse());
    EXPECT_EQ(third.store->GetInt("Coins"), 10000);
}

TEST(SqliteStoreLockTest, TheLockHoldsAgainstAnotherProcessUntilTheGameEnds) {
    TempDir dir;
    // Two pipes set the order: over ready the child reports that it holds the save, and over done
    // the parent lets it end.
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log log;
        auto store = SqliteStore::Open(dir.path(), log);
        store->SetInt("Coins", 7);
        // Sends 1 if the child got the save and 0 if it found it in use, which the parent checks
        // before it tries to open the save itself.
        char byte = store->InUse() ? 0 : 1;
        // Waiting for the parent's byte keeps the child's store open, and with it the lock, while
        // the parent makes its attempt.
        if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) != 1) _exit(1);
        _exit(0);  // the lock goes with the process
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1);
    EXPECT_TRUE(Opened(dir.path()).store->InUse());
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    int status = 0;
    // Wait until the child is really gone. Opening earlier could still find the save locked.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    for (int fd : {ready[0], ready[1], done[0], done[1]}) close(fd);
    Opened after(dir.path());
    EXPECT_FALSE(after.store->InUse());
    EXPECT_EQ(after.store->GetInt("Coins"), 7);
}

// --- A save of a newer game ---------------------------------------------------------------------

TEST(SqliteStoreTest, ASaveOfANewerGameIsLeftUntouchedAndNothingIsWritten) {
    TempDir dir;
    MakeSave(dir.path());
    const fs::path db = dir.path() / "save" / "game.db";
    // Raises the version from 1 to 2 and leaves the rows as they are, so the number alone has to
    // stop the store from using the file.
    RunSql(db, "PRAGMA user_version = 2;");
    // Taken after the version change, which itself alters the file.
    const std::string bytes = ReadFile(db);

    Opened newer(dir.path());
    EXPECT_TRUE(newer.store->NeedsNewerGame());
    EXPECT_FALSE(newer.store->Loaded());
    EXPECT_EQ(newer.capture->Count(LogLevel::Error, "newer version"), 1);
    newer.store->SetInt("Coins", 1000);
    // Flush reports failure because the change may not go to disk, and the bytes are compared
    // after closing, so a late write would show too.
    EXPECT_FALSE(newer.store->Flush());
    newer.store.reset();
    EXPECT_EQ(ReadFile(db), bytes);
    ExpectNothingMovedAside(dir.path());
    EXPECT_FALSE(fs::exists(db.string() + "-wal"));
}

}  // namespace
}  // namespace ls
