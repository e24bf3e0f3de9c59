#include "platform/sdl/scene_renderer.h"

#include "platform/sdl/stable_sort_by_key.h"

#include <optional>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/game.h"
#include "core/log.h"
#include "core/model.h"
#include "core/model_library.h"
#include "core/scene_object.h"
#include "core/ui.h"
#include "platform/sdl/font_atlas.h"
#include "platform/sdl/quad_batch.h"
#include "platform/sdl/surface_texture_files.h"
#include "platform/sdl/surface_upload.h"

namespace ls::desktop {

namespace {
constexpr int kMaxSuns = 2;
constexpr int kMaxPoints = 4;

Vec3 Rgb(Color c) { return {c.r, c.g, c.b}; }
Vec3 ToLinear(Vec3 c) { return glm::pow(glm::max(c, Vec3(0)), Vec3(2.2f)); }

// Extracts the six planes (inward normals) of a GL view-projection.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    const Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
    const Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
    const Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
    const Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
    std::array<Vec4, 6> planes{row3 + row0, row3 - row0, row3 + row1,
                               row3 - row1, row3 + row2, row3 - row2};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
    return planes;
}

bool SphereInside(const std::array<Vec4, 6>& planes, Vec3 c, float r) {
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), c) + p.w < -r) return false;
    return true;
}

// A few frames of a busy ride's instances, shadow casters included.
constexpr size_t kInstanceStreamBytes = size_t(4) << 20;

// Model matrix, colour, emission (w: light-map layer + 1, 0 for none), light-map scale/offset,
// surface pattern scale/offset, material (x: pattern layer + 1, 0 for none).
constexpr int kInstanceVectors = 9;

// Per-vertex surface of model meshes (texture coordinates, base colour, glow, metal /
// roughness / tint); primitives leave them to the constant values below.
constexpr GLuint kUvAttribute = 10, kBaseAttribute = 11, kGlowAttribute = 12, kSurfaceAttribute = 13;

// What a primitive's vertices read for the surface attributes: a white base tinted by the
// renderer's colour, the renderer's emission as it is, a plain non-metal.
void SetPrimitiveSurface() {
    glVertexAttrib2f(kUvAttribute, 0, 0);
    glVertexAttrib4f(kBaseAttribute, 1, 1, 1, 1);
    glVertexAttrib3f(kGlowAttribute, 1, 1, 1);
    glVertexAttrib3f(kSurfaceAttribute, 0, 0.5f, 1);
    glVertexAttrib1f(2, 1);  // models have no contact darkening
}

// The attribute of an instance vector: the first seven before the models' per-vertex surface,
// the pattern's two after it.
GLuint InstanceAttribute(int i) { return GLuint(i < 7 ? 3 + i : 14 + (i - 7)); }

void SetInstanceAttributes(size_t byteOffset) {
    const auto stride = GLsizei(sizeof(float) * 4 * kInstanceVectors);
    for (int i = 0; i < kInstanceVectors; ++i) {
        const size_t offset = byteOffset + sizeof(float) * 4 * size_t(i);
        glVertexAttribPointer(InstanceAttribute(i), 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset));
    }
}
}  // namespace

ResolvedLook ResolveLook(const SceneLook* look, const Camera& camera) {
    ResolvedLook r;
    static const SceneLook defaults;  // made once: a component is not a per-frame value
    const SceneLook& s = look ? *look : defaults;
    r.ambientSky = Rgb(s.ambientSky);
    r.ambientGround = Rgb(s.ambientGround);
    r.shadows = s.shadows;
    r.shadowDistance = s.shadowDistance;
    if (look) {
        r.skyTop = Rgb(s.skyTop);
        r.skyHorizon = Rgb(s.skyHorizon);
        r.skyGround = Rgb(s.skyGround);
        r.fogColor = Rgb(s.fogColor);
        r.fogStart = s.fogStart;
        r.fogEnd = s.fogEnd;
        r.distant = s.distant;
        r.distantColor = Rgb(s.distantColor);
        r.distantHeight = glm::radians(s.distantHeight);
        r.moon = s.skyBody == SkyBody::Moon;
        // A moonlit town keeps its lights on.
        r.litWindows = r.moon;
    } else {
        // No look set: a gentle gradient of the camera's background colour.
        const Vec3 bg = Rgb(camera.background);
        r.skyTop = bg;
        r.skyHorizon = glm::mix(bg, Vec3(1), 0.35f);
        r.skyGround = bg * 0.7f;
        r.fogColor = r.skyHorizon;
        r.fogStart = camera.farClip * 0.35f;
        r.fogEnd = camera.farClip * 0.98f;
    }
    return r;
}

