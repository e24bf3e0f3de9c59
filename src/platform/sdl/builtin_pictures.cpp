/*
 * Draws a set of icons into one RGBA atlas in memory and looks them up by name. Each shape is a
 * function from a point to its signed distance from the outline; the painter evaluates it at every
 * texel centre of a cell, turns the distance into coverage and blends the colour over what is
 * there. Shapes combine by arithmetic: min joins two, max intersects them, max with a negated
 * distance cuts a hole, and subtracting a constant grows the outline. The constructor does all the
 * drawing, so lookups afterwards only read.
 */
#include "platform/sdl/builtin_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace ls::desktop {

namespace {
constexpr int kCell = 128;
// 640 / 128 = 5 cells a side, so at most 25 drawn pictures fit.
constexpr int kCells = BuiltinPictures::kSize / kCell;

// Signed distances in cell texels (negative inside), for anti-aliased shapes.
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// `half` already includes the rounding: the box ends at c ± half whatever r is. The first term
// measures outside the inner box, the second is negative inside it.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// A line with round ends; `width` is its full thickness. The clamp keeps the nearest point between
// a and b, which must differ because their squared distance is the divisor.
float Segment(Vec2 p, Vec2 a, Vec2 b, float width) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - width * 0.5f;
}

// Keeps the smallest squared distance to an edge and takes one root at the end. The sign flips for
// each edge that a ray from p crosses, so the vertices may run either way round, but two
// neighbours must not coincide.
float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float sign = 1;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * std::sqrt(d);
}

// A ramp one texel wide centred on the outline: distance -0.5 gives 1, 0 gives 0.5 and 0.5 gives
// 0.
float Coverage(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Paints into one cell of the shared atlas. Later fills go over earlier ones, so the order of the
// Fill calls is the layering.
struct Painter {
    std::vector<uint8_t>& rgba;
    int cellX, cellY;
    // Blends a colour over the cell wherever the shape covers it.
    void Fill(const std::function<float(Vec2)>& shape, Vec4 color) {
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x) {
                // Cell coordinates with y up, so shapes read like the screen.
                const Vec2 p{x + 0.5f, kCell - y - 0.5f};
                const float a = Coverage(shape(p)) * color.w;
                if (a <= 0) continue;
                // The atlas is stored top row first, while p.y grows upwards.
                uint8_t* px = &rgba[(size_t(cellY * kCell + y) * BuiltinPictures::kSize +
                                     size_t(cellX * kCell + x)) *
                                    4];
                const float dstA = px[3] / 255.0f;
                const float outA = a + dstA * (1 - a);
                for (int k = 0; k < 3; ++k) {
                    const float dst = px[k] / 255.0f;
                    // The stored colour is not premultiplied, so the blend is divided by the new
                    // alpha. Blue 0.9 at alpha 0.55 over an opaque 0.18 gives 0.495 + 0.081 =
                    // 0.576, and alpha stays 1.
                    const float c = (color[k] * a + dst * dstA * (1 - a)) / std::max(outA, 1e-6f);
                    px[k] = uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
                }
                px[3] = uint8_t(std::lround(outA * 255));
            }
    }
};

// Ten corners 36° apart, starting with an outer one straight up and alternating between the two
// radii.
std::vector<Vec2> Star(Vec2 c, float outer, float inner) {
    std::vector<Vec2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = std::numbers::pi_v<float> * (0.5f + i * 0.2f);
        const float r = i % 2 ? inner : outer;
        v.push_back(c + Vec2{std::cos(a), std::sin(a)} * r);
    }
    return v;
}

// A right-pointing arrow, turned by `quarterTurns` × 90° anticlockwise.
std::function<float(Vec2)> Arrow(int quarterTurns) {
    return [quarterTurns](Vec2 p) {
        Vec2 q = p - Vec2(64);
        // Turning the sample point clockwise turns the shape anticlockwise. With one turn, the
        // point (64, 114) is looked up at (114, 64), the arrow's tip, so the arrow points up.
        for (int i = 0; i < quarterTurns; ++i) q = {q.y, -q.x};
        q += Vec2(64);
        static const std::vector<Vec2> head{{70, 18}, {114, 64}, {70, 110}};
        const float shaft = RoundBox(q, {48, 64}, {36, 13}, 4);
        return std::min(Polygon(q, head), shaft) - 2;
    };
}
}  // namespace

