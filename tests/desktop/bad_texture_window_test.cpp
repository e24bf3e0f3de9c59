// The real game in its window with a damaged surface texture: the ride stops at its first
// textured frame with the file named and status 1, as with any bad content.
#include <gtest/gtest.h>
#include <sys/wait.h>


#include "desktop/desktop_harness.h"
#include "desktop/game_process.h"
#include "support/damaged_textures.h"
#include "support/temp_dir.h"

namespace ls::test {
namespace {

TEST(BadTextureWindow, StopsTheRideWithTheFileNamed) {
    std::string displayError;
    if (!EnsureDisplay(displayError)) GTEST_SKIP() << displayError;
    TempDir dir;
    const auto textures = dir.path() / "textures";
    CopySurfaceTextures(textures);
    std::filesystem::resize_file(textures / "asphalt.ktx", 30000);
    const auto log = dir.path() / "log.txt";
    const pid_t child =
        StartGameProcess(log, {"--mode", "1", "--data-dir", (dir.path() / "data").string()},
                         {{"LANESPLIT_TEXTURES_DIR", textures.string()}});
    ASSERT_GE(child, 0);
    int status = 0;
    const bool exited = AwaitGameExit(child, status);
    const std::string text = ReadWholeFile(log);
    ASSERT_TRUE(exited) << "the game went on:\n" << text;
    ASSERT_TRUE(WIFEXITED(status)) << "the game did not end by itself:\n" << text;
    EXPECT_EQ(WEXITSTATUS(status), 1) << text;
    EXPECT_NE(
        text.find("lanesplit: bad content: textures/asphalt.ktx: cut short in level 0 (256 x 256)"),
        std::string::npos)
        << text;
}

}  // namespace
}  // namespace ls::test