CameraView MakeCameraView(const Camera& camera, Vec3 position, Quat rotation, float aspect) {
    CameraView v;
    const Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(rotation);
    // Our cameras look along +z; GL's look along -z.
    v.view = glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
    const float nearClip = std::max(camera.nearClip, 0.01f);
    const float farClip = std::max(camera.farClip, nearClip + 0.1f);
    v.projection = glm::perspective(glm::radians(camera.VerticalFieldOfView(aspect)), std::max(aspect, 0.01f),
                                    nearClip, farClip);
    v.viewProjection = v.projection * v.view;
    v.position = position;
    v.forward = rotation * kForward;
    v.right = rotation * kRight;
    v.up = rotation * kUp;
    return v;
}

SceneRenderer::SceneRenderer() = default;

SceneRenderer::~SceneRenderer() {
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint buffers[2] = {m.vertices, m.indices};
        glDeleteBuffers(2, buffers);
    }
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    if (lightmapTexture_) glDeleteTextures(1, &lightmapTexture_);
    if (surfaceTexture_) glDeleteTextures(1, &surfaceTexture_);
}

bool SceneRenderer::Init(Log& log, int shadowMapSize) {
    log_ = &log;
    // This process draws the models: they keep their vertices for the upload.
    ModelLibrary::Shared().KeepGeometry();
    text_ = std::make_unique<TextLayout>();
    if (!shadowProgram_.Build("shadow.vert", "shadow.frag", log) || !skyProgram_.Build("sky.vert", "sky.frag", log))
        return false;
    instances_.Init(kInstanceStreamBytes);
    for (int kind = 0; kind < kPrimitiveMeshCount; ++kind) {
        const MeshData data = MakePrimitiveMesh(PrimitiveMesh(kind));
        GpuMesh& m = meshes_.emplace_back();
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vertices);
        glGenBuffers(1, &m.indices);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        const auto stride = GLsizei(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, occlusion)));
        glEnableVertexAttribArray(kUvAttribute);
        glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        FinishMeshArrays(m, data.indices);
    }
    glGenVertexArrays(1, &skyVao_);

    shadowSize_ = shadowMapSize;
    if (shadowSize_ > 0) {
        glGenTextures(1, &shadowTexture_);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_,
                               0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            log.Error("renderer: no shadow map on this driver");
            glDeleteFramebuffers(1, &shadowFbo_);
            glDeleteTextures(1, &shadowTexture_);
            shadowFbo_ = shadowTexture_ = 0;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The variant this window's frames draw with; the other is made if a scene asks for it.
    if (!MeshProgram(shadowFbo_ != 0)) return false;
    order_.reserve(meshes_.size());
    nearest_.reserve(meshes_.size());
    ready_ = true;
    return true;
}

const GlProgram* SceneRenderer::MeshProgram(bool shadows) {
    GlProgram& p = meshPrograms_[shadows ? 1 : 0];
    if (!p.id() && !meshProgramFailed_[shadows ? 1 : 0]) {
        meshProgramFailed_[shadows ? 1 : 0] =
            !p.Build("mesh.vert", "mesh.frag", *log_, shadows ? "#define SHADOW_MAP 1\n" : "#define SHADOW_MAP 0\n");
    }
    return p.id() ? &p : nullptr;
}

