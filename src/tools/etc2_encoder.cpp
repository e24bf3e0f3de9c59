/*
 * Compresses RGBA pixels into ETC2 blocks of 4 by 4 texels by searching for the encoding with the
 * least squared error. EncodeEtc2Image cuts the picture into blocks and passes each to the colour
 * encoder, after the alpha encoder when the format carries alpha. The colour path fits both ways
 * of halving a block, with separate and with differential bases, then tries the two-colour T and H
 * paints and packs whichever errs least. A candidate replaces the best so far only when strictly
 * better, so ties keep the earlier one. Nothing is kept between blocks.
 */
#include "tools/etc2_encoder.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "platform/sdl/etc2_tables.h"

namespace ls::desktop {

namespace {

using Colour = std::array<int, 3>;

// One half of a block: eight texels, with where each sits in the block.
struct Half {
    Colour texel[8];
    int x[8], y[8];
};

// The best base colour (in its own bits), table and per-texel indices found for a half.
struct HalfFit {
    // LONG_MAX marks a fit that nothing has filled yet, so the first candidate tried always
    // replaces it.
    long error = LONG_MAX;
    Colour base{};
    int table = 0;
    int index[8]{};
};

// Repeats the top bits in the low ones so that full scale reaches 255: 4-bit 12 becomes 204, 5-bit
// 24 becomes 192 + 6 = 198. Any width other than 4 is treated as 5.
int Expand(int value, int bits) {
    return bits == 4 ? (value << 4) | value : (value << 3) | (value >> 2);
}

// The squared error of a half against a base colour (already in 8 bits) and a table, with the
// index of each texel's nearest step.
long HalfError(const Half& half, const Colour& base, int table, int* index) {
    long total = 0;
    for (int t = 0; t < 8; ++t) {
        long best = LONG_MAX;
        for (int v = 0; v < 4; ++v) {
            // Bit 0 of the index picks one of the table's two step sizes and bit 1 makes it
            // negative. FitTable decodes indices the same way and Pack writes these two bits
            // unchanged, so the three must agree.
            const int step = kEtcModifiers[table][v & 1] * (v & 2 ? -1 : 1);
            long e = 0;
            for (int c = 0; c < 3; ++c) {
                // One step moves all three channels together, and the sum is clamped before
                // comparing, as a decoder clamps it.
                const int d = std::clamp(base[size_t(c)] + step, 0, 255) - half.texel[t][size_t(c)];
                e += long(d) * d;
            }
            if (e < best) best = e, index[t] = v;
        }
        total += best;
    }
    return total;
}

// The allowed range of each channel of a base colour, in its own bits.
struct Range {
    Colour low{0, 0, 0}, high{15, 15, 15};
};

// Scales 0..255 to the given bits and rounds, then clamps to the range: 200 in 4 bits is 200 * 15
// / 255 = 11.76, so 12. The clamp is what keeps a differential partner within reach of the other
// base.
Colour Quantise(const std::array<double, 3>& colour, int bits, const Range& range) {
    const int top = (1 << bits) - 1;
    Colour q{};
    for (size_t c = 0; c < 3; ++c)
        q[c] = std::clamp(int(std::lround(colour[c] * top / 255.0)), range.low[c], range.high[c]);
    return q;
}

// The base is widened to 8 bits only for measuring; the fit stores it in its own bits, as Pack
// needs it.
void Try(const Half& half, const Colour& q, int bits, int table, HalfFit& best) {
    int index[8];
    const long e =
        HalfError(half, {Expand(q[0], bits), Expand(q[1], bits), Expand(q[2], bits)}, table, index);
    if (e < best.error) {
        best.error = e, best.base = q, best.table = table;
        std::copy_n(index, 8, best.index);
    }
}

// For one table: the base that the texels' steps average to, refined twice from the mean.
HalfFit FitTable(const Half& half, int bits, const Range& range, int table) {
    std::array<double, 3> mean{};
    for (const Colour& t : half.texel)
        for (size_t c = 0; c < 3; ++c) mean[c] += t[c] / 8.0;
    HalfFit fit;
    Colour q = Quantise(mean, bits, range);
    // Round 0 tries the plain mean. Later rounds take each texel's chosen step away and average
    // again, which moves the base to where those steps fit best. When a round brings no gain the
    // indices stay as they were, the same base comes out again and the loop stops.
    for (int round = 0; round < 3; ++round) {
        Try(half, q, bits, table, fit);
        std::array<double, 3> moved{};
        for (int t = 0; t < 8; ++t) {
            const int step = kEtcModifiers[table][fit.index[t] & 1] * (fit.index[t] & 2 ? -1 : 1);
            for (size_t c = 0; c < 3; ++c) moved[c] += (half.texel[t][c] - step) / 8.0;
        }
        const Colour next = Quantise(moved, bits, range);
        if (next == q) break;
        q = next;
    }
    return fit;
}

// Every table, then the neighbours of the two best bases one step along each channel.
HalfFit FitHalf(const Half& half, int bits, const Range& range) {
    HalfFit first, second;
    for (int table = 0; table < 8; ++table) {
        HalfFit fit = FitTable(half, bits, range, table);
        // The old leader moves down to second place before it is overwritten; the order of the two
        // assignments matters.
        if (fit.error < first.error)
            second = first, first = fit;
        else if (fit.error < second.error)
            second = fit;
    }
    HalfFit best = first;
    for (const HalfFit& seed : {first, second}) {
        if (seed.error == LONG_MAX) continue;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dg = -1; dg <= 1; ++dg)
                for (int db = -1; db <= 1; ++db) {
                    // Rounding and clamping can leave a better base next to the one the averages
                    // settled on, so up to 27 are tried per seed with the seed's table. Those
                    // outside the range are dropped, not clamped, as a clamped one would only
                    // repeat another candidate.
                    const Colour q{seed.base[0] + dr, seed.base[1] + dg, seed.base[2] + db};
                    bool inside = true;
                    for (size_t c = 0; c < 3; ++c)
                        inside = inside && q[c] >= range.low[c] && q[c] <= range.high[c];
                    if (inside) Try(half, q, bits, seed.table, best);
                }
    }
    return best;
}

// Without flip the halves are the left and right column pairs, with it the top and bottom row
// pairs; `which` 0 is the left or top one. Either way exactly eight texels pass the test, filling
// the arrays.
Half HalfOf(const uint8_t* rgba, bool flip, int which) {
    Half half{};
    int n = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            if ((flip ? y >= 2 : x >= 2) != (which == 1)) continue;
            const uint8_t* p = rgba + (size_t(y) * 4 + size_t(x)) * 4;
            half.texel[n] = {p[0], p[1], p[2]};
            half.x[n] = x, half.y[n] = y;
            ++n;
        }
    return half;
}

