#pragma once
// Draws the active scene through its first enabled camera: a sky gradient, the sun's
// shadow map, lit primitive and model meshes (one instanced draw per mesh and pass), fog,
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
struct ModelMesh;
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
    DistantKind distant = DistantKind::None;
    Vec3 distantColor{0.4f, 0.45f, 0.5f};
    float distantHeight = 0;  // radians
    bool moon = false, litWindows = false;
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
    // Bytes of surface texture on the GPU (0 until a textured part is first drawn), and
    // whether they are the files' ETC2 blocks or texels decoded from them.
    size_t surfaceTextureBytes() const { return surfaceBytes_; }
    bool surfacesCompressed() const { return surfacesCompressed_; }
    // Set before the first frame: ETC2 blocks go to the GPU as they are (else decoded).
    bool compressedSurfaces = true;

  private:
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];
        float lightmap[4] = {1, 1, 0, 0};
        float surface[4] = {1, 1, 0, 0};
        float material[4] = {0, 0, 0, 0};
    };
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei indexCount = 0;
        size_t instanceOffset = 0;  // this frame's instances in the instance stream, in bytes
    };
    // What one renderer gives a frame: its instance for a pass of one mesh.
    enum Pass : uint32_t { kOpaque, kTransparent, kCaster, kWarmUp, kPassCount };
    struct Entry {
        uint32_t slot;  // (mesh index) × kPassCount + pass
        float depth;    // squared distance from the camera, for transparent ones
        Instance inst;
    };

    void Collect(Game& game, const Mat4& lightViewProj, float shadowHalf, bool shadows);
    void Upload();
    // Puts the scene's light-maps on the GPU when they are not the ones already there.
    void UploadLightmaps(const LightmapSet* set);
    // The mesh index of a renderer's mesh, putting a model's mesh on the GPU the first time.
    size_t MeshIndex(const MeshRenderer& r);
    size_t MeshIndex(const ModelMesh& mesh);
    // Puts every mesh of the models decoded so far on the GPU, so that a kind of car first
    // seen mid-ride costs the frame no upload and grows no list.
    void UploadDecodedModels();
    void DrawWarmUps(DrawStats& stats);
    void UploadModelMesh(const ModelMesh& mesh);
    void FinishMeshArrays(GpuMesh& m, const std::vector<uint16_t>& indices);
    void DrawPass(Pass pass, DrawStats& stats);
    void DrawOpaque(DrawStats& stats);
    void DrawSlot(size_t mesh, Pass pass, DrawStats& stats);
    // The lit mesh program with or without the shadow map's taps, built the first time it is
    // asked for; none if the driver refuses it.
    const GlProgram* MeshProgram(bool shadows);
    // Puts the surface textures on the GPU the first time a frame shows a textured part.
    void UploadSurfaces();
    void DrawRange(const GpuMesh& mesh, size_t first, size_t count, DrawStats& stats);
    void DrawSky(const ResolvedLook& look, Vec3 sunDirection, Vec3 sunGlow, const Vec3& grade,
                 DrawStats& stats);
    void DrawText3D(Game& game, QuadBatch& batch, FontAtlas& font, DrawStats& stats);
    void SetCommonUniforms(const GlProgram& p, const ResolvedLook& look, const Vec3& grade);

    GlProgram shadowProgram_, skyProgram_;
    std::array<GlProgram, 2> meshPrograms_;  // without, with the shadow map
    std::array<bool, 2> meshProgramFailed_{};
    // The primitives first, then each model mesh met so far; modelIndex_[mesh id] is its place.
    std::vector<GpuMesh> meshes_;
    std::vector<int> modelIndex_;
    size_t decodedModels_ = 0;
    size_t warmUps_ = 0;  // the last meshes uploaded, still to be drawn once unseen
    // This frame's instances, gathered in any order, then laid out by slot in `staging_`
    // (starting at `slotStart_[slot]`), each mesh's slots together, streamed to `instances_`.
    std::vector<Entry> entries_, transparent_;
    std::vector<Instance> staging_;
    std::vector<uint32_t> slotStart_;
    std::vector<float> nearest_;  // per mesh: its nearest opaque instance's squared distance
    std::vector<std::pair<float, uint32_t>> order_;  // the opaque pass's meshes, nearest first
    StreamBuffer instances_;  // every mesh's instances of the frame, one after another
    GLuint skyVao_ = 0;
    GLuint shadowFbo_ = 0, shadowTexture_ = 0;
    GLuint lightmapTexture_ = 0;
    GLuint surfaceTexture_ = 0;
    bool wantsSurfaces_ = false, surfacesTried_ = false, surfacesCompressed_ = false;
    Log* log_ = nullptr;
    uint64_t lightmapStamp_ = 0;
    int lightmapLayers_ = 0;
    float lightmapScale_ = 1;
    int shadowSize_ = 2048;
    size_t surfaceBytes_ = 0;
    bool ready_ = false;
    CameraView view_;
    const Camera* lastCamera_ = nullptr;
    std::array<Vec4, 6> frustum_{};
    std::unique_ptr<TextLayout> text_;
    std::vector<const Light*> suns_, points_;
    std::vector<TextSpan> spans_;
    bool text3DWarm_ = false;  // the 3D text pass has drawn once: its buffers and the driver's code are made
    uint32_t joltSeed_ = 12345;
};

}  // namespace ls::desktop
