/*
 * Bakes glyphs of two font faces into one 8-bit distance-field atlas and lays out styled text as
 * quads that point into it. Load reads the faces and fills the glyph table, from a baked file
 * through ReadBaked when that matches, otherwise through Find and Bake. Bake packs glyphs left to
 * right on shelves and widens the range of dirty rows, which TakeDirtyRows hands over and resets.
 * LayoutText decodes UTF-8 with NextCodepoint, measures and breaks lines, then places them, and
 * its calls to Find may themselves add to the atlas.
 */
#include "platform/sdl/font_atlas.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace ls::desktop {

// The font info keeps pointers into `data`, so these bytes must stay in place and unchanged as
// long as the face is used. Moving the unique_ptr that owns the face does not move them.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    uint64_t hash = 0;  // of `data`: which font file baked glyphs belong to
    stbtt_fontinfo info{};
    float scale = 1;
    float ascent = 0, descent = 0, lineGap = 0;
};

namespace {

// "LSGLYPH" and a format number; the atlas's sizes and the two fonts' hashes; the shelf where
// baking goes on; the glyph table by key; then the atlas's rows down to the shelf's bottom.
// In this machine's byte order: the file is made where it is used.
constexpr char kBakedMagic[8] = {'L', 'S', 'G', 'L', 'Y', 'P', 'H', '1'};
// Checked before the table is allocated, so a damaged count cannot ask for a huge buffer: 65536
// entries of 48 bytes are 3 MB at most.
constexpr uint32_t kMaxBakedGlyphs = 1 << 16;

// 64-bit FNV-1a over 8-byte words: a font file in well under a millisecond.
uint64_t HashBytes(const std::vector<unsigned char>& data) {
    // Takes whole words first, then the leftover bytes singly, then the length: 20 bytes go in as
    // two words, four bytes and the number 20. The memcpy allows reading a word at an address that
    // is not aligned for it.
    uint64_t h = 14695981039346656037ull;
    size_t i = 0;
    for (; i + 8 <= data.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, data.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < data.size(); ++i) h = (h ^ data[i]) * 1099511628211ull;
    return (h ^ data.size()) * 1099511628211ull;
}

// Written and read as raw memory, so a change to the fields or their order changes the file format
// and needs a new number in the magic. Alignment of the hashes leaves unnamed bytes after
// basePixels.
struct BakedHeader {
    char magic[8];
    int32_t size, padding;
    float basePixels;
    uint64_t hashes[2];
    int32_t shelfX, shelfY, shelfHeight;
    uint32_t glyphCount, rows;
};

// Also raw file content. The fields fill 48 bytes with no gaps, 8 + 32 + 4 + 4, which is why
// `visible` is a 32-bit number and why the sorted table gives repeatable bytes.
struct BakedGlyph {
    uint64_t key;
    float uv[4], box[4], advance;
    uint32_t visible;
};

template <class T>
bool ReadValue(std::ifstream& in, T& value) {
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

}  // namespace

FontAtlas::FontAtlas() : pixels_(size_t(kSize) * kSize, 0) {}
FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::filesystem::path& regular, const std::filesystem::path& bold,
                     Log& log, const std::filesystem::path& baked) {
    log_ = &log;
    // The order matters: faces_ is indexed by the `bold` flag, so regular must be 0 and bold 1.
    const std::filesystem::path paths[2] = {regular, bold};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        std::ifstream in(paths[i], std::ios::binary);
        face->data.assign(std::istreambuf_iterator<char>(in), {});
        if (face->data.empty() ||
            !stbtt_InitFont(&face->info, face->data.data(),
                            stbtt_GetFontOffsetForIndex(face->data.data(), 0))) {
            log.Error("text: cannot read the font " + paths[i].string());
            return false;
        }
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
        // This scale makes ascent plus descent span kBasePixels. The font's own descent is
        // negative below the baseline, hence the sign change two lines on.
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kBasePixels);
        face->ascent = ascent * face->scale;
        face->descent = -descent * face->scale;
        face->lineGap = gap * face->scale;
        face->hash = HashBytes(face->data);
        faces_[i] = std::move(face);
    }
    // Must be set before the glyphs are baked below, because Find calls Bake only once the faces
    // are loaded. ReadBaked needs the faces too, to compare their hashes.
    loaded_ = true;
    glyphs_.reserve(512);
    if (!baked.empty() && ReadBaked(baked)) return true;
    // The printable ASCII glyphs at once, so a read-out showing a new digit mid-ride bakes none.
    for (uint32_t cp = 32; cp < 127; ++cp) {
        Find(cp, false);
        Find(cp, true);
    }
    return true;
}