Range FullRange(int bits) {
    const int top = (1 << bits) - 1;
    return {{0, 0, 0}, {top, top, top}};
}

// The second base of a differential block lies within -4..3 steps of the first.
Range AroundFirst(const Colour& first) {
    Range r;
    // Cut to the 5-bit scale at both ends: a first base of 2 allows 0..5, and 30 allows 26..31.
    for (size_t c = 0; c < 3; ++c)
        r.low[c] = std::max(0, first[c] - 4), r.high[c] = std::min(31, first[c] + 3);
    return r;
}
// The same limit seen from the other side, so the bounds swap: for a second base of 10 the first
// may be 7..14, giving differences of 3 down to -4.
Range AroundSecond(const Colour& second) {
    Range r;
    for (size_t c = 0; c < 3; ++c)
        r.low[c] = std::max(0, second[c] - 3), r.high[c] = std::min(31, second[c] + 4);
    return r;
}

struct BlockFit {
    long error = LONG_MAX;
    bool differential = false, flip = false;
    HalfFit halves[2];
    // Kept with the fits because Pack needs each texel's place in the block to put its index bits.
    Half texels[2];
};

void Consider(BlockFit& best, bool differential, bool flip, const HalfFit& a, const HalfFit& b,
              const Half& ha, const Half& hb) {
    // The unfilled fits are ruled out before the sum, which would overflow with LONG_MAX in it.
    if (a.error == LONG_MAX || b.error == LONG_MAX || a.error + b.error >= best.error) return;
    best = {a.error + b.error, differential, flip, {a, b}, {ha, hb}};
}

