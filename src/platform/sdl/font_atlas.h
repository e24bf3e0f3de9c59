#pragma once
// DejaVu Sans (regular and bold) as signed-distance glyphs in one 8-bit atlas, so text stays
// sharp at any size with one texture. The printable ASCII glyphs are baked when the game is
// built (a file beside the fonts); any other glyph is baked on first use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/math.h"
#include "core/ui.h"

namespace ls {
class Log;
}

namespace ls::desktop {

struct Glyph {
    Vec2 uvMin{0, 0}, uvMax{0, 0};
    // Quad corners relative to the pen on the baseline, in base pixels, y up.
    Vec2 min{0, 0}, max{0, 0};
    float advance = 0;
    bool visible = false;  // false for spaces
};

class FontAtlas {
  public:
    static constexpr int kSize = 1024;        // atlas side in texels
    static constexpr float kBasePixels = 42;  // glyph height the atlas is baked at
    static constexpr int kPadding = 5;        // distance-field reach in base pixels

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // The build's baked glyphs, in the folder of the fonts they were baked from.
    static constexpr const char* kBakedGlyphsFile = "glyphs.atlas";

    // Reads both faces; false (and a log line) when a file is missing or unreadable. The
    // printable ASCII glyphs come from `baked` when it was baked from these same two files (and
    // the atlas's sizes), else they are baked now.
    bool Load(const std::filesystem::path& regular, const std::filesystem::path& bold, Log& log,
              const std::filesystem::path& baked = {});
    bool loaded() const { return loaded_; }
    // Writes the glyphs baked so far, for Load to take back; false when it cannot.
    bool WriteBaked(const std::filesystem::path& file) const;

    // The glyph of a code point, baking it into the atlas on first use.
    const Glyph& Find(uint32_t codepoint, bool bold);
    // Kerning between two code points of a face, in base pixels.
    float Kerning(uint32_t left, uint32_t right, bool bold) const;
    float ascent(bool bold) const;   // base pixels above the baseline
    float descent(bool bold) const;  // base pixels below the baseline (positive)
    float lineGap(bool bold) const;

    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Rows changed since the last call (empty range when none): for texture uploads.
    bool TakeDirtyRows(int& firstRow, int& rowCount);

  private:
    struct Face;
    bool Bake(uint32_t codepoint, bool bold, Glyph& out);
    bool ReadBaked(const std::filesystem::path& file);

    std::unique_ptr<Face> faces_[2];
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyMin_ = kSize, dirtyMax_ = -1;
    bool loaded_ = false;
    bool fullLogged_ = false;
    Log* log_ = nullptr;
};

struct PlacedGlyph {
    Vec2 min, max;  // pixels relative to the block's top-left corner, y up (so y <= 0)
    Vec2 uvMin, uvMax;
    Color color;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size{0, 0};  // pixels
    int lineCount = 0;
};

// Lays out styled runs (sizes in reference units) at `pixelsPerUnit`, wrapping at spaces
// when a line grows past `maxWidth` pixels (0: no wrapping), aligning each line in it.
void LayoutText(FontAtlas& font, const std::vector<TextSpan>& spans, float pixelsPerUnit,
                float maxWidth, TextAlign align, TextLayout& out);

// The folder holding DejaVuSans.ttf and DejaVuSans-Bold.ttf: `assetDir`/fonts, next to the
// program, the build's assets, then the system's; empty when there is none.
std::filesystem::path FindFontDirectory(const std::filesystem::path& assetDir = {});

// Next code point of UTF-8 text; malformed bytes come out as U+FFFD.
uint32_t NextCodepoint(const std::string& text, size_t& i);

}  // namespace ls::desktop