void SceneRenderer::UploadModelMesh(const ModelMesh& mesh) {
    GpuMesh& m = meshes_.emplace_back();
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(ModelVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    const auto stride = GLsizei(sizeof(ModelVertex));
    const auto attribute = [&](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    };
    attribute(0, 3, offsetof(ModelVertex, position));
    attribute(1, 3, offsetof(ModelVertex, normal));
    attribute(kUvAttribute, 2, offsetof(ModelVertex, uv));
    attribute(kBaseAttribute, 4, offsetof(ModelVertex, color));
    attribute(kGlowAttribute, 3, offsetof(ModelVertex, emissive));
    attribute(kSurfaceAttribute, 3, offsetof(ModelVertex, metallic));
    FinishMeshArrays(m, mesh.indices);
}

// The rest of a mesh's vertex array, the same for every kind of mesh: its triangles, and the
// per-instance matrices read from the shared instance stream.
void SceneRenderer::FinishMeshArrays(GpuMesh& m, const std::vector<uint16_t>& indices) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    m.indexCount = GLsizei(indices.size());
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    for (int i = 0; i < kInstanceVectors; ++i) {
        glEnableVertexAttribArray(InstanceAttribute(i));
        glVertexAttribDivisor(InstanceAttribute(i), 1);
    }
    SetInstanceAttributes(0);
    glBindVertexArray(0);
}

size_t SceneRenderer::MeshIndex(const MeshRenderer& r) {
    if (!r.model || r.model->id < 0) return size_t(r.mesh);
    return MeshIndex(*r.model);
}

size_t SceneRenderer::MeshIndex(const ModelMesh& mesh) {
    const auto id = size_t(mesh.id);
    if (id >= modelIndex_.size()) modelIndex_.resize(id + 1, -1);
    if (modelIndex_[id] < 0) {
        modelIndex_[id] = int(meshes_.size());
        UploadModelMesh(mesh);
    }
    return size_t(modelIndex_[id]);
}

void SceneRenderer::UploadDecodedModels() {
    const ModelLibrary& library = ModelLibrary::Shared();
    if (library.decodedCount() == decodedModels_) return;
    decodedModels_ = library.decodedCount();
    const size_t before = meshes_.size();
    library.ForEachModel([this](const Model& model) {
        for (const ModelNode& n : model.nodes())
            if (n.mesh && n.mesh->id >= 0) MeshIndex(*n.mesh);
    });
    warmUps_ = meshes_.size() - before;
    slotStart_.reserve(meshes_.size() * kPassCount + 1);
    nearest_.reserve(meshes_.size());
    order_.reserve(meshes_.size());
    entries_.reserve(entries_.capacity() + meshes_.size());
    staging_.reserve(entries_.capacity());
}

