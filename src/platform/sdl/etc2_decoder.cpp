/*
 * Decodes ETC2 colour blocks and EAC alpha blocks of 4 by 4 texels to RGBA8. Each 8-byte half is
 * read as one big-endian word, and bit positions count from that word's lowest bit. DecodeRgb
 * finds the block's mode and hands the word to that mode's decoder, which writes through a Target,
 * so the same code fills a picture or a small scratch block. Colour must be decoded before alpha,
 * because it sets every alpha byte to 255. Nothing checks the input's length: the caller must
 * supply all the blocks.
 */
#include "platform/sdl/etc2_decoder.h"

#include <algorithm>
#include <array>

#include "platform/sdl/etc2_tables.h"

namespace ls::desktop {

namespace {

uint64_t BigEndian64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
    return v;
}

int Bits(uint64_t word, int low, int count) {
    return int((word >> low) & ((uint64_t(1) << count) - 1));
}
// The Extend functions repeat the top bits below the value, so that zero stays 0 and the largest
// value becomes 255: five bits of 31 give 248 | 7 = 255, and 16 gives 128 | 4 = 132.
int Extend4(int c) { return (c << 4) | c; }
int Extend5(int c) { return (c << 3) | (c >> 2); }
int Extend6(int c) { return (c << 2) | (c >> 4); }
int Extend7(int c) { return (c << 1) | (c >> 6); }
// Three bits as two's complement: 0 to 3 stay, 4 to 7 become -4 to -1.
int Signed3(int v) { return v >= 4 ? v - 8 : v; }
uint8_t Clamp255(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

using Colour = std::array<int, 3>;

// The 2-bit index of texel (x, y): its high bit in the upper half of the low word.
int TexelIndex(uint64_t word, int x, int y) {
    // Texels are numbered down the columns, not along the rows: (1, 2) is number 6, with its bits
    // at 22 and 6.
    const int i = x * 4 + y;
    return (Bits(word, 16 + i, 1) << 1) | Bits(word, i, 1);
}

using Paint = std::array<uint8_t, 4>;

Paint Clamped(const Colour& c) { return {Clamp255(c[0]), Clamp255(c[1]), Clamp255(c[2]), 255}; }

// Where a block's texels go: its top-left texel and the bytes from one row to the next.
struct Target {
    uint8_t* rgba;
    size_t stride;
};

void Put(const Target& to, int x, int y, const Paint& p) {
    std::copy_n(p.data(), 4, to.rgba + size_t(y) * to.stride + size_t(x) * 4);
}

// Individual and differential blocks: two halves, each a base colour moved by a table's steps.
void DecodeHalves(uint64_t word, const Colour& base1, const Colour& base2, const Target& to) {
    // Set, the halves lie one above the other; clear, side by side.
    const bool flip = Bits(word, 32, 1) != 0;
    Paint paints[2][4];
    for (int half = 0; half < 2; ++half) {
        const int* steps = kEtcModifiers[Bits(word, half ? 34 : 37, 3)];
        const Colour& base = half ? base2 : base1;
        for (int index = 0; index < 4; ++index) {
            // The index's low bit picks the step and its high bit the sign: 1 adds steps[1], 3
            // subtracts it.
            const int offset = index & 2 ? -steps[index & 1] : steps[index & 1];
            paints[half][index] = Clamped({base[0] + offset, base[1] + offset, base[2] + offset});
        }
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            Put(to, x, y, paints[flip ? (y >= 2) : (x >= 2)][TexelIndex(word, x, y)]);
}

// T and H blocks: four paint colours, each texel picks one.
void DecodePaints(uint64_t word, const std::array<Colour, 4>& colours, const Target& to) {
    Paint paints[4];
    for (size_t i = 0; i < 4; ++i) paints[i] = Clamped(colours[i]);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) Put(to, x, y, paints[TexelIndex(word, x, y)]);
}

Colour Moved(const Colour& c, int d) { return {c[0] + d, c[1] + d, c[2] + d}; }

void DecodeT(uint64_t word, const Target& to) {
    // Red is split around bit 58, which is skipped: the bits left out here are those that push the
    // red sum out of range and so mark the mode.
    const Colour c1{Extend4((Bits(word, 59, 2) << 2) | Bits(word, 56, 2)),
                    Extend4(Bits(word, 52, 4)), Extend4(Bits(word, 48, 4))};
    const Colour c2{Extend4(Bits(word, 44, 4)), Extend4(Bits(word, 40, 4)),
                    Extend4(Bits(word, 36, 4))};
    const int d = kEtcDistances[(Bits(word, 34, 2) << 1) | Bits(word, 32, 1)];
    // The order is part of the format, as the texel indices point into it. The first colour stands
    // alone; the second also comes lighter and darker by d.
    DecodePaints(word, {c1, Moved(c2, d), c2, Moved(c2, -d)}, to);
}

void DecodeH(uint64_t word, const Target& to) {
    const int r1 = Bits(word, 59, 4), g1 = (Bits(word, 56, 3) << 1) | Bits(word, 52, 1);
    const int b1 = (Bits(word, 51, 1) << 3) | Bits(word, 47, 3);
    const int r2 = Bits(word, 43, 4), g2 = Bits(word, 39, 4), b2 = Bits(word, 35, 4);
    // The lowest bit of the distance index is not stored but follows from which colour is larger,
    // compared by red, then green, then blue. Colours (1, 0, 0) and (0, 15, 15) pack to 256 and
    // 255, so order is 1; equal colours give 1 too.
    const int order = ((r1 << 8) | (g1 << 4) | b1) >= ((r2 << 8) | (g2 << 4) | b2) ? 1 : 0;
    const int d = kEtcDistances[(Bits(word, 34, 1) << 2) | (Bits(word, 32, 1) << 1) | order];
    const Colour c1{Extend4(r1), Extend4(g1), Extend4(b1)},
        c2{Extend4(r2), Extend4(g2), Extend4(b2)};
    DecodePaints(word, {Moved(c1, d), Moved(c1, -d), Moved(c2, d), Moved(c2, -d)}, to);
}

// Planar blocks: a colour at the origin, one across and one down, blended over the block.
void DecodePlanar(uint64_t word, const Target& to) {
    const Colour o{
        Extend6(Bits(word, 57, 6)), Extend7((Bits(word, 56, 1) << 6) | Bits(word, 49, 6)),
        Extend6((Bits(word, 48, 1) << 5) | (Bits(word, 43, 2) << 3) | Bits(word, 39, 3))};
    const Colour h{Extend6((Bits(word, 34, 5) << 1) | Bits(word, 32, 1)),
                   Extend7(Bits(word, 25, 7)), Extend6(Bits(word, 19, 6))};
    const Colour v{Extend6(Bits(word, 13, 6)), Extend7(Bits(word, 6, 7)),
                   Extend6(Bits(word, 0, 6))};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            Colour c{};
            // The h and v colours belong to x = 4 and y = 4, just outside the block, so the texels
            // never quite reach them. With o = 100, h = 120, x = 3 and y = 0 this is (60 + 400 +
            // 2) >> 2 = 115. Sums can leave 0 to 255, hence the clamping below.
            for (size_t k = 0; k < 3; ++k)
                c[k] = (x * (h[k] - o[k]) + y * (v[k] - o[k]) + 4 * o[k] + 2) >> 2;
            Put(to, x, y, Clamped(c));
        }
}

void DecodeRgb(const uint8_t* block, const Target& to) {
    const uint64_t word = BigEndian64(block);
    // A clear bit means two separate 4-bit colours; set, a 5-bit colour and a signed 3-bit
    // difference.
    if (Bits(word, 33, 1) == 0) {
        const Colour c1{Extend4(Bits(word, 60, 4)), Extend4(Bits(word, 52, 4)),
                        Extend4(Bits(word, 44, 4))};
        const Colour c2{Extend4(Bits(word, 56, 4)), Extend4(Bits(word, 48, 4)),
                        Extend4(Bits(word, 40, 4))};
        DecodeHalves(word, c1, c2, to);
        return;
    }
    // Differential: a second colour that leaves the 5-bit range selects another mode instead.
    const int r = Bits(word, 59, 5), g = Bits(word, 51, 5), b = Bits(word, 43, 5);
    const int r2 = r + Signed3(Bits(word, 56, 3)), g2 = g + Signed3(Bits(word, 48, 3)),
              b2 = b + Signed3(Bits(word, 40, 3));
    // The order of these tests matters: once red is out of range the green and blue bits mean
    // something else and must not be tested. A red of 30 with a difference of 3 gives 33, so the
    // block is a T block.
    if (r2 < 0 || r2 > 31) return DecodeT(word, to);
    if (g2 < 0 || g2 > 31) return DecodeH(word, to);
    if (b2 < 0 || b2 > 31) return DecodePlanar(word, to);
    DecodeHalves(word, {Extend5(r), Extend5(g), Extend5(b)},
                 {Extend5(r2), Extend5(g2), Extend5(b2)}, to);
}

void DecodeAlpha(const uint8_t* block, const Target& to) {
    const uint64_t word = BigEndian64(block);
    const int base = Bits(word, 56, 8), multiplier = Bits(word, 52, 4);
    const int* steps = kEacModifiers[Bits(word, 48, 4)];
    uint8_t values[8];
    for (int i = 0; i < 8; ++i) values[i] = Clamp255(base + steps[i] * multiplier);
    // The 3-bit indices run from the top down, column by column: texel (0, 0) is at bits 45 to 47
    // and (3, 3) at bits 0 to 2. Only the fourth byte of each texel is written, so the colour
    // stays.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            to.rgba[size_t(y) * to.stride + size_t(x) * 4 + 3] =
                values[Bits(word, 45 - 3 * (x * 4 + y), 3)];
}

}  // namespace

