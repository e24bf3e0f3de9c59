/*
 * Runs the store command inside the test process on temporary data folders and checks its exit
 * code, its two output streams and what the save holds afterwards. Values often go in through the
 * command and come out through SqliteStore, or the other way round, so both must agree on keys,
 * types and flags. Further tests put the save in trouble: damaged, blocked by a file or folder, on
 * a full disk, or held by a game. An open store makes the command refuse, so tests close theirs
 * first unless the refusal is the point. The last test checks how the default data folder follows
 * the environment.
 */
#include "app/store_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_dir.h"
#include "core/keys.h"
#include "core/log.h"
#include "core/sqlite_store.h"
#include "support/test_disk.h"
#include "support/temp_dir.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// One call's outcome. The tests expect 0 for success, 1 when the save cannot give or keep the
// value, and 2 when the call is malformed or the save is in use.
struct Result {
    int code;
    std::string out;
    std::string err;
};

class StoreCommandTest : public ::testing::Test {
  protected:
    // The arguments begin with the word "store" itself, and the data folder is handed over
    // separately.
    Result Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = RunStoreCommand(args, dir_.path(), out, err);
        return {code, out.str(), err.str()};
    }
    // The caller owns the store and with it the hold on the save: let it go before the next Run on
    // this folder, or the command answers that the save is in use.
    std::unique_ptr<SqliteStore> OpenStore() { return SqliteStore::Open(dir_.path(), log_); }

    TempDir dir_;
    Log log_;
};

TEST_F(StoreCommandTest, SetValuesAreWhatGetPrintsAndTheGameReads) {
    struct Case {
        std::string key, type, value, printed;
    };
    // All rows share one save and run in order, so a later row replaces an earlier one with the
    // same key. They cover both ends of the int range, and floats that must print briefly: 3.7 has
    // no exact float, yet comes back as 3.7, and 1e3 as 1000.
    const std::vector<Case> cases = {
        {"Coins", "int", "250", "250"},
        {"Coins", "int", "-2147483648", "-2147483648"},
        {"UnlockedStage", "int", "2147483647", "2147483647"},
        {"MusicVolume", "float", "0.75", "0.75"},
        {"SteerSpeed", "float", "3.7", "3.7"},
        {"NativeWidth", "float", "1e3", "1000"},
        {"LastChestOpen", "string", "638400000000000000", "638400000000000000"},
        {"LastChestOpen", "string", "", ""},
        {"Note", "string", "two words", "two words"},
        {"Note", "int", "5", "5"},  // a key the game does not know may change type
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " " + c.type + " " + c.value);
        const Result set = Run({"store", "set", c.key, c.type, c.value});
        ASSERT_EQ(set.code, 0) << set.err;
        EXPECT_EQ(set.out, "");
        const Result get = Run({"store", "get", c.key});
        EXPECT_EQ(get.code, 0) << get.err;
        EXPECT_EQ(get.out, c.printed + "\n");
    }
    // Opened only after the loop, because the command would be refused while it is open. It sees
    // the last value of each key, so Coins is -2147483648 and not 250.
    auto store = OpenStore();
    EXPECT_EQ(store->GetInt("Coins"), -2147483648);
    EXPECT_EQ(store->GetFloat("MusicVolume"), 0.75f);
    EXPECT_EQ(store->GetFloat("NativeWidth"), 1000.0f);
    EXPECT_EQ(store->GetInt("Note"), 5);
}