// Drawn for real (a driver may skip a draw that writes nothing), into depth only, which is
// cleared again after them.
void SceneRenderer::DrawWarmUps(DrawStats& stats) {
    if (warmUps_ == 0) return;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_TRUE);
    DrawPass(kWarmUp, stats);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SceneRenderer::Collect(Game& game, const Mat4& lightViewProj, float shadowHalf, bool shadows) {
    // Room for every live renderer twice (drawn and casting), so that pooled copies shown for
    // the first time grow no list.
    const size_t live = game.LiveCount<MeshRenderer>();
    entries_.clear();
    transparent_.clear();
    if (entries_.capacity() < 2 * live) {  // a quarter over, for copies coming and going
        entries_.reserve(2 * live + live / 2);
        transparent_.reserve(live + live / 4);
        staging_.reserve(2 * live + live / 2);
    }
    for (const MeshRenderer* r : game.Shown<MeshRenderer>()) {
        if (!r->enabled) continue;
        const Mat4 m = r->object().transform().localToWorld();
        Vec3 centre{m[3]};
        float radius =
            0.5f * std::sqrt(glm::dot(Vec3(m[0]), Vec3(m[0])) + glm::dot(Vec3(m[1]), Vec3(m[1])) +
                             glm::dot(Vec3(m[2]), Vec3(m[2])));
        if (r->model) {
            // The sphere round the model's box under the transform.
            const Bounds& b = r->model->bounds;
            centre = Vec3(m * Vec4(b.center, 1));
            radius = glm::length(Vec3(m[0]) * b.extents.x) + glm::length(Vec3(m[1]) * b.extents.y) +
                     glm::length(Vec3(m[2]) * b.extents.z);
        }
        Instance inst;
        std::copy_n(glm::value_ptr(m), 16, inst.model);
        inst.color[0] = r->color.r, inst.color[1] = r->color.g, inst.color[2] = r->color.b,
        inst.color[3] = r->color.a;
        inst.emission[0] = r->emission.r, inst.emission[1] = r->emission.g,
        inst.emission[2] = r->emission.b, inst.emission[3] = 0;
        if (r->lightmapIndex >= 0 && r->lightmapIndex < lightmapLayers_) {
            inst.emission[3] = float(r->lightmapIndex + 1);
            std::copy_n(glm::value_ptr(r->lightmapScaleOffset), 4, inst.lightmap);
        }
        if (r->texture != SurfaceTexture::None) {
            std::copy_n(glm::value_ptr(r->textureScaleOffset), 4, inst.surface);
            inst.material[0] = float(int(r->texture));
            wantsSurfaces_ = true;
        }
        const auto slot = uint32_t(MeshIndex(*r) * kPassCount);
        if (SphereInside(frustum_, centre, radius)) {
            if (r->color.a < 0.999f) {
                transparent_.push_back(
                    {slot + kTransparent, glm::dot(centre - view_.position, centre - view_.position), inst});
            } else {
                entries_.push_back({slot + kOpaque, glm::dot(centre - view_.position, centre - view_.position), inst});
            }
        }
        if (shadows && r->color.a >= 0.5f) {
            const Vec4 p = lightViewProj * Vec4(centre, 1);
            const float reach = 1 + radius / shadowHalf;
            if (std::abs(p.x) <= reach && std::abs(p.y) <= reach && p.z <= 1 + radius)
                entries_.push_back({slot + kCaster, 0, inst});
        }
    }
    // The first draw of a model mesh that the clipper has to cut makes a software GL driver
    // compile code for it: each newly uploaded mesh is drawn once, spread round the camera so
    // that it is cut, into no colour and no depth (see DrawWarmUps), so that a kind of car or
    // building first met mid-ride costs that frame nothing.
    if (warmUps_ > 0) {
        Instance spread;
        const Mat4 m = glm::scale(glm::translate(Mat4(1), view_.position), Vec3(1000));
        std::copy_n(glm::value_ptr(m), 16, spread.model);
        for (size_t i = meshes_.size() - warmUps_; i < meshes_.size(); ++i)
            entries_.push_back({uint32_t(i * kPassCount + kWarmUp), 0, spread});
    }
    // Far to near within each mesh, as blending wants.
    std::sort(transparent_.begin(), transparent_.end(), [](const Entry& x, const Entry& y) {
        return x.slot != y.slot ? x.slot < y.slot : x.depth > y.depth;
    });
    entries_.insert(entries_.end(), transparent_.begin(), transparent_.end());

    // Near to far, so that the depth test turns away what is hidden before it is shaded (a
    // software rasteriser shades in the order it is given); the counting sort below keeps this
    // order within each slot. The transparent ones, already in their order, stay at the end.
    std::sort(entries_.begin(), entries_.end() - std::ptrdiff_t(transparent_.size()),
              [](const Entry& x, const Entry& y) { return x.depth < y.depth; });
    // Counting sort by slot: each mesh's instances of a pass lie together.
    const size_t slots = meshes_.size() * kPassCount;
    slotStart_.assign(slots + 1, 0);
    for (const Entry& e : entries_) ++slotStart_[e.slot + 1];
    for (size_t i = 0; i < slots; ++i) slotStart_[i + 1] += slotStart_[i];
    staging_.resize(entries_.size());
    nearest_.assign(meshes_.size(), std::numeric_limits<float>::max());
    for (const Entry& e : entries_) {
        if (e.slot % kPassCount == kOpaque)
            nearest_[e.slot / kPassCount] = std::min(nearest_[e.slot / kPassCount], e.depth);
        staging_[slotStart_[e.slot]++] = e.inst;
    }
    // Each start was moved to its slot's end: back one slot.
    for (size_t i = slots; i > 0; --i) slotStart_[i] = slotStart_[i - 1];
    slotStart_[0] = 0;
}