uint64_t Pack(const BlockFit& fit) {
    const Colour &c1 = fit.halves[0].base, &c2 = fit.halves[1].base;
    uint64_t word = 0;
    if (fit.differential) {
        // The difference is stored as three bits of two's complement: -1 becomes 7, -4 becomes 4.
        // A difference outside -4..3 would wrap to another colour without notice, so callers must
        // keep the bases close.
        word |= uint64_t(c1[0]) << 59 | uint64_t((c2[0] - c1[0]) & 7) << 56;
        word |= uint64_t(c1[1]) << 51 | uint64_t((c2[1] - c1[1]) & 7) << 48;
        word |= uint64_t(c1[2]) << 43 | uint64_t((c2[2] - c1[2]) & 7) << 40;
        word |= uint64_t(1) << 33;
    } else {
        word |= uint64_t(c1[0]) << 60 | uint64_t(c2[0]) << 56 | uint64_t(c1[1]) << 52 |
                uint64_t(c2[1]) << 48;
        word |= uint64_t(c1[2]) << 44 | uint64_t(c2[2]) << 40;
    }
    word |= uint64_t(fit.halves[0].table) << 37 | uint64_t(fit.halves[1].table) << 34;
    word |= uint64_t(fit.flip ? 1 : 0) << 32;
    for (int h = 0; h < 2; ++h)
        for (int t = 0; t < 8; ++t) {
            // Texels are numbered down the columns: x = 2, y = 1 is texel 9, with its high index
            // bit at 25 and its low one at 9.
            const int i = fit.texels[h].x[t] * 4 + fit.texels[h].y[t];
            const int v = fit.halves[h].index[t];
            word |= uint64_t(v >> 1) << (16 + i) | uint64_t(v & 1) << i;
        }
    return word;
}

// ---- T and H blocks: two colours apart (a red kerb block beside a white one), each texel
// one of four paints made from them.

using Block = std::array<Colour, 16>;  // in the block's order: down each column

Block BlockTexels(const uint8_t* rgba) {
    Block texels{};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = rgba + (size_t(y) * 4 + size_t(x)) * 4;
            texels[size_t(x * 4 + y)] = {p[0], p[1], p[2]};
        }
    return texels;
}

long Distance(const Colour& a, const Colour& b) {
    long d = 0;
    for (size_t c = 0; c < 3; ++c) d += long(a[c] - b[c]) * (a[c] - b[c]);
    return d;
}

// Splits the texels into two groups around two means (from the two texels furthest apart).
bool TwoGroups(const Block& texels, std::array<double, 3>& meanA, std::array<double, 3>& meanB,
               std::array<bool, 16>& inB) {
    // Two-means clustering: the furthest pair seeds the means, then four rounds assign each texel
    // to the nearer mean, ties going to A, and average again. A block of one colour has no such
    // pair and returns false.
    size_t a = 0, b = 0;
    long widest = 0;
    for (size_t i = 0; i < 16; ++i)
        for (size_t j = i + 1; j < 16; ++j)
            if (const long d = Distance(texels[i], texels[j]); d > widest) widest = d, a = i, b = j;
    if (widest == 0) return false;
    for (size_t c = 0; c < 3; ++c) meanA[c] = texels[a][c], meanB[c] = texels[b][c];
    for (int round = 0; round < 4; ++round) {
        std::array<double, 3> sumA{}, sumB{};
        int countA = 0, countB = 0;
        for (size_t i = 0; i < 16; ++i) {
            double da = 0, db = 0;
            for (size_t c = 0; c < 3; ++c)
                da += (texels[i][c] - meanA[c]) * (texels[i][c] - meanA[c]),
                    db += (texels[i][c] - meanB[c]) * (texels[i][c] - meanB[c]);
            inB[i] = db < da;
            for (size_t c = 0; c < 3; ++c) (inB[i] ? sumB : sumA)[c] += texels[i][c];
            (inB[i] ? countB : countA)++;
        }
        // An empty group has no mean; going on would divide by zero.
        if (countA == 0 || countB == 0) return false;
        for (size_t c = 0; c < 3; ++c) meanA[c] = sumA[c] / countA, meanB[c] = sumB[c] / countB;
    }
    return true;
}

