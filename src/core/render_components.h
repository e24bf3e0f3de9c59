#pragma once
// What the renderer draws: primitive meshes, the camera, lights and screen effects.
#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/math.h"

namespace ls {

enum class PrimitiveMesh { Box, Plane, Cylinder, Sphere };

struct ModelMesh;

// The surface patterns a renderer holds, laid over a mesh's colour (None: the flat colour).
enum class SurfaceTexture { None, Asphalt, LanePaint, Kerb, Facade, Concrete, Sand, Grass, Rock, Water, Paving };
inline constexpr int kSurfaceTextureCount = 10;  // the patterns after None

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
    static constexpr ShownKind kShownKind = ShownKind::MeshRenderer;
    ShownKind shownKind() const override { return kShownKind; }
    PrimitiveMesh mesh = PrimitiveMesh::Box;
    // A model's mesh drawn in place of the primitive (none: the primitive). Its painted parts
    // take `color`, its glowing parts glow by `emission` (black: unlit, white: as modelled).
    const ModelMesh* model = nullptr;
    Color color{0.8f, 0.8f, 0.8f, 1};
    Color emission{0, 0, 0, 1};  // lights and indicators glow
    bool enabled = true;
    // The pattern laid over the colour, and how it repeats across each face: the face's own
    // coordinates (0 to 1 across the unit mesh) times the scale (xy) plus the offset (zw).
    SurfaceTexture texture = SurfaceTexture::None;
    Vec4 textureScaleOffset{1, 1, 0, 0};
    // Baked lighting fields carried by scenery (light-map index -1: none). The index picks a
    // map of the scene's LightmapSet; the scale (xy) and offset (zw) take the mesh's local x-z
    // square (each axis 0 to 1 across the unit mesh) onto that map's 0 to 1 square.
    int lightmapIndex = -1;
    Vec4 lightmapScaleOffset{1, 1, 0, 0};
    int realtimeLightmapIndex = -1;
    Vec4 realtimeLightmapScaleOffset{1, 1, 0, 0};
    // Unit mesh: box and sphere of size 1, plane 1×1 in x-z, cylinder of height 1, along y.
    // World bounds: the box of the mesh (the model's or the primitive's) under the object's
    // transform.
    Bounds worldBounds() const;
};

class Camera : public Component {
public:
    LS_COMPONENT(Camera)
    static constexpr ShownKind kShownKind = ShownKind::Camera;
    ShownKind shownKind() const override { return kShownKind; }
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f, farClip = 1000;
    // On screens narrower than this width / height the view widens vertically, so that it keeps
    // the horizontal angle it has at this shape (a tall screen still shows as much across); 0: off.
    float holdAspect = 0;
    // Vertical field of view in degrees on a screen of `aspect` (width / height).
    float VerticalFieldOfView(float aspect) const;
    Color background{0.5f, 0.7f, 0.9f, 1};
    bool enabled = true;
    // Short jolt asked for by the device's vibrate on desktop (seconds left).
    float jolt = 0;
};

enum class LightKind { Directional, Point };

class Light : public Component {
public:
    LS_COMPONENT(Light)
    static constexpr ShownKind kShownKind = ShownKind::Light;
    ShownKind shownKind() const override { return kShownKind; }
    LightKind kind = LightKind::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;
    bool enabled = true;
    // Its light is already in the light-maps: surfaces with baked light do not take it again.
    bool baked = false;
};

// The far layer drawn above the horizon, and what shines in the sky.
enum class DistantKind { None, Skyline, Hills, Mesas };
enum class SkyBody { Sun, Moon };

// How a scene's sky, fog and ambient light look; the renderer takes the first shown one
// (none: a sky derived from the camera's background).
class SceneLook : public Component {
public:
    LS_COMPONENT(SceneLook)
    static constexpr ShownKind kShownKind = ShownKind::SceneLook;
    ShownKind shownKind() const override { return kShownKind; }
    Color skyTop{0.30f, 0.52f, 0.85f, 1};
    Color skyHorizon{0.78f, 0.86f, 0.94f, 1};
    Color skyGround{0.42f, 0.46f, 0.45f, 1};  // below the horizon, where no ground is drawn
    Color fogColor{0.78f, 0.86f, 0.94f, 1};   // usually the horizon's
    float fogStart = 80, fogEnd = 600;       // metres from the camera; end <= start: no fog
    Color ambientSky{0.42f, 0.47f, 0.55f, 1};     // light from above on shadowed faces
    Color ambientGround{0.22f, 0.21f, 0.19f, 1};  // light bounced from below
    bool shadows = true;                          // the first directional light casts them
    float shadowDistance = 70;                    // metres ahead of the camera
    DistantKind distant = DistantKind::None;      // skyline, hills or mesas beyond the fog
    Color distantColor{0.4f, 0.45f, 0.5f, 1};     // their colour before the haze
    float distantHeight = 4;                      // degrees above the horizon at their tallest
    SkyBody skyBody = SkyBody::Sun;               // a disc toward the first directional light
};

// The baked light-maps of a scene, kept as data that a renderer uploads once: `maps` of
// width × height RGB texels each (width along the map's x, row by row), every map the same
// size. A texel t holds (t / 255)² × `scale` of linear light; the square root spends the
// bytes where dark scenes need them.
class LightmapSet : public Component {
public:
    LS_COMPONENT(LightmapSet)
    static constexpr ShownKind kShownKind = ShownKind::LightmapSet;
    ShownKind shownKind() const override { return kShownKind; }
    LightmapSet();
    LightmapSet(const LightmapSet& other);
    int width = 0, height = 0;
    float scale = 4;
    std::vector<std::vector<uint8_t>> maps;
    // Differs for every set made in this process: a renderer knows whether it has this one.
    uint64_t stamp() const { return stamp_; }

private:
    uint64_t stamp_;
};

// A full-screen effect (colour grading) that can be switched on or off.
class ScreenEffect : public Component {
public:
    LS_COMPONENT(ScreenEffect)
    static constexpr ShownKind kShownKind = ShownKind::ScreenEffect;
    ShownKind shownKind() const override { return kShownKind; }
    bool enabled = false;
    float saturation = 1.2f, contrast = 1.1f;
};

}  // namespace ls