void SceneRenderer::UploadLightmaps(const LightmapSet* set) {
    const uint64_t stamp = set ? set->stamp() : 0;
    if (lightmapTexture_ && stamp == lightmapStamp_) return;
    lightmapStamp_ = stamp;
    lightmapLayers_ = 0;
    if (!lightmapTexture_) glGenTextures(1, &lightmapTexture_);
    glBindTexture(GL_TEXTURE_2D_ARRAY, lightmapTexture_);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const size_t bytes = set ? size_t(set->width) * size_t(set->height) * 3 : 0;
    bool whole = set && set->width > 0 && set->height > 0 && !set->maps.empty();
    for (size_t i = 0; whole && i < set->maps.size(); ++i) whole = set->maps[i].size() == bytes;
    if (!whole) {
        // Nothing baked (or a set that does not hold together): one dark texel, never sampled.
        const uint8_t dark[3] = {0, 0, 0};
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB8, 1, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, dark);
    } else {
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGB8, set->width, set->height, GLsizei(set->maps.size()), 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
        for (size_t i = 0; i < set->maps.size(); ++i)
            glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, GLint(i), set->width, set->height, 1, GL_RGB,
                            GL_UNSIGNED_BYTE, set->maps[i].data());
        lightmapLayers_ = int(set->maps.size());
        lightmapScale_ = set->scale;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

void SceneRenderer::UploadSurfaces() {
    if (surfacesTried_ || !wantsSurfaces_) return;
    surfacesTried_ = true;
    // Damaged files stop the game here, at the first frame that shows a textured part.
    const UploadedSurfaces up =
        UploadSurfaceLayers(LoadSurfaceTextures(SurfaceTexturesDir()), compressedSurfaces);
    surfaceTexture_ = up.texture;
    surfaceBytes_ = up.bytes;
    surfacesCompressed_ = up.compressed;
}

// The frame's instances, every mesh's together (in slot order), streamed at once.
void SceneRenderer::Upload() {
    if (staging_.empty()) return;
    const size_t at = instances_.Write(staging_.data(), staging_.size() * sizeof(Instance), sizeof(float) * 4);
    for (size_t i = 0; i < meshes_.size(); ++i)
        meshes_[i].instanceOffset = at + slotStart_[i * kPassCount] * sizeof(Instance);
}

void SceneRenderer::DrawPass(Pass pass, DrawStats& stats) {
    for (size_t i = 0; i < meshes_.size(); ++i) DrawSlot(i, pass, stats);
}

// Each mesh's opaque instances in one draw, the mesh with the nearest instance first.
void SceneRenderer::DrawOpaque(DrawStats& stats) {
    order_.clear();
    for (size_t i = 0; i < meshes_.size(); ++i)
        if (nearest_[i] < std::numeric_limits<float>::max()) order_.push_back({nearest_[i], uint32_t(i)});
    std::sort(order_.begin(), order_.end());
    for (const auto& [depth, mesh] : order_) DrawSlot(mesh, kOpaque, stats);
}

void SceneRenderer::DrawSlot(size_t mesh, Pass pass, DrawStats& stats) {
    const size_t slot = mesh * kPassCount + pass;
    DrawRange(meshes_[mesh], slotStart_[slot] - slotStart_[mesh * kPassCount], slotStart_[slot + 1] - slotStart_[slot],
              stats);
}

void SceneRenderer::DrawRange(const GpuMesh& mesh, size_t first, size_t count, DrawStats& stats) {
    if (count == 0) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances_.id());
    SetInstanceAttributes(mesh.instanceOffset + first * sizeof(Instance));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                            GLsizei(count));
    ++stats.drawCalls;
    stats.instances += int(count);
}

void SceneRenderer::SetCommonUniforms(const GlProgram& p, const ResolvedLook& look,
                                      const Vec3& grade) {
    glUniform3fv(p.Uniform("uCameraPos"), 1, glm::value_ptr(view_.position));
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(look.fogColor));
    glUniform2f(p.Uniform("uFogRange"), look.fogStart, look.fogEnd);
    glUniform3fv(p.Uniform("uGrade"), 1, glm::value_ptr(grade));
}