bool FontAtlas::WriteBaked(const std::filesystem::path& file) const {
    if (!loaded_) return false;
    // The bottom of the current shelf is the end of the used rows, so the blank remainder of the
    // atlas is left out of the file.
    const int rows = std::min(kSize, shelfY_ + shelfHeight_);
    BakedHeader header;
    std::memset(&header, 0, sizeof header);  // its padding too: the same glyphs, the same bytes
    std::memcpy(header.magic, kBakedMagic, sizeof kBakedMagic);
    header.size = kSize;
    header.padding = kPadding;
    header.basePixels = kBasePixels;
    header.hashes[0] = faces_[0]->hash;
    header.hashes[1] = faces_[1]->hash;
    header.shelfX = shelfX_;
    header.shelfY = shelfY_;
    header.shelfHeight = shelfHeight_;
    header.glyphCount = uint32_t(glyphs_.size());
    header.rows = uint32_t(rows);
    // By key, so that the same glyphs always make the same file.
    std::vector<BakedGlyph> table;
    for (const auto& [key, g] : glyphs_)
        table.push_back({key,
                         {g.uvMin.x, g.uvMin.y, g.uvMax.x, g.uvMax.y},
                         {g.min.x, g.min.y, g.max.x, g.max.y},
                         g.advance,
                         g.visible ? 1u : 0u});
    std::sort(table.begin(), table.end(),
              [](const BakedGlyph& a, const BakedGlyph& b) { return a.key < b.key; });
    std::error_code ec;
    // Written under another name and renamed when complete, so a run that stops halfway does not
    // leave a cut-off file under the real name.
    const std::filesystem::path partial = file.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(table.data()),
                  std::streamsize(table.size() * sizeof(BakedGlyph)));
        out.write(reinterpret_cast<const char*>(pixels_.data()), std::streamsize(rows) * kSize);
        // One check covers the opening and all three writes, since a stream that has failed stays
        // failed. The enclosing block closes the file before the rename.
        if (!out.flush()) return false;
    }
    std::filesystem::rename(partial, file, ec);
    return !ec;
}

// Takes over a baked file only if it fits this atlas and these two fonts; on false the glyph table
// and shelf are as before and Load bakes instead. The shelf's bottom must equal the stored row
// count, so that later baking goes on exactly below or beside the stored glyphs.
bool FontAtlas::ReadBaked(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    BakedHeader header{};
    if (!ReadValue(in, header) || std::memcmp(header.magic, kBakedMagic, sizeof kBakedMagic) != 0 ||
        header.size != kSize || header.padding != kPadding || header.basePixels != kBasePixels ||
        header.hashes[0] != faces_[0]->hash || header.hashes[1] != faces_[1]->hash ||
        header.glyphCount > kMaxBakedGlyphs || header.rows > uint32_t(kSize) || header.shelfX < 0 ||
        header.shelfX > kSize || header.shelfY < 0 || header.shelfHeight < 0 ||
        int64_t(header.shelfY) + header.shelfHeight != int64_t(header.rows))
        return false;
    std::vector<BakedGlyph> table(header.glyphCount);
    if (!in.read(reinterpret_cast<char*>(table.data()),
                 std::streamsize(table.size() * sizeof(BakedGlyph))))
        return false;
    const size_t bytes = size_t(header.rows) * kSize;
    // The rows are read straight into the atlas, and bytes left over after them also mean a
    // refusal. Either way the rows are blanked again, so no remains show between glyphs baked
    // afterwards.
    if (!in.read(reinterpret_cast<char*>(pixels_.data()), std::streamsize(bytes)) ||
        in.peek() != std::char_traits<char>::eof()) {
        std::fill_n(pixels_.begin(), bytes, uint8_t(0));
        return false;
    }
    glyphs_.clear();
    for (const BakedGlyph& g : table)
        glyphs_[g.key] = Glyph{{g.uv[0], g.uv[1]},   {g.uv[2], g.uv[3]}, {g.box[0], g.box[1]},
                               {g.box[2], g.box[3]}, g.advance,          g.visible != 0};
    shelfX_ = header.shelfX;
    shelfY_ = header.shelfY;
    shelfHeight_ = header.shelfHeight;
    // The restored rows have not reached the texture yet, so they are marked dirty just like
    // freshly baked ones.
    if (header.rows > 0) {
        dirtyMin_ = 0;
        dirtyMax_ = int(header.rows);
    }
    return true;
}

