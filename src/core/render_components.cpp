/*
 * Computes the camera's vertical angle on narrow screens, the stamps that tell light-map sets
 * apart, and the world boxes of meshes.
 */
#include "core/render_components.h"

#include "core/model.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/scene_object.h"

namespace ls {

float Camera::VerticalFieldOfView(float aspect) const {
    const float fov = std::clamp(fieldOfView, 1.0f, 179.0f);
    if (!(holdAspect > 0) || !(aspect > 0) || aspect >= holdAspect) return fov;
    // The half-angle's tangent times holdAspect is the horizontal half width to keep; dividing by
    // aspect turns it back to vertical. 60 degrees held at 1.5 becomes about 98 at 0.75.
    const float halfTan = std::tan(glm::radians(fov) / 2) * holdAspect / aspect;
    return std::min(179.0f, glm::degrees(2 * std::atan(halfTan)));
}

namespace {
uint64_t NextLightmapStamp() {
    static std::atomic<uint64_t> next{0};
    return ++next;
}
}  // namespace

LightmapSet::LightmapSet() : stamp_(NextLightmapStamp()) {}
// A copy takes a fresh stamp, because its maps can change apart from the original's.
LightmapSet::LightmapSet(const LightmapSet& other)
    : Component(other), width(other.width), height(other.height), scale(other.scale), maps(other.maps),
      stamp_(NextLightmapStamp()) {}

Bounds MeshRenderer::worldBounds() const {
    Vec3 half{0.5f, 0.5f, 0.5f};
    Vec3 middle{0, 0, 0};
    if (model) {
        half = model->bounds.extents;
        middle = model->bounds.center;
    } else if (mesh == PrimitiveMesh::Plane) {
        half.y = 0;
    }
    const Mat4 m = object().transform().localToWorld();
    const Vec3 center = Vec3(m * Vec4(middle, 1));
    // Extents of a transformed box: sum of |axis| contributions.
    Vec3 extents{0, 0, 0};
    for (int axis = 0; axis < 3; ++axis) {
        // A unit box turned 45 degrees about y gets 0.354 + 0.354 = 0.707 as its x extent.
        const Vec3 column = Vec3(m[axis]) * half[axis];
        extents += Vec3(std::abs(column.x), std::abs(column.y), std::abs(column.z));
    }
    return {center, extents};
}

}  // namespace ls