void SceneRenderer::DrawSky(const ResolvedLook& look, Vec3 sunDirection, Vec3 sunGlow,
                            const Vec3& grade, DrawStats& stats) {
    skyProgram_.Use();
    SetCommonUniforms(skyProgram_, look, grade);
    const Mat4 inverse = glm::inverse(view_.viewProjection);
    glUniformMatrix4fv(skyProgram_.Uniform("uInverseViewProj"), 1, GL_FALSE,
                       glm::value_ptr(inverse));
    glUniform3fv(skyProgram_.Uniform("uSkyTop"), 1, glm::value_ptr(look.skyTop));
    glUniform3fv(skyProgram_.Uniform("uSkyHorizon"), 1, glm::value_ptr(look.skyHorizon));
    glUniform3fv(skyProgram_.Uniform("uSkyGround"), 1, glm::value_ptr(look.skyGround));
    glUniform3fv(skyProgram_.Uniform("uSunDirection"), 1, glm::value_ptr(sunDirection));
    glUniform3fv(skyProgram_.Uniform("uSunGlow"), 1, glm::value_ptr(sunGlow));
    glUniform4f(skyProgram_.Uniform("uDistant"), float(int(look.distant)), look.distantHeight,
                look.litWindows ? 1.0f : 0.0f, look.moon ? 1.0f : 0.0f);
    glUniform3fv(skyProgram_.Uniform("uDistantColor"), 1, glm::value_ptr(look.distantColor));
    // On the far plane, behind all that the opaque pass drew: only the uncovered pixels run it.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++stats.drawCalls;
}

