#include "scenes/light_baker.h"

#include <algorithm>
#include <cmath>

namespace ls::scenes {

namespace {
// Metres of ground beside each barrier that the map holds: the pavement, the fences and the
// feet of the buildings, where windows throw their light.
constexpr float kMargin = 14;
constexpr float kWindowReach = 2.5f;  // metres in which a window's glow falls to a third
}  // namespace

LightmapArea LightmapArea::Around(const RoadDef& road, float segmentLength, float texelsPerMetre) {
    LightmapArea a;
    a.left = road.left() - road.barrierThickness - kMargin;
    a.width = road.right() - road.left() + 2 * (road.barrierThickness + kMargin);
    a.length = segmentLength;
    a.texelsAlong = std::max(2, static_cast<int>(std::lround(segmentLength * texelsPerMetre)));
    a.texelsAcross = std::max(2, static_cast<int>(std::lround(a.width * texelsPerMetre)));
    return a;
}

Vec4 LightmapArea::ScaleOffset(Vec2 centre, Vec2 size) const {
    // Under the segment's turn a mesh's local x runs backwards along the road and its local z
    // across it: the map's x (along) follows the mesh's x, reversed; its y (across) the mesh's z.
    return {-size.y / length, size.x / width, (centre.y + size.y / 2 + length / 2) / length,
            (centre.x - size.x / 2 - left) / width};
}

Vec3 LightBaker::LightAt(float x, float z) const {
    Vec3 total{0, 0, 0};
    const Vec3 lamp = Vec3{light_.lampColor.r, light_.lampColor.g, light_.lampColor.b} * light_.lampIntensity;
    for (const Vec3& head : lamps_) {
        const float h2 = std::max(head.y * head.y, 1.0f);
        const float d2 = (x - head.x) * (x - head.x) + (z - head.z) * (z - head.z);
        if (d2 > 9 * h2) continue;
        // A pool about as wide as the lamp is high, fading out smoothly by three times that.
        const float fall = std::pow(h2 / (h2 + d2), 2.0f) * (1 - d2 / (9 * h2));
        total += lamp * fall;
    }
    const Vec3 glow = Vec3{light_.windowColor.r, light_.windowColor.g, light_.windowColor.b} * light_.windowGlow;
    for (const Window& w : windows_) {
        const float out = (x - w.faceX) * w.toRoad;  // metres in front of the face
        if (out < 0 || out > 4 * kWindowReach) continue;
        const float beyond = std::max({0.0f, w.fromZ - z, z - w.toZ});
        total += glow * std::exp(-out / kWindowReach - beyond / 1.5f);
    }
    return total;
}

std::vector<uint8_t> LightBaker::Bake(float scale) const {
    const int nx = area_.texelsAlong, ny = area_.texelsAcross;
    std::vector<uint8_t> texels(static_cast<size_t>(nx) * static_cast<size_t>(ny) * 3, 0);
    // The outermost texels stay dark: what lies beyond the map (the far ground) samples them.
    for (int j = 1; j + 1 < ny; ++j) {
        const float x = area_.left + (static_cast<float>(j) + 0.5f) / static_cast<float>(ny) * area_.width;
        for (int i = 1; i + 1 < nx; ++i) {
            const float z = -area_.length / 2 + (static_cast<float>(i) + 0.5f) / static_cast<float>(nx) * area_.length;
            const Vec3 e = LightAt(x, z);
            uint8_t* t = &texels[(static_cast<size_t>(j) * static_cast<size_t>(nx) + static_cast<size_t>(i)) * 3];
            for (int c = 0; c < 3; ++c)
                t[c] = static_cast<uint8_t>(std::lround(255 * std::sqrt(std::clamp(e[c] / scale, 0.0f, 1.0f))));
        }
    }
    return texels;
}

}  // namespace ls::scenes