float FontAtlas::ascent(bool bold) const {
    // Before loading, 0.8 and 0.2 of the base size stand in for the metrics: 33.6 above and 8.4
    // below the baseline, together 42, so lines still get a height.
    return loaded_ ? faces_[bold]->ascent : kBasePixels * 0.8f;
}
float FontAtlas::descent(bool bold) const {
    return loaded_ ? faces_[bold]->descent : kBasePixels * 0.2f;
}
float FontAtlas::lineGap(bool bold) const { return loaded_ ? faces_[bold]->lineGap : 0; }

float FontAtlas::Kerning(uint32_t left, uint32_t right, bool bold) const {
    if (!loaded_) return 0;
    const Face& f = *faces_[bold];
    return stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right)) * f.scale;
}

// The lowest bit of the key is the face: 'A' (65) is 130 in regular and 131 in bold. The reference
// stays valid while other glyphs are added, because an unordered_map does not move its elements
// when it grows.
const Glyph& FontAtlas::Find(uint32_t codepoint, bool bold) {
    const uint64_t key = (uint64_t(codepoint) << 1) | (bold ? 1 : 0);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    // A code point the face lacks is stored under its own key as a copy of the '?' glyph, sharing
    // its texels, so the face is searched for it once. The test for '?' itself ends the recursion
    // when even that is missing. The inner call may insert, so `it` is not used after it.
    if (loaded_ && !Bake(codepoint, bold, g) && codepoint != '?') g = Find('?', bold);
    return glyphs_.emplace(key, g).first->second;
}

