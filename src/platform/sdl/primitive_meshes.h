#pragma once
// The unit primitive meshes: box and sphere of size 1, plane 1×1 in x-z facing +y,
// cylinder of height 1 and diameter 1 along y, all centred on the origin.
#include <cstdint>
#include <vector>

#include "core/render_components.h"

namespace ls::desktop {

struct MeshVertex {
    float position[3];
    float normal[3];
    float occlusion;  // 1 open, lower towards the mesh's bottom (cheap contact darkening)
    // Face coordinates, 0 to 1 across each face: u along a side (x, or z on the x faces) and
    // v up it, x and z on the top and bottom; around and up a cylinder, around and down a sphere.
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, counter-clockwise seen from outside
};

MeshData MakePrimitiveMesh(PrimitiveMesh kind);

inline constexpr int kPrimitiveMeshCount = 4;

}  // namespace ls::desktop