TEST_F(StoreCommandTest, ListPrintsOneSortedLinePerKey) {
    {
        // The inner block ends the store's life before the list command needs the save.
        auto store = OpenStore();
        store->SetInt("Coins", 1050);
        store->SetFloat("MusicVolume", 100.0f);
        store->SetString("LastChestOpen", "638400000000000000");
        // Tabs separate the fields and newlines the records, so the list must escape both, and the
        // backslash too, to keep this value on one line.
        store->SetString("Note", "tab\there\nnext\\line");
        // Written last but listed first, which shows that the order is by key and not by time of
        // writing. A set bike flag is stored as the int 3.
        keys::SetFlag(*store, keys::BikeKey(0));
    }
    const Result list = Run({"store", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out,
              "Bike0\tint\t3\n"
              "Coins\tint\t1050\n"
              "LastChestOpen\tstring\t638400000000000000\n"
              "MusicVolume\tfloat\t100\n"
              "Note\tstring\ttab\\there\\nnext\\\\line\n");
}

// Flags do not share one stored number: a bike counts as set at 3 and the consent at 1. Bike keys
// count from 0, so BikeKey(2) is "Bike2".
TEST_F(StoreCommandTest, AFlagSetByTheCommandReadsAsSet) {
    ASSERT_EQ(Run({"store", "set", "Bike2", "int", "3"}).code, 0);
    ASSERT_EQ(Run({"store", "set", "GDRP", "int", "1"}).code, 0);
    auto store = OpenStore();
    EXPECT_TRUE(keys::ReadFlag(*store, keys::BikeKey(2)));
    EXPECT_TRUE(keys::ReadFlag(*store, keys::kGdrp));
}

TEST_F(StoreCommandTest, BadInvocationsFailWithAReasonAndChangeNothing) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string reason;
    };
    // The range rows sit one step outside the int limits, and 1e39 lies above the largest float,
    // about 3.4e38, though a double could hold it. The "stored as" rows fail on an empty save, so
    // the type of a known key does not depend on a value being there. The last row is a proper
    // call whose key is absent, hence 1 and not 2.
    const std::vector<Case> cases = {
        {{"store"}, 2, "missing subcommand"},
        {{"store", "drop"}, 2, "unknown subcommand"},
        {{"store", "list", "extra"}, 2, "wrong number of arguments"},
        {{"store", "get"}, 2, "wrong number of arguments"},
        {{"store", "set", "Coins", "int"}, 2, "wrong number of arguments"},
        {{"store", "set", "Coins", "long", "5"}, 2, "unknown type"},
        {{"store", "set", "", "int", "5"}, 2, "empty key"},
        {{"store", "set", "Coins", "int", "12x"}, 2, "not an int"},
        {{"store", "set", "Coins", "int", ""}, 2, "not an int"},
        {{"store", "set", "Coins", "int", " 12"}, 2, "not an int"},
        {{"store", "set", "Coins", "int", "1.5"}, 2, "not an int"},
        {{"store", "set", "Coins", "int", "2147483648"}, 2, "out of range"},
        {{"store", "set", "Coins", "int", "-2147483649"}, 2, "out of range"},
        {{"store", "set", "MusicVolume", "float", "0.5f"}, 2, "not a finite float"},
        {{"store", "set", "MusicVolume", "float", "nan"}, 2, "not a finite float"},
        {{"store", "set", "MusicVolume", "float", "inf"}, 2, "not a finite float"},
        {{"store", "set", "MusicVolume", "float", "1e39"}, 2, "out of range"},
        {{"store", "set", "Coins", "float", "5"}, 2, "stored as int"},
        {{"store", "set", "MusicVolume", "int", "1"}, 2, "stored as float"},
        {{"store", "set", "LastChestOpen", "int", "1"}, 2, "stored as string"},
        {{"store", "get", "Coins"}, 1, "no key \"Coins\""},
    };
    for (const auto& c : cases) {
        // Brackets keep the argument borders visible in a failure, such as [store][get] or [ 12]
        // with its leading space.
        std::string joined;
        for (const auto& a : c.args) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        const Result result = Run(c.args);
        EXPECT_EQ(result.code, c.code);
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // One look after all the rows is enough: had any of the refused sets written its key, it would
    // be listed here.
    EXPECT_EQ(Run({"store", "list"}).out, "");
}

