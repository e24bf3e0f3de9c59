// The glyph atlas: the printable glyphs baked by the build are exactly those baking makes now,
// and a file that is not theirs (damaged, foreign, of other fonts) is passed over for baking.
#include "platform/sdl/font_atlas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "core/log.h"
#include "support/temp_dir.h"

namespace ls::test {
namespace {

using desktop::FontAtlas;
using desktop::Glyph;
namespace fs = std::filesystem;

// Compares glyph atlases loaded in different ways, by glyph metrics and by pixels. SetUp bakes a
// reference atlas straight from the two font files, and both tests measure against it. The first
// loads the build's baked file, then asks for further glyphs. The second writes a file of its own,
// loads it intact, then spoils a fresh copy for each case and expects Load to succeed with newly
// baked glyphs.
class FontAtlasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fonts_ = desktop::FindFontDirectory();
        if (fonts_.empty()) GTEST_SKIP() << "no DejaVu fonts";
        ASSERT_TRUE(baked_.Load(Regular(), Bold(), log_));
    }
    fs::path Regular() const { return fonts_ / "DejaVuSans.ttf"; }
    fs::path Bold() const { return fonts_ / "DejaVuSans-Bold.ttf"; }

    // The same glyphs in the same places, and the same pixels.
    static void ExpectSameAtlas(FontAtlas& a, FontAtlas& b) {
        // Find can add a glyph the atlas lacks, which changes its pixels, so the pixels are
        // compared only after both atlases have had the same requests in the same order.
        for (uint32_t cp = 32; cp < 127; ++cp)
            for (bool bold : {false, true}) {
                const Glyph& x = a.Find(cp, bold);
                const Glyph& y = b.Find(cp, bold);
                EXPECT_EQ(x.uvMin, y.uvMin) << cp << (bold ? " bold" : "");
                EXPECT_EQ(x.uvMax, y.uvMax) << cp;
                EXPECT_EQ(x.min, y.min) << cp;
                EXPECT_EQ(x.max, y.max) << cp;
                EXPECT_EQ(x.advance, y.advance) << cp;
                EXPECT_EQ(x.visible, y.visible) << cp;
            }
        EXPECT_TRUE(a.pixels() == b.pixels());
    }

    Log log_;
    fs::path fonts_;
    FontAtlas baked_;  // baked now
};

TEST_F(FontAtlasTest, TheBuildsBakedGlyphsAreWhatBakingMakesNow) {
    const fs::path file = fonts_ / FontAtlas::kBakedGlyphsFile;
    ASSERT_TRUE(fs::exists(file)) << file;
    FontAtlas read;
    ASSERT_TRUE(read.Load(Regular(), Bold(), log_, file));
    ExpectSameAtlas(read, baked_);
    // Glyphs baked later go where they would have gone.
    for (uint32_t cp : {0xE9u, 0x20ACu, 0x416u}) {
        // Both atlases get the same six requests in the same order (three code points, regular
        // then bold), so a glyph that lands elsewhere points to the loaded file and not to the
        // order of asking.
        EXPECT_EQ(read.Find(cp, false).uvMin, baked_.Find(cp, false).uvMin) << cp;
        EXPECT_EQ(read.Find(cp, true).uvMax, baked_.Find(cp, true).uvMax) << cp;
    }
    EXPECT_TRUE(read.pixels() == baked_.pixels());
}

TEST_F(FontAtlasTest, LoadTakesTheGlyphsOfTheFileAndPassesOverOneThatIsNotTheirs) {
    TempDir dir;
    // A file that holds one glyph more than Load bakes shows that it was read.
    FontAtlas more;
    ASSERT_TRUE(more.Load(Regular(), Bold(), log_));
    more.Find(0xE9, true);
    const fs::path good = dir.path() / "good.atlas";
    ASSERT_TRUE(more.WriteBaked(good));
    FontAtlas read;
    ASSERT_TRUE(read.Load(Regular(), Bold(), log_, good));
    EXPECT_TRUE(read.pixels() == more.pixels());
    EXPECT_FALSE(read.pixels() == baked_.pixels());

    const auto bytes = fs::file_size(good);
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        // When true, Load gets the bold font as regular and the reverse: the file stays whole but
        // belongs to the other order.
        bool swapFonts = false;
    };
    const Case cases[] = {
        {"missing", [](const fs::path& f) { fs::remove(f); }},
        {"cut short", [&](const fs::path& f) { fs::resize_file(f, bytes - 100); }},
        {"trailing bytes",
         [](const fs::path& f) { std::ofstream(f, std::ios::app | std::ios::binary) << "x"; }},
        {"not an atlas",
         [](const fs::path& f) {
             std::ofstream(f, std::ios::trunc | std::ios::binary) << "LSBANK02 and more";
         }},
        {"of other fonts", [](const fs::path&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.path() / "spoilt.atlas";
        // Each case starts from the whole file. The copy spoilt in the round before is still there
        // unless that case removed it, hence the overwrite.
        fs::copy_file(good, file, fs::copy_options::overwrite_existing);
        c.spoil(file);
        FontAtlas atlas;
        const bool loaded = c.swapFonts ? atlas.Load(Bold(), Regular(), log_, file)
                                        : atlas.Load(Regular(), Bold(), log_, file);
        ASSERT_TRUE(loaded);
        if (c.swapFonts) {
            FontAtlas swapped;
            ASSERT_TRUE(swapped.Load(Bold(), Regular(), log_));
            ExpectSameAtlas(atlas, swapped);
        } else {
            // The good file holds a bold 0xE9 that baked_ lacks, so equal pixels also show that
            // the spoilt file's glyphs were not taken.
            ExpectSameAtlas(atlas, baked_);
        }
    }
}

}  // namespace
}  // namespace ls::test
