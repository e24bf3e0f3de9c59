// `--screenshot FILE --after S`: a PNG of the window after S seconds of game time.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "desktop/desktop_harness.h"
#include "platform/sdl/demo_scene.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>

namespace ls::test {
namespace {

// Runs the desktop game from parsed command-line options at two window sizes, then reads back the
// PNG it wrote and checks the picture's size and spread of colours. A second test gives the option
// parser bad values, then a mix of its own flags and one it does not know. Both rest on the
// parser's contract: it takes what it knows out of the argument vector, fills the options, and
// reports a bad value by returning false with an error text. The picture test is skipped where no
// display can be had.
struct ShotCase {
    int width, height;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ShotCase; failures then print 1280x720 instead of raw bytes.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ScreenshotTest : public ::testing::TestWithParam<ShotCase> {};

TEST_P(ScreenshotTest, DemoAfterSomeSecondsIsAFullPicture) {
    const ShotCase c = GetParam();
    std::string displayError;
    if (!EnsureDisplay(displayError)) GTEST_SKIP() << displayError;
    // The process id and the width keep parallel runs and the two sizes from overwriting each
    // other's file; two cases of equal width would share a name within one process.
    const auto path =
        std::filesystem::temp_directory_path() /
        ("lanesplit_shot_" + std::to_string(getpid()) + "_" + std::to_string(c.width) + ".png");
    std::vector<std::string> args{
        "--screenshot", path.string(),           "--after",  "1.5",
        "--width",      std::to_string(c.width), "--height", std::to_string(c.height)};
    desktop::DesktopOptions options = DesktopHarness::QuietOptions();
    std::string error;
    ASSERT_TRUE(desktop::TakeDesktopOptions(args, options, error)) << error;
    EXPECT_TRUE(args.empty());
    double seconds = -1;
    const int code = desktop::RunDesktop(options, {}, [&](Game& game) {
        game.LoadSceneNow(desktop::RegisterDemoScene(game, {.sound = false}));
        // The init-capture copies the old handler before the assignment replaces it, so render()
        // reaches the former handler and not this lambda again. After the run, seconds holds the
        // game time of the last rendered frame, or -1 if none was rendered.
        game.onRender = [&, render = game.onRender] {
            seconds = game.clock().time;
            render();
        };
    });
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(seconds, 1.5, 1e-6);
    int w = 0, h = 0, channels = 0;
    // Asking for 3 channels makes the buffer three bytes a pixel whatever the file holds, which
    // the indexing below relies on.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &channels, 3);
    // Removed before the assertion, so a picture that fails to decode leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    // A real picture: many colours, and no single colour covering most of it.
    std::map<int, int> counts;
    // Every seventh pixel is sampled, its colour packed into one int as the key. At 1280 x 720
    // that is 131,658 samples, and the last check wants no colour to reach 65,828 of them, about
    // half.
    for (int i = 0; i < w * h; i += 7)
        ++counts[pixels[i * 3] << 16 | pixels[i * 3 + 1] << 8 | pixels[i * 3 + 2]];
    int most = 0;
    for (const auto& [colour, n] : counts) most = std::max(most, n);
    stbi_image_free(pixels);
    EXPECT_GT(counts.size(), 500u);
    EXPECT_LT(most, w * h / 7 / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenshotTest,
                         ::testing::Values(ShotCase{1280, 720}, ShotCase{800, 600}),
                         [](const ::testing::TestParamInfo<ShotCase>& param) {
                             return std::to_string(param.param.width) + "x" +
                                    std::to_string(param.param.height);
                         });

TEST(DesktopOptionsTest, BadValuesAreRefused) {
    // The loop copies each list because the parser edits the vector it is given.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{{"--after"},
                                                                               {"--after", "soon"},
                                                                               {"--screenshot"},
                                                                               {"--width", "10"},
                                                                               {"--bench", "-1"}}) {
        desktop::DesktopOptions options;
        std::string error;
        EXPECT_FALSE(desktop::TakeDesktopOptions(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
    // The unknown pair must come through in its order, left for another reader of the arguments.
    std::vector<std::string> args{"--mode", "1", "--fullscreen", "--bench", "2"};
    desktop::DesktopOptions options;
    std::string error;
    ASSERT_TRUE(desktop::TakeDesktopOptions(args, options, error));
    EXPECT_TRUE(options.fullscreen);
    EXPECT_EQ(options.benchSeconds, 2);
    EXPECT_EQ(args, (std::vector<std::string>{"--mode", "1"}));
}

}  // namespace
}  // namespace ls::test