BuiltinPictures::BuiltinPictures() : rgba_(size_t(kSize) * kSize * 4, 0) {
    const Vec4 white{1, 1, 1, 1};
    int next = 0;
    // Takes the next cell, row by row, and records the picture under `name`. Only a view of the
    // name is kept, so it must outlive this object, as the literals here do.
    auto add = [&](std::string_view name, float border, const std::function<void(Painter&)>& draw) {
        const int cx = next % kCells, cy = next / kCells;
        ++next;
        Painter painter{rgba_, cx, cy};
        draw(painter);
        BuiltinPicture pic;
        // Half a texel in, so filtering never reads the neighbouring cell.
        const float inset = 0.5f;
        // The third picture has cx 2 and cy 0, so its u runs from 256.5 / 640 to 383.5 / 640.
        pic.uvMin = {(cx * kCell + inset) / kSize, (cy * kCell + inset) / kSize};
        pic.uvMax = {((cx + 1) * kCell - inset) / kSize, ((cy + 1) * kCell - inset) / kSize};
        pic.border = border;
        pic.texels = kCell;
        pictures_.push_back({name, pic});
    };
    // Must stay first, because white() returns entry 0. A constant -1 covers the cell right into
    // its corners.
    add("white", 0, [&](Painter& p) { p.Fill([](Vec2) { return -1.0f; }, white); });
    // The box starts 2 texels in and its corners have radius 40, so they end at 42, within the
    // border of 48 that nine-slicing keeps unstretched.
    add("rounded", 48, [&](Painter& p) {
        p.Fill([](Vec2 q) { return RoundBox(q, {64, 64}, {62, 62}, 40); }, white);
    });
    add("circle", 0, [&](Painter& p) {
        p.Fill([](Vec2 q) { return Circle(q, {64, 64}, 60); }, white);
    });
    add("ring", 0, [&](Painter& p) {
        // A band 8 texels either side of radius 52, from 44 to 60.
        p.Fill([](Vec2 q) { return std::abs(Circle(q, {64, 64}, 52)) - 8; }, white);
    });
    for (auto [name, turns] :
         {std::pair{"arrow_right", 0}, {"arrow_up", 1}, {"arrow_left", 2}, {"arrow_down", 3}})
        add(name, 0, [&, t = turns](Painter& p) { p.Fill(Arrow(t), white); });
    // An alias that shares the cell of arrow_right, which must have been added before this line.
    pictures_.push_back({"arrow", *Find("arrow_right")});
    add("coin", 0, [&](Painter& p) {
        p.Fill([](Vec2 q) { return Circle(q, {64, 64}, 60); }, {0.78f, 0.52f, 0.08f, 1});
        // Sits 2 texels higher than the disc beneath, so the dark rim is 8 texels thick at the
        // bottom and 4 at the top.
        p.Fill([](Vec2 q) { return Circle(q, {64, 66}, 54); }, {0.98f, 0.78f, 0.18f, 1});
        p.Fill(
            [](Vec2 q) {
                return std::abs(Circle(q, {64, 64}, 42)) - 3;
            },
            {0.85f, 0.6f, 0.1f, 1});
        const auto star = Star({64, 63}, 28, 12);
        p.Fill([&](Vec2 q) { return Polygon(q, star); }, {0.86f, 0.6f, 0.1f, 1});
        p.Fill([](Vec2 q) { return Circle(q, {46, 88}, 10); }, {1, 1, 0.9f, 0.55f});
    });
    add("pause", 0, [&](Painter& p) {
        p.Fill(
            [](Vec2 q) {
                return std::min(RoundBox(q, {42, 64}, {14, 46}, 5),
                                RoundBox(q, {86, 64}, {14, 46}, 5));
            },
            white);
    });
    add("play", 0, [&](Painter& p) {
        static const std::vector<Vec2> tri{{30, 14}, {112, 64}, {30, 114}};
        p.Fill([](Vec2 q) { return Polygon(q, tri) - 3; }, white);
    });
    add("star", 0, [&](Painter& p) {
        const auto star = Star({64, 60}, 60, 25);
        p.Fill([&](Vec2 q) { return Polygon(q, star) - 2; }, white);
    });
    add("check", 0, [&](Painter& p) {
        p.Fill(
            [](Vec2 q) {
                return std::min(Segment(q, {20, 66}, {50, 34}, 20),
                                Segment(q, {50, 34}, {108, 96}, 20));
            },
            white);
    });
    add("cross", 0, [&](Painter& p) {
        p.Fill(
            [](Vec2 q) {
                return std::min(Segment(q, {26, 26}, {102, 102}, 20),
                                Segment(q, {26, 102}, {102, 26}, 20));
            },
            white);
    });
    add("lock", 0, [&](Painter& p) {
        p.Fill(
            [](Vec2 q) {
                const float body = RoundBox(q, {64, 44}, {42, 34}, 8);
                // The second operand cuts the ring off below y = 78, the top of the body. The legs
                // are as wide as the ring's band, x 30 to 46 and 82 to 98, and close the joint.
                const float shackle = std::max(std::abs(Circle(q, {64, 80}, 26)) - 8, 78 - q.y);
                const float legs =
                    std::min(RoundBox(q, {38, 74}, {8, 8}, 0), RoundBox(q, {90, 74}, {8, 8}, 0));
                const float hole = Circle(q, {64, 48}, 8);
                return std::max(std::min({body, shackle, legs}), -hole);
            },
            white);
    });
    add("home", 0, [&](Painter& p) {
        static const std::vector<Vec2> roof{{10, 64}, {64, 116}, {118, 64}};
        p.Fill(
            [](Vec2 q) {
                const float house = std::min(Polygon(q, roof), RoundBox(q, {64, 40}, {38, 30}, 3));
                const float door = RoundBox(q, {64, 28}, {12, 20}, 3);
                return std::max(house, -door);
            },
            white);
    });
    add("restart", 0, [&](Painter& p) {
        static const std::vector<Vec2> head{{84, 112}, {118, 86}, {80, 70}};
        p.Fill(
            [](Vec2 q) {
                const Vec2 d = q - Vec2(64);
                const float arc = std::abs(glm::length(d) - 42) - 10;
                // Leave a gap at the top right where the arrow head sits.
                const float gap = (d.x > 0 && d.y > 0 && d.y > d.x * 0.2f) ? 1e3f : 0;
                // In the gap the value 999 puts the arc far outside; elsewhere -1 leaves its
                // coverage as it was. The head is joined after the cut, so the gap does not touch
                // it.
                return std::min(std::max(arc, gap - 1), Polygon(q, head));
            },
            white);
    });
}

const BuiltinPicture* BuiltinPictures::Find(std::string_view name) const {
    for (const Entry& e : pictures_)
        if (e.name == name) return &e.picture;
    return nullptr;
}

}  // namespace ls::desktop
