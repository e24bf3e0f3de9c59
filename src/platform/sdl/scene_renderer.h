#pragma once
// Draws the active scene through its first enabled camera: a sky gradient, the sun's
// shadow map, lit primitive meshes (one instanced draw per mesh kind and pass), fog,
// and camera-facing 3D text.
#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <vector>

#include "core/math.h"
#include "core/render_components.h"
#include "core/ui.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/primitive_meshes.h"
#include "platform/sdl/stream_buffer.h"

namespace ls {
class Game;
class Log;
}  // namespace ls

namespace ls::desktop {

class FontAtlas;
class QuadBatch;
struct TextLayout;

// Sky, fog and ambient as drawn this frame (a scene's SceneLook, or derived defaults).
struct ResolvedLook {
    Vec3 skyTop, skyHorizon, skyGround, fogColor, ambientSky, ambientGround;
    float fogStart = 0, fogEnd = 0, shadowDistance = 70;
    bool shadows = true;
};
ResolvedLook ResolveLook(const SceneLook* look, const Camera& camera);

// The camera's view (our +z forward, left-handed world) as GL matrices.
struct CameraView {
    Mat4 view{1}, projection{1}, viewProjection{1};
    Vec3 position{0, 0, 0}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
};
CameraView MakeCameraView(const Camera& camera, Vec3 position, Quat rotation, float aspect);

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(Log& log, int shadowMapSize = 2048);
    // Draws into `framebuffer` (0: the window's) of `viewport` pixels; `realDelta` runs
    // camera jolts.
    void Render(Game& game, GLuint framebuffer, Vec2 viewport, float realDelta, QuadBatch& batch,
                FontAtlas& font, DrawStats& stats);
    // The camera used by the last frame, if any.
    const Camera* lastCamera() const { return lastCamera_; }
    const CameraView& lastView() const { return view_; }

  private:
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
        float lightmap[4] = {1, 1, 0, 0};
    };
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        size_t instanceOffset = 0;  // this frame's instances in the instance stream, in bytes
    };
    struct Batch {
        std::vector<Instance> opaque, transparent, casters;
        std::vector<std::pair<float, Instance>> sorting;
    };

    void Collect(Game& game, const Mat4& lightViewProj, float shadowHalf, bool shadows);
    void Upload();
    // Puts the scene's light-maps on the GPU when they are not the ones already there.
    void UploadLightmaps(const LightmapSet* set);
    void DrawRange(const GpuMesh& mesh, size_t first, size_t count, DrawStats& stats);
    void DrawSky(const ResolvedLook& look, Vec3 sunDirection, Vec3 sunGlow, const Vec3& grade,
                 DrawStats& stats);
    void DrawText3D(Game& game, QuadBatch& batch, FontAtlas& font, DrawStats& stats);
    void SetCommonUniforms(const GlProgram& p, const ResolvedLook& look, const Vec3& grade);

    GlProgram meshProgram_, shadowProgram_, skyProgram_;
    std::array<GpuMesh, kPrimitiveMeshCount> meshes_{};
    StreamBuffer instances_;  // every mesh kind's instances of the frame, one after another
    std::array<Batch, kPrimitiveMeshCount> batches_{};
    GLuint skyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    GLuint lightmapTexture_ = 0;
    uint64_t lightmapStamp_ = 0;
    int lightmapLayers_ = 0;
    float lightmapScale_ = 1;
    int shadowSize_ = 2048;
    bool ready_ = false;
    CameraView view_;
    const Camera* lastCamera_ = nullptr;
    std::array<Vec4, 6> frustum_{};
    std::unique_ptr<TextLayout> text_;
    std::vector<const Light*> suns_, points_;
    std::vector<TextSpan> spans_;
    uint32_t joltSeed_ = 12345;
};

}  // namespace ls::desktop
