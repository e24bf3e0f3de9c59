#pragma once
// What the renderer draws: primitive meshes, the camera, lights and screen effects.
#include "core/component.h"
#include "core/math.h"

namespace ls {

enum class PrimitiveMesh { Box, Plane, Cylinder, Sphere };

// Axis-aligned box in world space.
struct Bounds {
    Vec3 center{0, 0, 0};
    Vec3 extents{0, 0, 0};  // half size
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class MeshRenderer : public Component {
public:
    LS_COMPONENT(MeshRenderer)
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    Color color{0.8f, 0.8f, 0.8f, 1};
    Color emission{0, 0, 0, 1};  // lights and indicators glow
    bool enabled = true;
    // Baked lighting fields carried by scenery (light-map index -1: none).
    int lightmapIndex = -1;
    Vec4 lightmapScaleOffset{1, 1, 0, 0};
    // Unit mesh: box and sphere of size 1, plane 1×1 in x-z, cylinder of height 1, along y.
    // World bounds: the box of the mesh under the object's transform.
    Bounds worldBounds() const;
};

class Camera : public Component {
public:
    LS_COMPONENT(Camera)
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    Color background{0.5f, 0.7f, 0.9f, 1};
    bool enabled = true;
    // Short jolt asked for by the device's vibrate on desktop (seconds left).
    float jolt = 0;
};

enum class LightKind { Directional, Point };

class Light : public Component {
public:
    LS_COMPONENT(Light)
    LightKind kind = LightKind::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    bool enabled = true;
};

// A full-screen effect (colour grading) that can be switched on or off.
class ScreenEffect : public Component {
public:
    LS_COMPONENT(ScreenEffect)
    bool enabled = false;
    float saturation = 1.2f, contrast = 1.1f;
};

}  // namespace ls