// False means only that the face lacks the glyph. A blank glyph or a full atlas gives true with
// `visible` left false, so the text keeps its spacing.
bool FontAtlas::Bake(uint32_t codepoint, bool bold, Glyph& out) {
    Face& f = *faces_[bold];
    const int index = stbtt_FindGlyphIndex(&f.info, int(codepoint));
    if (index == 0 && codepoint != ' ') return false;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &bearing);
    out.advance = advance * f.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline lies at 128 and each pixel of distance changes the value by 128 / 5 = 25.6: two
    // pixels outside gives about 76, and five or more gives 0. The box returned includes the
    // padding on all sides.
    unsigned char* sdf = stbtt_GetGlyphSDF(&f.info, f.scale, index, kPadding, 128,
                                           128.0f / kPadding, &w, &h, &xoff, &yoff);
    if (!sdf) return true;  // blank glyph such as a space: advance only
    // Starts a new shelf below the tallest glyph of this one. With shelfX_ at 1000, a glyph 30
    // wide would need 1031 of 1024 texels and so wraps. The extra texel to the right and below
    // keeps neighbours apart when the texture is sampled with linear filtering.
    if (shelfX_ + w + 1 > kSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kSize) {
        stbtt_FreeSDF(sdf, nullptr);
        // Logged once only, as each further glyph that does not fit would repeat it.
        if (!fullLogged_ && log_) log_->Error("text: glyph atlas full");
        fullLogged_ = true;
        return true;
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(&pixels_[size_t(shelfY_ + row) * kSize + size_t(shelfX_)], sdf + row * w,
                    size_t(w));
    stbtt_FreeSDF(sdf, nullptr);
    out.uvMin = {float(shelfX_) / kSize, float(shelfY_) / kSize};
    out.uvMax = {float(shelfX_ + w) / kSize, float(shelfY_ + h) / kSize};
    // The offsets count y downwards from the baseline and the box counts it upwards, so top and
    // bottom change sign: yoff -35 and h 40 give a box from -5 to 35.
    out.min = {float(xoff), float(-(yoff + h))};
    out.max = {float(xoff + w), float(-yoff)};
    out.visible = true;
    dirtyMin_ = std::min(dirtyMin_, shelfY_);
    dirtyMax_ = std::max(dirtyMax_, shelfY_ + h);
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

bool FontAtlas::TakeDirtyRows(int& firstRow, int& rowCount) {
    // The first row is inclusive and the last exclusive; the reset values kSize and -1 mean
    // nothing changed, and then the outputs are left untouched. Taking the range clears it, so the
    // caller has to upload it. Changes to rows 0 to 40 and 60 to 80 come out as one range of 80
    // rows.
    if (dirtyMax_ < dirtyMin_) return false;
    firstRow = dirtyMin_;
    rowCount = dirtyMax_ - dirtyMin_;
    dirtyMin_ = kSize;
    dirtyMax_ = -1;
    return true;
}

std::filesystem::path FindFontDirectory(const std::filesystem::path& assetDir) {
    std::vector<std::filesystem::path> candidates;
    if (!assetDir.empty()) candidates.push_back(assetDir / "fonts");
    if (char* base = SDL_GetBasePath()) {
        candidates.push_back(std::filesystem::path(base) / "assets" / "fonts");
        candidates.push_back(std::filesystem::path(base) / ".." / "assets" / "fonts");
        // The path belongs to the caller and must be freed with SDL's own function, after the
        // candidates have copied it.
        SDL_free(base);
    }
#ifdef LANESPLIT_BUILD_ASSETS
    candidates.push_back(std::filesystem::path(LANESPLIT_BUILD_ASSETS) / "fonts");
#endif
    candidates.push_back("/usr/share/fonts/truetype/dejavu");
    // The first folder with both faces wins, so the order above is the priority. With an error
    // code, a folder that cannot be examined counts as lacking the fonts and does not throw.
    for (const auto& dir : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(dir / "DejaVuSans.ttf", ec) &&
            std::filesystem::exists(dir / "DejaVuSans-Bold.ttf", ec))
            return dir;
    }
    return {};
}

// Needs i inside the text and moves it on by at least one byte, so a loop over the text ends even
// on malformed input.
uint32_t NextCodepoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char b = byte(i++);
    if (b < 0x80) return b;
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + size_t(extra) > text.size()) return 0xFFFD;
    // The mask keeps the lead byte's payload, 5, 4 or 3 bits for 1, 2 or 3 further bytes. E2 82 AC
    // gives 2, then 0x82, then 0x20AC, the euro sign.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const unsigned char c = byte(i);
        // The offending byte is not consumed, so the next call reads it as the start of a
        // character.
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

namespace {
// `span` points into the caller's list and is good only during the LayoutText call, though the
// buffers holding these records live on.
struct LaidChar {
    uint32_t cp;
    const TextSpan* span;
    float scale;  // pixels per base pixel
    float x;      // pen position in its line
    float advance;
};
}  // namespace