void SceneRenderer::Render(Game& game, GLuint framebuffer, Vec2 viewport, float realDelta,
                           QuadBatch& batch, FontAtlas& font, DrawStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    std::optional<OwnCpuTimer> ownWork(std::in_place, stats);  // until the batches are made
    Camera* camera = nullptr;
    for (Camera* c : game.Shown<Camera>())
        if (c->enabled) {
            camera = c;
            break;
        }
    lastCamera_ = camera;
    if (!ready_ || !camera) {
        glDepthMask(GL_TRUE);
        glClearColor(0.06f, 0.07f, 0.09f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }

    // The device's vibrate shakes the camera for a moment.
    Vec3 position = camera->transform().position();
    if (camera->jolt > 0) {
        auto next = [this] {
            joltSeed_ = joltSeed_ * 1664525u + 1013904223u;
            return float(joltSeed_ >> 8) / float(1u << 24) * 2 - 1;
        };
        const float amount = 0.06f * std::min(1.0f, camera->jolt / 0.1f);
        position += Vec3{next(), next(), next() * 0.3f} * amount;
        camera->jolt = std::max(0.0f, camera->jolt - realDelta);
    }
    view_ =
        MakeCameraView(*camera, position, camera->transform().rotation(), viewport.x / viewport.y);
    frustum_ = FrustumPlanes(view_.viewProjection);
    const ResolvedLook look = ResolveLook(game.Shown<SceneLook>().front(), *camera);
    Vec3 grade{0, 1, 1};
    if (const ScreenEffect* fx = game.Shown<ScreenEffect>().front(); fx && fx->enabled)
        grade = {1, fx->saturation, fx->contrast};

    // Lights: the brightest suns, the nearest lamps.
    std::vector<const Light*>& suns = suns_;
    std::vector<const Light*>& points = points_;
    suns.clear();
    points.clear();
    if (const size_t live = game.LiveCount<Light>(); suns.capacity() < live) {
        suns.reserve(live + live / 4);  // every live lamp, pooled cars' included
        points.reserve(live + live / 4);
    }
    for (const Light* l : game.Shown<Light>()) {
        if (!l->enabled || l->intensity <= 0) continue;
        (l->kind == LightKind::Directional ? suns : points).push_back(l);
    }
    // Stable: the standard stable sort takes a buffer from the heap every frame.
    StableSortByKey(suns, [](const Light* l) { return -l->intensity; });
    StableSortByKey(points, [&](const Light* l) {
        return glm::distance(l->transform().position(), view_.position) - l->range;
    });
    if (suns.size() > size_t(kMaxSuns)) suns.resize(kMaxSuns);
    if (points.size() > size_t(kMaxPoints)) points.resize(kMaxPoints);

    const bool shadows = look.shadows && shadowFbo_ && !suns.empty();
    Mat4 lightViewProj{1};
    const float half = std::max(look.shadowDistance * 0.6f, 1.0f);
    if (shadows) {
        const Vec3 l = glm::normalize(suns[0]->transform().forward());
        const Vec3 centre = view_.position + view_.forward * (look.shadowDistance * 0.45f);
        const Vec3 up = std::abs(l.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Mat4 turn = glm::lookAt(Vec3(0), l, up);
        Vec3 c = Vec3(turn * Vec4(centre, 1));
        // Whole texel steps keep shadow edges from crawling as the camera moves.
        const float texel = 2 * half / float(shadowSize_);
        c.x = std::floor(c.x / texel) * texel;
        c.y = std::floor(c.y / texel) * texel;
        const float back = half + 150;
        const Mat4 lightView = glm::translate(Mat4(1), Vec3(-c.x, -c.y, -c.z - back)) * turn;
        lightViewProj = glm::ortho(-half, half, -half, half, 1.0f, back + half + 50) * lightView;
    }
    UploadLightmaps(game.Shown<LightmapSet>().front());
    UploadDecodedModels();
    Collect(game, lightViewProj, half, shadows);
    ownWork.reset();
    UploadSurfaces();
    Upload();

    if (shadows) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        shadowProgram_.Use();
        glUniformMatrix4fv(shadowProgram_.Uniform("uLightViewProj"), 1, GL_FALSE,
                           glm::value_ptr(lightViewProj));
        DrawWarmUps(stats);
        DrawPass(kCaster, stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glViewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    }

    glDepthMask(GL_TRUE);
    glClearColor(look.fogColor.x, look.fogColor.y, look.fogColor.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vec3 towardSun =
        suns.empty() ? Vec3(0, 1, 0) : -glm::normalize(suns[0]->transform().forward());
    const Vec3 sunGlow =
        suns.empty() ? Vec3(0) : Rgb(suns[0]->color) * std::min(suns[0]->intensity, 1.5f);
    const GlProgram* mesh = MeshProgram(shadows);
    if (!mesh) mesh = MeshProgram(!shadows);  // a driver that builds one variant only: still drawn
    const GlProgram& meshProgram = *mesh;
    meshProgram.Use();
    SetCommonUniforms(meshProgram, look, grade);
    glUniformMatrix4fv(meshProgram.Uniform("uViewProj"), 1, GL_FALSE,
                       glm::value_ptr(view_.viewProjection));
    const Mat4 toTexture = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
    const Mat4 shadowMatrix = toTexture * lightViewProj;
    glUniformMatrix4fv(meshProgram.Uniform("uShadowMatrix"), 1, GL_FALSE,
                       glm::value_ptr(shadowMatrix));
    glUniform1f(meshProgram.Uniform("uShadowOn"), shadows ? 1.0f : 0.0f);
    glUniform2f(meshProgram.Uniform("uShadowTexel"), 1.0f / float(std::max(shadowSize_, 1)),
                1.0f / float(std::max(shadowSize_, 1)));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(meshProgram.Uniform("uShadowMap"), 2);
    glActiveTexture(GL_TEXTURE0);
    Vec3 sunDirs[kMaxSuns]{}, sunColors[kMaxSuns]{};
    for (size_t i = 0; i < suns.size(); ++i) {
        sunDirs[i] = glm::normalize(suns[i]->transform().forward());
        sunColors[i] = ToLinear(Rgb(suns[i]->color)) * suns[i]->intensity;
    }
    glUniform1i(meshProgram.Uniform("uSunCount"), GLint(suns.size()));
    glUniform3fv(meshProgram.Uniform("uSunDir"), kMaxSuns, glm::value_ptr(sunDirs[0]));
    glUniform3fv(meshProgram.Uniform("uSunColor"), kMaxSuns, glm::value_ptr(sunColors[0]));
    Vec4 pointPos[kMaxPoints]{};
    Vec3 pointColors[kMaxPoints]{};
    for (size_t i = 0; i < points.size(); ++i) {
        pointPos[i] = Vec4(points[i]->transform().position(), std::max(points[i]->range, 0.01f));
        pointColors[i] = ToLinear(Rgb(points[i]->color)) * points[i]->intensity;
    }
    float pointBaked[kMaxPoints]{};
    for (size_t i = 0; i < points.size(); ++i) pointBaked[i] = points[i]->baked ? 1.0f : 0.0f;
    glUniform1fv(meshProgram.Uniform("uPointBaked"), kMaxPoints, pointBaked);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D_ARRAY, lightmapTexture_);
    glUniform1i(meshProgram.Uniform("uLightmaps"), 3);
    glUniform1f(meshProgram.Uniform("uLightmapScale"), lightmapScale_);
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D_ARRAY, surfaceTexture_);
    glUniform1i(meshProgram.Uniform("uSurfaces"), 4);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(meshProgram.Uniform("uPointCount"), GLint(points.size()));
    glUniform4fv(meshProgram.Uniform("uPointPos"), kMaxPoints, glm::value_ptr(pointPos[0]));
    glUniform3fv(meshProgram.Uniform("uPointColor"), kMaxPoints, glm::value_ptr(pointColors[0]));
    glUniform3fv(meshProgram.Uniform("uSkyAmbient"), 1, glm::value_ptr(ToLinear(look.ambientSky)));
    glUniform3fv(meshProgram.Uniform("uGroundAmbient"), 1,
                 glm::value_ptr(ToLinear(look.ambientGround)));

    // Our world is mirrored on its way to GL's, so outward faces wind clockwise on screen.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    SetPrimitiveSurface();
    DrawWarmUps(stats);
    warmUps_ = 0;
    DrawOpaque(stats);
    DrawSky(look, towardSun, sunGlow, grade, stats);
    meshProgram.Use();
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawPass(kTransparent, stats);
    glDisable(GL_CULL_FACE);
    DrawText3D(game, batch, font, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void SceneRenderer::DrawText3D(Game& game, QuadBatch& batch, FontAtlas& font, DrawStats& stats) {
    const ShownList<Text3D> texts = game.Shown<Text3D>();
    if (!font.loaded() || (texts.empty() && text3DWarm_)) return;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    batch.Begin(view_.viewProjection, stats);
    const float lineBase = font.ascent(false) + font.descent(false) + font.lineGap(false);
    std::vector<TextSpan>& spans = spans_;
    spans.resize(1);
    const auto draw = [&](const std::string& text, Color color, float characterSize, Vec3 anchor) {
        {
            const OwnCpuTimer layout(stats);
            spans[0] = {text, color, false, FontAtlas::kBasePixels};
            LayoutText(font, spans, 1, 0, TextAlign::Center, *text_);
        }
        const float metres = characterSize / lineBase;
        const Vec3 right = view_.right * metres, up = view_.up * metres;
        const float lift = text_->size.y * 0.5f;
        // Each corner moves towards the camera along its own view ray: the text looks the
        // same but no longer dips into the sign or car it is set against.
        const auto pull = [&](Vec3 p) {
            const Vec3 toCamera = view_.position - p;
            const float d = glm::length(toCamera);
            return d > 1e-3f ? p + toCamera * (std::min(0.5f, d * 0.1f) / d) : p;
        };
        for (const PlacedGlyph& g : text_->glyphs) {
            const Vec3 a = pull(anchor + right * g.min.x + up * (g.min.y + lift));
            const Vec3 b = pull(anchor + right * g.max.x + up * (g.min.y + lift));
            const Vec3 c = pull(anchor + right * g.max.x + up * (g.max.y + lift));
            const Vec3 d = pull(anchor + right * g.min.x + up * (g.max.y + lift));
            batch.Quad({a, b, c, d},
                       {Vec2{g.uvMin.x, g.uvMin.y}, Vec2{g.uvMax.x, g.uvMin.y},
                        Vec2{g.uvMax.x, g.uvMax.y}, Vec2{g.uvMin.x, g.uvMax.y}},
                       g.color, 1);
        }
    };
    for (const Text3D* t : texts)
        if (!t->text.empty()) draw(t->text, t->color, t->characterSize, t->transform().position());
    // The first text met mid-ride (a sign, the helmet view's read-out) would grow the layout's
    // buffers and have a software driver make code for this pass in that frame: until one has
    // been drawn, a line of clear glyphs in front of the camera stands in for it.
    if (!text3DWarm_) {
        static const std::string kStandIn = "0123456789 CHECKPOINT 0123456789 KM";
        draw(kStandIn, {1, 1, 1, 0}, 0.1f, view_.position + view_.forward * 2.0f);
    }
    text3DWarm_ = true;
    batch.End();
}

}  // namespace ls::desktop
