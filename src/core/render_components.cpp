#include "core/render_components.h"

#include <cmath>

#include "core/scene_object.h"

namespace ls {

Bounds MeshRenderer::worldBounds() const {
    Vec3 half{0.5f, 0.5f, 0.5f};
    if (mesh == PrimitiveMesh::Plane) half.y = 0;
    const Mat4 m = object().transform().localToWorld();
    const Vec3 center = Vec3(m * Vec4(0, 0, 0, 1));
    // Extents of a transformed box: sum of |axis| contributions.
    Vec3 extents{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 column = Vec3(m[axis]) * half[axis];
        extents += Vec3(std::abs(column.x), std::abs(column.y), std::abs(column.z));
    }
    return {center, extents};
}

}  // namespace ls
