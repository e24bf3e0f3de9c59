#pragma once
// Bakes a road segment's light-map when the scene is built: light pools under the lamp heads
// and the glow of lit windows on the ground, over a strip that holds the road and what stands
// low beside it. Positions are road coordinates of the segment (x across, z along the road from
// the segment's middle). The map's x runs along the road, its y across it.
#include <cstdint>
#include <vector>

#include "core/math.h"
#include "scenes/scene_content.h"

namespace ls::scenes {

struct LightmapArea {
    float left = 0, width = 1;  // metres across: where the strip starts, and its width
    float length = 1;           // metres along: the whole segment, centred on z = 0
    int texelsAlong = 1, texelsAcross = 1;

    static LightmapArea Around(const RoadDef& road, float segmentLength, float texelsPerMetre);
    // Scale and offset that take the local x-z square of a mesh that lies `size` metres
    // (across, along) at `centre` (x, z), turned as the segment's parts are, onto the map.
    Vec4 ScaleOffset(Vec2 centre, Vec2 size) const;
};

class LightBaker {
public:
    LightBaker(const BakedLightDef& light, const LightmapArea& area) : light_(light), area_(area) {}

    void AddLamp(Vec3 head) { lamps_.push_back(head); }
    // A lit window face at `faceX`, from `fromZ` to `toZ`, glowing toward `toRoad` (+1: +x).
    void AddWindow(float faceX, float toRoad, float fromZ, float toZ) { windows_.push_back({faceX, toRoad, fromZ, toZ}); }

    // RGB texels, row by row (rows across the road), encoded as LightmapSet keeps them.
    std::vector<uint8_t> Bake(float scale) const;
    // Linear light at a point of the ground.
    Vec3 LightAt(float x, float z) const;

private:
    struct Window {
        float faceX, toRoad, fromZ, toZ;
    };
    BakedLightDef light_;
    LightmapArea area_;
    std::vector<Vec3> lamps_;
    std::vector<Window> windows_;
};

}  // namespace ls::scenes