TEST_F(StoreCommandTest, ADamagedSaveIsReportedAndSetAside) {
    fs::create_directories(dir_.path() / "save");
    // 4096 bytes of '#' lack the header that a SQLite file starts with, so the file cannot be
    // opened as a database.
    std::ofstream(dir_.path() / "save" / "game.db") << std::string(4096, '#');
    // The set still succeeds, on a new save, and the damage is told on the error stream only. The
    // get that follows finds a sound save and must have nothing to report.
    const Result set = Run({"store", "set", "Coins", "int", "5"});
    EXPECT_EQ(set.code, 0);
    EXPECT_NE(set.err.find("error: "), std::string::npos);
    EXPECT_NE(set.err.find("game.db"), std::string::npos);
    const Result get = Run({"store", "get", "Coins"});
    EXPECT_EQ(get.out, "5\n");
    EXPECT_EQ(get.err, "");
}

TEST_F(StoreCommandTest, AnUnwritableSaveFailsTheSet) {
    // With a plain file under the name "save", no folder can be made there, so the value has
    // nowhere to go and the set must not claim success.
    std::ofstream(dir_.path() / "save") << "a file where the save folder should be";
    const Result set = Run({"store", "set", "Coins", "int", "5"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("not saved"), std::string::npos) << set.err;
}

// A save folder whose journal cannot be opened (a folder stands in its place): the messages say
// whether there was a save to keep, never that a file is kept when there was none.
TEST_F(StoreCommandTest, WhenTheSaveCannotBeOpenedTheMessagesSayWhetherThereWasOne) {
    // Each case lists texts that must appear and texts that must not, since a message that fits
    // the other situation would mislead.
    struct Case {
        const char* name;
        bool saveBefore;
        const char* journalFolder;
        std::vector<const char*> said, notSaid;
    };
    // SQLite in write-ahead mode keeps a -wal and a -shm file beside the database. A folder under
    // either name cannot be opened as a file, so opening the save fails although the disk is fine.
    const std::vector<Case> cases = {
        {"no save, no room for its journal", false, "game.db-wal",
         {"there was no save yet", "lanesplit store: there is no save at"}, {"the file is kept", "cannot read"}},
        {"no save, no room for its index", false, "game.db-shm",
         {"there was no save yet", "lanesplit store: there is no save at"}, {"the file is kept", "cannot read"}},
        {"a save, no room for its journal", true, "game.db-wal",
         {"the file is kept", "lanesplit store: cannot read the save at"}, {"no save"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder of its own for each case, since the obstacle and the save of one would spoil
        // the next.
        TempDir dir;
        // The unnamed store closes at the end of the statement. SQLite then normally removes the
        // -wal file, which frees that name for the folder made next.
        if (c.saveBefore) SqliteStore::Open(dir.path(), log_)->SetInt("Coins", 5);
        fs::create_directories(dir.path() / "save" / c.journalFolder);
        std::ostringstream out, err;
        EXPECT_EQ(RunStoreCommand({"store", "list"}, dir.path(), out, err), 1);
        for (const char* text : c.said) EXPECT_NE(err.str().find(text), std::string::npos) << err.str();
        for (const char* text : c.notSaid) EXPECT_EQ(err.str().find(text), std::string::npos) << err.str();
    }
}

// On a full disk the save is kept: a save that can be read lists and gets as ever, one that
// cannot (its journal holds writes not yet in the file) says so instead of listing nothing.
TEST(StoreCommandDiskTest, AFullDiskKeepsTheSaveAndASaveThatCannotBeReadSaysSo) {
  for (auto& disk : test::Disks()) {
    SCOPED_TRACE(disk->name());
    // Two saves with different fates: "settled" has its value in game.db itself, "journal" has it
    // only in the -wal file.
    const fs::path settled = disk->root() / "settled", journal = disk->root() / "journal";
    Log log;
    // Closed at once, which moves the write from the journal into game.db.
    SqliteStore::Open(settled, log)->SetInt("Coins", 5000);
    {
        auto open = SqliteStore::Open(disk->root() / "live", log);
        // This store must stay open during the copying below: closing it would move the 7000 into
        // game.db and the copy would no longer need its journal.
        open->SetInt("Coins", 7000);
        // The files as a killed process leaves them: the write is in the -wal only.
        fs::create_directories(journal / "save");
        // The -shm index is not copied. SQLite has to build it anew to read the -wal, and that
        // takes room on the disk.
        for (const char* suffix : {"", "-wal"}) {
            const std::string name = std::string("game.db") + suffix;
            fs::copy_file(disk->root() / "live" / "save" / name, journal / "save" / name);
        }
    }
    // Filled only now, as preparing the two saves needs space.
    disk->Fill();
    auto run = [](const fs::path& dataDir, std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = RunStoreCommand(args, dataDir, out, err);
        return Result{code, out.str(), err.str()};
    };

    // Reading succeeds with code 0 and the plain value, while the error stream still tells of the
    // trouble with the disk.
    const Result get = run(settled, {"store", "get", "Coins"});
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "5000\n");
    EXPECT_NE(get.err.find("error: "), std::string::npos);
    // Both ways of reading are tried, because an unreadable save must neither list as empty nor be
    // reported as lacking the key.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"store", "list"}, std::vector<std::string>{"store", "get", "Coins"}}) {
        const Result unread = run(journal, args);
        EXPECT_EQ(unread.code, 1) << args[1];
        EXPECT_EQ(unread.out, "") << args[1];
        EXPECT_NE(unread.err.find("cannot read the save"), std::string::npos) << unread.err;
    }
    const Result set = run(settled, {"store", "set", "Coins", "int", "6000"});
    EXPECT_EQ(set.code, 1);

    disk->Free();
    // A full disk must not be mistaken for damage, so no file in either save folder may have been
    // renamed as corrupt.
    for (const fs::path& dataDir : {settled, journal}) {
        for (const auto& entry : fs::directory_iterator(dataDir / "save"))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
    // Still 5000 and not 6000: the failed set left no trace. With room again, the other save gives
    // back the 7000 from its journal.
    EXPECT_EQ(run(settled, {"store", "get", "Coins"}).out, "5000\n");
    EXPECT_EQ(run(journal, {"store", "list"}).out, "Coins\tint\t7000\n");
  }
}

// A running game owns its save: the command would change values behind the game's back.
TEST(StoreCommandLockTest, ASaveInUseByAGameIsRefusedPlainly) {
    test::TempDir dir;
    Log log;
    // Plays the part of the running game, and holds the save until the reset below.
    auto game = SqliteStore::Open(dir.path(), log);
    game->SetInt("Coins", 300);
    // A set and a list, so reading is refused as well as writing.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"store", "set", "Coins", "int", "99999"}, std::vector<std::string>{"store", "list"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunStoreCommand(args, dir.path(), out, err), 2) << args[1];
        EXPECT_NE(err.str().find("in use by a running game"), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
    // Destroying the store gives up the save. The get then works and finds 300, so the refused set
    // did not slip in its 99999.
    game.reset();
    std::ostringstream out, err;
    EXPECT_EQ(RunStoreCommand({"store", "get", "Coins"}, dir.path(), out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "300\n");
}

// Restores an environment variable when the test ends.
class EnvOverride {
  public:
    // No value means the variable is removed for the time being. The old value is copied into a
    // string because the pointer from getenv may not survive the setenv that follows.
    EnvOverride(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvOverride() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    // Empty when the variable was not set at all, so that the destructor removes it again instead
    // of leaving it set to nothing.
    std::optional<std::string> old_;
};

TEST(DataDirTest, FollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"/srv/data", "/srv/data/lanesplit"},
        {std::nullopt, "/home/rider/.local/share/lanesplit"},
        {"", "/home/rider/.local/share/lanesplit"},
        {"relative/data", "/home/rider/.local/share/lanesplit"},  // XDG says ignore it
    };
    // Pinned for the whole test, so the expected paths do not depend on who runs it. The override
    // inside the loop ends with each pass, before the next case sets its own.
    EnvOverride home("HOME", "/home/rider");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)"));
        EnvOverride xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(DefaultDataDir(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace ls