Colour Clamped(const Colour& c, int d) {
    return {std::clamp(c[0] + d, 0, 255), std::clamp(c[1] + d, 0, 255),
            std::clamp(c[2] + d, 0, 255)};
}
Colour Expand4(const Colour& q) { return {Expand(q[0], 4), Expand(q[1], 4), Expand(q[2], 4)}; }

struct PaintFit {
    long error = LONG_MAX;
    uint64_t word = 0;
};

// Each texel's nearest paint, as the low word's indices; the error of them all.
long ChoosePaints(const Block& texels, const std::array<Colour, 4>& paints, uint64_t& indices) {
    long total = 0;
    indices = 0;
    for (size_t i = 0; i < 16; ++i) {
        long best = LONG_MAX;
        int pick = 0;
        for (int p = 0; p < 4; ++p)
            if (const long d = Distance(texels[i], paints[size_t(p)]); d < best) best = d, pick = p;
        total += best;
        // The same split of the index bits as in Pack, with i already counted down the columns.
        indices |= uint64_t(pick >> 1) << (16 + i) | uint64_t(pick & 1) << i;
    }
    return total;
}

// T: the lone colour as it is, the other moved by the distance either way.
void TryT(const Block& texels, const Colour& lone, const Colour& pair, PaintFit& best) {
    const Colour c1 = Expand4(lone), c2 = Expand4(pair);
    for (int d = 0; d < 8; ++d) {
        uint64_t indices = 0;
        const long error = ChoosePaints(
            texels, {c1, Clamped(c2, kEtcDistances[d]), c2, Clamped(c2, -kEtcDistances[d])},
            indices);
        if (error >= best.error) continue;
        // The red bits a differential block would read overflow: that is what makes it T.
        const int r1a = lone[0] >> 2, r1b = lone[0] & 3;
        // A differential reader sees red as the three top bits, then r1a, and a signed step made
        // of bit 58 and r1b. Red 15 gives r1a = r1b = 3, so setting the top bits makes 28 + 3 + 3
        // = 34, past 31. Red 5 gives 1 and 1, so setting bit 58 instead makes 1 + (1 - 4) = -2,
        // below 0.
        uint64_t word = r1a + r1b >= 4 ? uint64_t(7) << 61 : uint64_t(1) << 58;
        word |= uint64_t(r1a) << 59 | uint64_t(r1b) << 56 | uint64_t(lone[1]) << 52 |
                uint64_t(lone[2]) << 48;
        word |= uint64_t(pair[0]) << 44 | uint64_t(pair[1]) << 40 | uint64_t(pair[2]) << 36;
        word |= uint64_t(d >> 1) << 34 | uint64_t(1) << 33 | uint64_t(d & 1) << 32 | indices;
        best = {error, word};
    }
}

