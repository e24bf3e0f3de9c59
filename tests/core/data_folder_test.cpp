/*
 * Checks a folder of flat, named files against a real temporary directory: bytes go in and come
 * back whole, times can be set, and listing shows plain files only. Failure is reported through
 * false, an empty optional or an empty list, so the tests compare return values and then look at
 * the disk itself. The last test tries names that point elsewhere on every call that takes one,
 * with a file planted outside the folder to show whether any got through.
 */
#include "core/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include "support/temp_dir.h"

namespace ls {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using test::TempDir;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The order of the members matters: folder_ is built from dir_'s path, so dir_ must be declared
// first. The folder sits one level down in "data", which leaves room beside it for a file that is
// outside the folder but still cleaned up with the rest.
class DataFolderTest : public ::testing::Test {
  protected:
    TempDir dir_;
    DataFolder folder_{dir_.path() / "data"};
};

TEST_F(DataFolderTest, WrittenBytesReadBackAndReplaceOlderOnes) {
    std::vector<uint8_t> everyByte;
    // As 7 is odd, its multiples pass through all 256 byte values before repeating: 36 gives 252,
    // then 37 gives 259, which wraps to 3.
    for (int i = 0; i < 1 << 20; ++i) everyByte.push_back(static_cast<uint8_t>(i * 7));
    // The long content comes first, so any of it left behind by a shorter write would show. The
    // empty one must read back as an empty vector, not as a missing file, and the last needs its
    // explicit length of 3 to get past the zero byte.
    const std::vector<std::vector<uint8_t>> contents = {
        everyByte, Bytes("short"), {}, Bytes(std::string_view("a\0b", 3))};
    for (const auto& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(folder_.WriteAllBytes("banner_1712.png", bytes));
        EXPECT_TRUE(folder_.Exists("banner_1712.png"));
        EXPECT_EQ(folder_.ReadAllBytes("banner_1712.png"), bytes);
    }
    // The temporary files are gone once each write is done.
    EXPECT_EQ(folder_.ListFiles(), std::vector<std::string>{"banner_1712.png"});
}

TEST_F(DataFolderTest, MissingFilesAndFoldersAreNotFiles) {
    EXPECT_FALSE(folder_.Exists("nothing.png"));
    EXPECT_EQ(folder_.ReadAllBytes("nothing.png"), std::nullopt);
    EXPECT_EQ(folder_.LastWriteTime("nothing.png"), std::nullopt);
    EXPECT_FALSE(folder_.SetLastWriteTime("nothing.png", std::chrono::system_clock::now()));
    EXPECT_FALSE(folder_.Delete("nothing.png"));
    EXPECT_TRUE(folder_.ListFiles().empty());

    // A directory with the requested name must be treated as no file, and neither deleting nor
    // writing may replace it.
    fs::create_directories(folder_.Root() / "save");
    EXPECT_FALSE(folder_.Exists("save"));
    EXPECT_EQ(folder_.ReadAllBytes("save"), std::nullopt);
    EXPECT_FALSE(folder_.Delete("save"));
    EXPECT_FALSE(folder_.WriteAllBytes("save", Bytes("x")));
    EXPECT_TRUE(fs::is_directory(folder_.Root() / "save"));
}

TEST_F(DataFolderTest, DeleteRemovesTheFile) {
    ASSERT_TRUE(folder_.WriteAllBytes("old.png", Bytes("x")));
    EXPECT_TRUE(folder_.Delete("old.png"));
    EXPECT_FALSE(folder_.Exists("old.png"));
    EXPECT_FALSE(fs::exists(folder_.Root() / "old.png"));
}

TEST_F(DataFolderTest, LastWriteTimeCanBeSetAndRead) {
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(folder_.WriteAllBytes("a.png", Bytes("x")));
    const auto written = folder_.LastWriteTime("a.png");
    ASSERT_TRUE(written.has_value());
    // Five seconds of slack on both sides allow for file times coarser than the system clock.
    EXPECT_GE(*written, before - 5s);
    EXPECT_LE(*written, std::chrono::system_clock::now() + 5s);

    // Cut to whole seconds, so the exact comparison below does not depend on how finely the file
    // system keeps times.
    const auto monthAgo =
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) - 31 * 24h;
    ASSERT_TRUE(folder_.SetLastWriteTime("a.png", monthAgo));
    EXPECT_EQ(folder_.LastWriteTime("a.png"), monthAgo);
}

TEST_F(DataFolderTest, ListFilesNamesOnlyTheFilesDirectlyInside) {
    ASSERT_TRUE(folder_.WriteAllBytes("b.png", Bytes("b")));
    ASSERT_TRUE(folder_.WriteAllBytes("a.png", Bytes("a")));
    ASSERT_TRUE(folder_.WriteAllBytes(".hidden", Bytes("h")));
    fs::create_directories(folder_.Root() / "save");
    std::ofstream(folder_.Root() / "save" / "game.db") << "not listed";
    // The files were written in another order, so this also checks the sorting; a dot sorts before
    // letters.
    EXPECT_EQ(folder_.ListFiles(), (std::vector<std::string>{".hidden", "a.png", "b.png"}));
}

TEST_F(DataFolderTest, NamesThatCouldLeaveTheFolderAreRefused) {
    struct Case {
        std::string name;
        bool safe;
    };
    // Two dots in a row are refused even inside a name, as in "x..y", while single dots pass. An
    // absolute name matters because joining it to a path with std::filesystem drops the folder in
    // front. The last name is given its length of 11, since without it the string would end at the
    // zero byte and be plain "victim".
    const std::vector<Case> cases = {
        {"image_1700000000.png", true},
        {".hidden", true},
        {"a.b.c", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../victim", false},
        {"save/game.db", false},
        {"/etc/passwd", false},
        {dir_.path().string() + "/victim", false},
        {"..\\victim", false},
        {"a\\b", false},
        {"x..y", false},
        {std::string("victim\0.png", 11), false},
    };
    // A file just outside the folder that a bad name might reach.
    std::ofstream(dir_.path() / "victim") << "keep me";
    ASSERT_TRUE(folder_.WriteAllBytes("inside.png", Bytes("i")));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFolder::IsSafeName(c.name), c.safe);
        if (c.safe) continue;
        EXPECT_FALSE(folder_.Exists(c.name));
        EXPECT_EQ(folder_.ReadAllBytes(c.name), std::nullopt);
        EXPECT_FALSE(folder_.WriteAllBytes(c.name, Bytes("overwritten")));
        EXPECT_EQ(folder_.LastWriteTime(c.name), std::nullopt);
        EXPECT_FALSE(folder_.SetLastWriteTime(c.name, std::chrono::system_clock::now()));
        EXPECT_FALSE(folder_.Delete(c.name));
    }
    std::string victim;
    std::getline(std::ifstream(dir_.path() / "victim"), victim);
    EXPECT_EQ(victim, "keep me");
    // A refused write must leave nothing inside the folder either, not even under a changed name.
    EXPECT_EQ(folder_.ListFiles(), std::vector<std::string>{"inside.png"});
    EXPECT_EQ(folder_.ReadAllBytes("inside.png"), Bytes("i"));
}

}  // namespace
}  // namespace ls