void LayoutText(FontAtlas& font, const std::vector<TextSpan>& spans, float pixelsPerUnit,
                float maxWidth, TextAlign align, TextLayout& out) {
    out.glyphs.clear();
    out.size = {0, 0};
    out.lineCount = 0;
    if (spans.empty()) return;

    // Break into lines of characters, measuring as we go: one list of characters, each line a
    // run of it, in buffers kept from call to call.
    static thread_local std::vector<LaidChar> chars, laid;
    static thread_local std::vector<size_t> lineStarts;
    chars.clear();
    laid.clear();
    lineStarts.assign(1, 0);
    for (const TextSpan& span : spans) {
        const float scale = span.size * pixelsPerUnit / FontAtlas::kBasePixels;
        for (size_t i = 0; i < span.text.size();) {
            chars.push_back({NextCodepoint(span.text, i), &span, scale, 0, 0});
        }
    }
    laid.reserve(chars.size());
    // Room for the text to grow by a few characters (a read-out gaining a digit) in place.
    if (out.glyphs.capacity() < chars.size()) out.glyphs.reserve(chars.size() + 16);
    float x = 0;
    int lastSpace = -1;  // index in the current line of the last breakable space
    bool afterChar = false;  // the line's last character may kern with the next
    for (const LaidChar& source : chars) {
        if (source.cp == '\n') {
            // The newline stays as the last entry of the line it ends, without width, so a blank
            // line takes its height from the span the newline is in.
            laid.push_back({'\n', source.span, source.scale, x, 0});
            lineStarts.push_back(laid.size());
            x = 0;
            lastSpace = -1;
            afterChar = false;
            continue;
        }
        LaidChar c = source;
        const Glyph& g = font.Find(c.cp, c.span->bold);
        const LaidChar* previous = afterChar ? &laid.back() : nullptr;
        // Kerning is defined within one face at one size, so it is skipped where either changes.
        // `previous` points into `laid` and must be used before the push_back below.
        if (previous && previous->span->bold == c.span->bold && previous->scale == c.scale)
            x += font.Kerning(previous->cp, c.cp, c.span->bold) * c.scale;
        c.x = x;
        c.advance = g.advance * c.scale;
        x += c.advance;
        laid.push_back(c);
        afterChar = true;
        const size_t lineStart = lineStarts.back();
        if (c.cp == ' ') {
            lastSpace = int(laid.size() - lineStart) - 1;
        } else if (maxWidth > 0 && x > maxWidth && lastSpace >= 0) {
            // The words after the last space start a new line; the space goes.
            const size_t space = lineStart + size_t(lastSpace);
            laid.erase(laid.begin() + long(space));
            const float shift = laid[space].x;
            for (size_t i = space; i < laid.size(); ++i) laid[i].x -= shift;
            x -= shift;
            lineStarts.push_back(space);
            lastSpace = -1;
        }
    }
    // A closing entry, so that line l runs from lineStarts[l] to lineStarts[l + 1]; text without
    // characters still makes one empty line.
    lineStarts.push_back(laid.size());

    // Place lines top-down.
    float top = 0;
    const float fallbackScale = spans.front().size * pixelsPerUnit / FontAtlas::kBasePixels;
    for (size_t l = 0; l + 1 < lineStarts.size(); ++l) {
        const std::span<const LaidChar> line(laid.data() + lineStarts[l], lineStarts[l + 1] - lineStarts[l]);
        float ascent = 0, height = 0, width = 0;
        for (const LaidChar& c : line) {
            ascent = std::max(ascent, font.ascent(c.span->bold) * c.scale);
            height = std::max(height, (font.ascent(c.span->bold) + font.descent(c.span->bold) +
                                       font.lineGap(c.span->bold)) *
                                          c.scale);
            // Spaces at a line's end do not count towards its width, so they do not push centred
            // or right-aligned text aside.
            if (c.cp != ' ' && c.cp != '\n') width = std::max(width, c.x + c.advance);
        }
        if (line.empty() || height == 0) {
            ascent = font.ascent(false) * fallbackScale;
            height =
                (font.ascent(false) + font.descent(false) + font.lineGap(false)) * fallbackScale;
        }
        out.size.x = std::max(out.size.x, width);
        const float boxWidth = maxWidth > 0 ? maxWidth : 0;
        float offset = 0;
        if (boxWidth > 0 || align != TextAlign::Left) {
            const float room = boxWidth - width;
            offset = align == TextAlign::Left ? 0 : align == TextAlign::Center ? room * 0.5f : room;
        }
        const float baseline = top - ascent;
        for (const LaidChar& c : line) {
            if (c.cp == '\n') continue;
            const Glyph& g = font.Find(c.cp, c.span->bold);
            if (!g.visible) continue;
            const Vec2 pen{offset + c.x, baseline};
            // The quad's y runs upwards but atlas rows run downwards, so the lower corner takes
            // uvMax.y and the upper one uvMin.y.
            out.glyphs.push_back({pen + g.min * c.scale,
                                  pen + g.max * c.scale,
                                  {g.uvMin.x, g.uvMax.y},
                                  {g.uvMax.x, g.uvMin.y},
                                  c.span->color});
        }
        top -= height;
        ++out.lineCount;
    }
    out.size.y = -top;
}

}  // namespace ls::desktop