// H: both colours moved by the distance either way; the distance's low bit is which is larger.
void TryH(const Block& texels, Colour first, Colour second, PaintFit& best) {
    const auto value = [](const Colour& q) { return (q[0] << 8) | (q[1] << 4) | q[2]; };
    if (value(first) == value(second)) return;
    for (int d = 0; d < 8; ++d) {
        // The order of the two colours carries the distance's low bit, so they are swapped until
        // it agrees: the larger goes first for odd d, the smaller for even. Equal colours could
        // not express both, hence the return above.
        if ((value(first) >= value(second)) != ((d & 1) == 1)) std::swap(first, second);
        const Colour c1 = Expand4(first), c2 = Expand4(second);
        const int step = kEtcDistances[d];
        uint64_t indices = 0;
        const long error = ChoosePaints(
            texels, {Clamped(c1, step), Clamped(c1, -step), Clamped(c2, step), Clamped(c2, -step)},
            indices);
        if (error >= best.error) continue;
        const int g1a = first[1] >> 1, g1b = first[1] & 1, b1a = first[2] >> 3, b1b = first[2] & 7;
        // Red must stay in range (else it reads as T) and green must overflow.
        uint64_t word = (g1a >= 4 ? uint64_t(1) << 63 : 0);
        // x is the low part of the green a differential reader sees and y the low part of its
        // step. With x = 3, y = 1 the top bits make 28 + 3 + 1 = 32, over 31; with x = 1, y = 2
        // bit 50 makes the step -2 and the sum -1.
        const int x = g1b * 2 + b1a, y = b1b >> 1;
        word |= x + y >= 4 ? uint64_t(7) << 53 : uint64_t(1) << 50;
        word |= uint64_t(first[0]) << 59 | uint64_t(g1a) << 56 | uint64_t(g1b) << 52 |
                uint64_t(b1a) << 51;
        word |= uint64_t(b1b) << 47 | uint64_t(second[0]) << 43 | uint64_t(second[1]) << 39 |
                uint64_t(second[2]) << 35;
        word |= uint64_t(d >> 2) << 34 | uint64_t(1) << 33 | uint64_t((d >> 1) & 1) << 32 | indices;
        best = {error, word};
    }
}

PaintFit FitPaints(const uint8_t* rgba) {
    PaintFit best;
    const Block texels = BlockTexels(rgba);
    std::array<double, 3> meanA{}, meanB{};
    std::array<bool, 16> inB{};
    // The unfilled result has error LONG_MAX, so it loses to the halves' fit in
    // EncodeEtc2RgbBlock.
    if (!TwoGroups(texels, meanA, meanB, inB)) return best;
    const Colour a = Quantise(meanA, 4, Range{}), b = Quantise(meanB, 4, Range{});
    // Either group may be the lone colour, so T is tried both ways round; H puts its colours in
    // order itself and needs one call.
    TryT(texels, a, b, best);
    TryT(texels, b, a, best);
    TryH(texels, a, b, best);
    return best;
}

void StoreBigEndian(uint64_t word, uint8_t* out) {
    for (int i = 7; i >= 0; --i, word >>= 8) out[i] = uint8_t(word & 0xff);
}

}  // namespace

// Reads 16 RGBA texels row by row, ignores their alpha, and writes 8 bytes.
void EncodeEtc2RgbBlock(const uint8_t* rgba, uint8_t* block) {
    BlockFit best;
    for (const bool flip : {false, true}) {
        const Half first = HalfOf(rgba, flip, 0), second = HalfOf(rgba, flip, 1);
        Consider(best, false, flip, FitHalf(first, 4, FullRange(4)),
                 FitHalf(second, 4, FullRange(4)), first, second);
        const HalfFit a = FitHalf(first, 5, FullRange(5)), b = FitHalf(second, 5, FullRange(5));
        // Both halves are first fitted freely in 5 bits; if the bases happen to lie within the
        // storable difference on every channel, no narrower search is needed.
        bool near = true;
        for (size_t c = 0; c < 3; ++c)
            near = near && b.base[c] - a.base[c] >= -4 && b.base[c] - a.base[c] <= 3;
        if (near) {
            Consider(best, true, flip, a, b, first, second);
        } else {
            // Too far apart for one block: keep either half's best and fit the other near it.
            Consider(best, true, flip, a, FitHalf(second, 5, AroundFirst(a.base)), first, second);
            Consider(best, true, flip, FitHalf(first, 5, AroundSecond(b.base)), b, first, second);
        }
    }
    const PaintFit paints = FitPaints(rgba);
    StoreBigEndian(paints.error < best.error ? paints.word : Pack(best), block);
}