size_t Etc2ImageBytes(Etc2Format format, int width, int height) {
    // Sizes round up to whole blocks: 5 by 5 texels take 2 by 2 blocks.
    return size_t((width + 3) / 4) * size_t((height + 3) / 4) * Etc2BlockBytes(format);
}

// The output must hold 64 bytes, four rows of 16.
void DecodeEtc2RgbBlock(const uint8_t* block, uint8_t* rgba) { DecodeRgb(block, {rgba, 16}); }

// Fills in only the alpha bytes of those 64; the colour bytes are left as they were.
void DecodeEacAlphaBlock(const uint8_t* block, uint8_t* rgba) { DecodeAlpha(block, {rgba, 16}); }

std::vector<uint8_t> DecodeEtc2Image(Etc2Format format, int width, int height,
                                     const uint8_t* data) {
    // A zero width or height gives an empty picture and reads no data.
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    uint8_t edge[16 * 4];
    const size_t blockBytes = Etc2BlockBytes(format), stride = size_t(width) * 4;
    // Blocks come in rows from the top left, and data moves on by one for each, including those
    // cut by an edge.
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4, data += blockBytes) {
            // A whole block straight into the picture; one cut by its edge through a copy.
            const bool whole = bx + 4 <= width && by + 4 <= height;
            const Target to = whole ? Target{&out[size_t(by) * stride + size_t(bx) * 4], stride}
                                    : Target{edge, 16};
            if (format == Etc2Format::Rgba8Eac) {
                // The alpha half is stored first but decoded second, or the colour pass would
                // overwrite it with 255.
                DecodeRgb(data + 8, to);
                DecodeAlpha(data, to);
            } else {
                DecodeRgb(data, to);
            }
            if (whole) continue;
            // Copies only the texels inside the picture: at width 6 the second block gives its
            // first two columns.
            for (int y = 0; y < 4 && by + y < height; ++y)
                for (int x = 0; x < 4 && bx + x < width; ++x)
                    std::copy_n(&edge[(size_t(y) * 4 + size_t(x)) * 4], 4,
                                &out[size_t(by + y) * stride + size_t(bx + x) * 4]);
        }
    return out;
}

}  // namespace ls::desktop