// Writes 8 bytes from the alpha of 16 texels: a base, a multiplier, a table number and a 3-bit
// index per texel. Each value decodes as base + step * multiplier, clamped to 0..255.
void EncodeEacAlphaBlock(const uint8_t* rgba, uint8_t* block) {
    int alpha[16], low = 255, high = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const int a = rgba[(size_t(y) * 4 + size_t(x)) * 4 + 3];
            alpha[x * 4 + y] = a;  // in the block's order: down each column
            low = std::min(low, a), high = std::max(high, a);
        }
    // One value: table 13 has a zero step, so every texel takes the base exactly.
    int bestBase = low, bestMultiplier = 1, bestTable = 13, bestIndex[16];
    std::fill_n(bestIndex, 16, 4);
    if (high > low) {
        long bestError = LONG_MAX;
        for (int table = 0; table < 16; ++table) {
            const int* steps = kEacModifiers[table];
            const int down = *std::min_element(steps, steps + 8),
                      up = *std::max_element(steps, steps + 8);
            // The multiplier that stretches the table's span over the block's: a spread of 92 on a
            // table from -12 to 11 gives 92 / 23 = 4, and 3 to 5 are tried. It stays within 1..15
            // to fit its four bits.
            const int guess = std::clamp(int(std::lround(double(high - low) / (up - down))), 1, 15);
            for (int multiplier = std::max(1, guess - 1); multiplier <= std::min(15, guess + 1);
                 ++multiplier) {
                // Midway between the base that puts the lowest step on `low` and the one that puts
                // the highest on `high`. With low 100, high 192, steps -12 to 11 and multiplier 4,
                // both are 148.
                const int centre =
                    int(std::lround(((low - down * multiplier) + (high - up * multiplier)) / 2.0));
                for (int base = std::max(0, centre - 2); base <= std::min(255, centre + 2);
                     ++base) {
                    long error = 0;
                    int index[16];
                    // Stops once the candidate can no longer win. The index array may then be part
                    // filled, but it is copied only when the error is below the best, which means
                    // the loop ran to the end.
                    for (int i = 0; i < 16 && error < bestError; ++i) {
                        long nearest = LONG_MAX;
                        for (int v = 0; v < 8; ++v) {
                            const long d =
                                std::clamp(base + steps[v] * multiplier, 0, 255) - alpha[i];
                            if (d * d < nearest) nearest = d * d, index[i] = v;
                        }
                        error += nearest;
                    }
                    if (error < bestError) {
                        bestError = error, bestBase = base, bestMultiplier = multiplier,
                        bestTable = table;
                        std::copy_n(index, 16, bestIndex);
                    }
                }
            }
        }
    }
    uint64_t word =
        uint64_t(bestBase) << 56 | uint64_t(bestMultiplier) << 52 | uint64_t(bestTable) << 48;
    // Texel 0 takes the highest three index bits, 45 to 47, and texel 15 the lowest.
    for (int i = 0; i < 16; ++i) word |= uint64_t(bestIndex[i]) << (45 - 3 * i);
    StoreBigEndian(word, block);
}

// The source must be tightly packed, four bytes per pixel with no padding between rows. Blocks are
// written left to right, then top to bottom.
std::vector<uint8_t> EncodeEtc2Image(Etc2Format format, int width, int height,
                                     const uint8_t* rgba) {
    std::vector<uint8_t> out(Etc2ImageBytes(format, width, height));
    uint8_t* block = out.data();
    uint8_t texels[16 * 4];
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4, block += Etc2BlockBytes(format)) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x) {
                    // Blocks that hang over the right or bottom edge repeat the last column or
                    // row: at width 5 the second block reads column 4 four times.
                    const int sx = std::min(bx + x, width - 1), sy = std::min(by + y, height - 1);
                    std::copy_n(rgba + (size_t(sy) * size_t(width) + size_t(sx)) * 4, 4,
                                texels + (size_t(y) * 4 + size_t(x)) * 4);
                }
            if (format == Etc2Format::Rgba8Eac) {
                // The alpha half comes first in the 16-byte block, the colour half after it.
                EncodeEacAlphaBlock(texels, block);
                EncodeEtc2RgbBlock(texels, block + 8);
            } else {
                EncodeEtc2RgbBlock(texels, block);
            }
        }
    return out;
}

}  // namespace ls::desktop
