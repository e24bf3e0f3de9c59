/*
 * Decodes a glTF binary into meshes and nodes in the game's axes, and finds nodes by name and the
 * box around the whole model. Read joins each mesh's primitives through AddPrimitive first and
 * builds the nodes after, because nodes point at finished meshes. AccessorView checks byte ranges
 * before ReadFloats and ReadIndex, which check nothing themselves, touch the data. Without
 * geometry the same checks run and bounds are still computed; TakeGeometry can later move in the
 * vertices and indices of a full decode.
 */
#include "core/model.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <tiny_gltf.h>

namespace ls {

namespace {

// glTF stores colours linear; the game's colours are as the eye sees them.
float ToDisplay(double linear) { return static_cast<float>(std::pow(std::max(linear, 0.0), 1.0 / 2.2)); }

// Atomic, so meshes decoded on different threads still get different ids.
int NextMeshId() {
    static std::atomic<int> next{0};
    return next++;
}

// Where an accessor's elements lie, checked against its buffer; none when they do not fit.
struct View {
    // Borrowed from the glTF model's buffer, so a View must not outlive that model.
    const uint8_t* data = nullptr;
    size_t stride = 0, count = 0;
};

// A negative componentType accepts any component type; the caller then has to check it, as
// AddPrimitive does for indices.
bool AccessorView(const tinygltf::Model& gltf, int index, int type, int componentType, View& view, std::string& error) {
    if (index < 0 || static_cast<size_t>(index) >= gltf.accessors.size()) {
        error = "an attribute names no accessor";
        return false;
    }
    const tinygltf::Accessor& a = gltf.accessors[static_cast<size_t>(index)];
    if (a.type != type || (componentType >= 0 && a.componentType != componentType)) {
        error = "accessor " + std::to_string(index) + " is not of the type its attribute needs";
        return false;
    }
    if (a.sparse.isSparse || a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= gltf.bufferViews.size()) {
        error = "accessor " + std::to_string(index) + " has no plain buffer view";
        return false;
    }
    const tinygltf::BufferView& bv = gltf.bufferViews[static_cast<size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= gltf.buffers.size()) {
        error = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const std::vector<unsigned char>& buffer = gltf.buffers[static_cast<size_t>(bv.buffer)].data;
    // Bytes of one element: a VEC3 of floats is 4 * 3 = 12.
    const size_t element = static_cast<size_t>(tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType)) *
                                               tinygltf::GetNumComponentsInType(static_cast<uint32_t>(a.type)));
    // A byteStride of 0 means the elements are tightly packed.
    const size_t stride = bv.byteStride ? bv.byteStride : element;
    const size_t start = bv.byteOffset + a.byteOffset;
    // The last element needs its own bytes but no padding after it: 3 elements of 12 bytes at
    // stride 32 need 32 * 2 + 12 = 76. The empty case is separate because count - 1 would wrap
    // around.
    const size_t need = a.count == 0 ? 0 : stride * (a.count - 1) + element;
    // Two limits are checked: the view must lie inside the buffer, and the accessor inside its
    // view.
    if (bv.byteOffset + bv.byteLength > buffer.size() || a.byteOffset + need > bv.byteLength) {
        error = "accessor " + std::to_string(index) + " reaches past its buffer";
        return false;
    }
    view = {buffer.data() + start, stride, a.count};
    return true;
}

// Copied with memcpy because the bytes need not be aligned for a float.
void ReadFloats(const View& v, size_t i, float* out, int n) { std::memcpy(out, v.data + v.stride * i, sizeof(float) * size_t(n)); }

// Widens an index to 32 bits. Whatever is not a byte or a short is read as four bytes, so
// AddPrimitive rejects other types before calling this.
uint32_t ReadIndex(const View& v, int componentType, size_t i) {
    const uint8_t* p = v.data + v.stride * i;
    if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) return *p;
    if (componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        uint16_t s;
        std::memcpy(&s, p, sizeof s);
        return s;
    }
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

struct Surface {
    float color[4]{1, 1, 1, 1};
    float emissive[3]{0, 0, 0};
    float metallic = 1, roughness = 1;  // glTF's defaults
    float tint = 0;
};

Surface SurfaceOf(const tinygltf::Model& gltf, int material) {
    Surface s;
    // A primitive without a material has index -1 and gets the defaults: opaque white, no glow.
    if (material < 0 || static_cast<size_t>(material) >= gltf.materials.size()) return s;
    const tinygltf::Material& m = gltf.materials[static_cast<size_t>(material)];
    const std::vector<double>& base = m.pbrMetallicRoughness.baseColorFactor;
    // Colour channels go through the display curve, so a linear 0.5 becomes about 0.73. Alpha is
    // coverage, not light, and is only clamped.
    for (size_t i = 0; i < 3 && i < base.size(); ++i) s.color[i] = ToDisplay(base[i]);
    if (base.size() > 3) s.color[3] = static_cast<float>(std::clamp(base[3], 0.0, 1.0));
    for (size_t i = 0; i < 3 && i < m.emissiveFactor.size(); ++i) s.emissive[i] = ToDisplay(m.emissiveFactor[i]);
    s.metallic = static_cast<float>(std::clamp(m.pbrMetallicRoughness.metallicFactor, 0.0, 1.0));
    s.roughness = static_cast<float>(std::clamp(m.pbrMetallicRoughness.roughnessFactor, 0.0, 1.0));
    // Only a JSON boolean counts; a number or string under "tint" leaves it at 0.
    if (m.extras.IsObject() && m.extras.Has("tint") && m.extras.Get("tint").IsBool())
        s.tint = m.extras.Get("tint").Get<bool>() ? 1.0f : 0.0f;
    return s;
}

// One primitive's triangles joined onto the mesh. glTF's x points left of the model, the
// game's right: x is mirrored, and each triangle turned so that it still faces out.
// A mesh as its primitives are joined: the box of every vertex, and how many there are, kept
// whether or not the vertices themselves are.
struct MeshDecode {
    ModelMesh& mesh;
    bool keepGeometry;
    size_t vertexCount = 0;
    Vec3 lo{0}, hi{0};
};

// Vertices and indices are appended only after every check has passed, but the box and the vertex
// count are updated earlier. After a failure the decode is therefore half done and must be
// dropped, as Read does.
bool AddPrimitive(const tinygltf::Model& gltf, const tinygltf::Primitive& p, MeshDecode& out, std::string& error) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES) {
        error = "only triangle lists are drawn";
        return false;
    }
    const auto position = p.attributes.find("POSITION"), normal = p.attributes.find("NORMAL");
    if (position == p.attributes.end() || normal == p.attributes.end()) {
        error = "a primitive without positions or normals";
        return false;
    }
    View pos, nor, uv;
    if (!AccessorView(gltf, position->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, pos, error) ||
        !AccessorView(gltf, normal->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, nor, error))
        return false;
    if (nor.count != pos.count) {
        error = "normals and positions differ in number";
        return false;
    }
    const auto texcoord = p.attributes.find("TEXCOORD_0");
    const bool hasUv = texcoord != p.attributes.end();
    if (hasUv && (!AccessorView(gltf, texcoord->second, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, uv, error) ||
                  uv.count != pos.count)) {
        // A message from AccessorView is kept; a mere difference in count has set none.
        if (error.empty()) error = "texture coordinates and positions differ in number";
        return false;
    }
    // Where this primitive's vertices start in the joined mesh; its own indices count from 0 and
    // are shifted by this.
    const size_t base = out.vertexCount;
    // Mesh indices are stored in 16 bits, so the highest vertex number is 65535. With 65000
    // vertices joined, a primitive of 600 more is refused.
    if (base + pos.count > 65536) {
        error = "a mesh of more than 65536 vertices";
        return false;
    }
    for (size_t i = 0; i < pos.count; ++i) {
        float p3[3];
        ReadFloats(pos, i, p3, 3);
        const Vec3 at{-p3[0], p3[1], p3[2]};
        // The mesh's first vertex, where base + i is 0, sets the box outright; otherwise the
        // initial zeros would pull the origin into it.
        out.lo = base + i ? glm::min(out.lo, at) : at;
        out.hi = base + i ? glm::max(out.hi, at) : at;
    }
    // Counted even when the vertices are not kept, so the size limit and the first-vertex test
    // work the same in both modes.
    out.vertexCount += pos.count;
    View idx;
    int indexType = -1;
    if (p.indices >= 0) {
        if (!AccessorView(gltf, p.indices, TINYGLTF_TYPE_SCALAR, -1, idx, error)) return false;
        indexType = gltf.accessors[static_cast<size_t>(p.indices)].componentType;
        if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
            indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
            error = "indices of an unsigned integer type are needed";
            return false;
        }
    }
    // Without indices, each three consecutive vertices form a triangle.
    const size_t indexCount = indexType >= 0 ? idx.count : pos.count;
    if (indexCount % 3 != 0) {
        error = "a triangle list whose length is not a multiple of three";
        return false;
    }
    // For a primitive without indices idx.count is 0 and the loop does nothing.
    for (size_t i = 0; i < idx.count; ++i)
        if (ReadIndex(idx, indexType, i) >= pos.count) {
            error = "an index past the primitive's vertices";
            return false;
        }
    // Leaving only here means a file refused with geometry is refused without it too.
    if (!out.keepGeometry) return true;

    ModelMesh& mesh = out.mesh;
    const Surface s = SurfaceOf(gltf, p.material);
    mesh.vertices.reserve(mesh.vertices.size() + pos.count);
    for (size_t i = 0; i < pos.count; ++i) {
        ModelVertex v{};
        ReadFloats(pos, i, v.position, 3);
        ReadFloats(nor, i, v.normal, 3);
        if (hasUv) ReadFloats(uv, i, v.uv, 2);
        v.position[0] = -v.position[0];
        v.normal[0] = -v.normal[0];
        std::copy_n(s.color, 4, v.color);
        std::copy_n(s.emissive, 3, v.emissive);
        v.metallic = s.metallic;
        v.roughness = s.roughness;
        v.tint = s.tint;
        mesh.vertices.push_back(v);
    }
    mesh.indices.reserve(mesh.indices.size() + indexCount);
    // Taking the corners as 0, 2, 1 reverses the winding, which mirroring x had flipped. With base
    // 100, indices 4, 5, 6 are stored as 104, 106, 105.
    for (size_t t = 0; t < indexCount; t += 3)
        for (const size_t k : {size_t{0}, size_t{2}, size_t{1}}) {
            const uint32_t i = indexType >= 0 ? ReadIndex(idx, indexType, t + k) : uint32_t(t + k);
            // The cast loses nothing: i is below pos.count, and base + pos.count is at most 65536.
            mesh.indices.push_back(static_cast<uint16_t>(base + i));
        }
    return true;
}

// Extents are half sizes: corners (0, 0, 0) and (2, 4, 6) give center (1, 2, 3) and extents (1, 2,
// 3).
Bounds BoxOf(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }

// Read from right to left: scale, then rotate, then move, the order glTF prescribes.
Mat4 LocalMatrix(const ModelNode& n) {
    return glm::translate(Mat4(1), n.position) * glm::mat4_cast(n.rotation) * glm::scale(Mat4(1), n.scale);
}

}  // namespace

// Returns null with the reason in error, and whatever was built so far is freed on the way out.
std::unique_ptr<Model> Model::Read(const std::string& name, std::span<const uint8_t> bytes, std::string& error,
                                   Geometry geometry) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model gltf;
    std::string warning;
    error.clear();
    bool ok = false;
    // An exception from the parser becomes an ordinary failure with its text as the reason.
    try {
        ok = loader.LoadBinaryFromMemory(&gltf, &error, &warning, bytes.data(), static_cast<unsigned>(bytes.size()));
    } catch (const std::exception& e) {
        error = e.what();
        ok = false;
    }
    if (!ok) {
        if (error.empty()) error = "not a glTF binary";
        return nullptr;
    }
    auto model = std::make_unique<Model>();
    model->name_ = name;
    model->hasGeometry_ = geometry == Geometry::Kept;
    for (const tinygltf::Mesh& m : gltf.meshes) {
        auto mesh = std::make_unique<ModelMesh>();
        mesh->name = m.name;
        MeshDecode decode{*mesh, geometry == Geometry::Kept};
        for (const tinygltf::Primitive& p : m.primitives)
            if (!AddPrimitive(gltf, p, decode, error)) {
                error = "mesh '" + m.name + "': " + error;
                return nullptr;
            }
        mesh->bounds = BoxOf(decode.lo, decode.hi);
        // Both modes take an id, so a bounds-only model and a later full decode of the same file
        // have different ones.
        mesh->id = NextMeshId();
        // Each mesh is allocated on its own, so node pointers to it stay valid while the vector
        // grows.
        model->meshes_.push_back(std::move(mesh));
    }
    // Sized before the loop because a node may set the parent of a child that comes later in the
    // array.
    model->nodes_.resize(gltf.nodes.size());
    for (size_t i = 0; i < gltf.nodes.size(); ++i) {
        const tinygltf::Node& g = gltf.nodes[i];
        ModelNode& n = model->nodes_[i];
        n.name = g.name;
        if (!g.matrix.empty()) {
            error = "node '" + g.name + "': placed by a matrix (translation, rotation and scale are read)";
            return nullptr;
        }
        if (g.translation.size() == 3)
            n.position = {-static_cast<float>(g.translation[0]), static_cast<float>(g.translation[1]),
                          static_cast<float>(g.translation[2])};
        // Mirrored in x, a turn about x stays and turns about y and z go the other way.
        if (g.rotation.size() == 4)
            n.rotation = glm::normalize(Quat(static_cast<float>(g.rotation[3]), static_cast<float>(g.rotation[0]),
                                             -static_cast<float>(g.rotation[1]), -static_cast<float>(g.rotation[2])));
        // Mirroring does not affect scale, so x keeps its sign here.
        if (g.scale.size() == 3)
            n.scale = {static_cast<float>(g.scale[0]), static_cast<float>(g.scale[1]), static_cast<float>(g.scale[2])};
        if (g.mesh >= 0) {
            // Each glTF mesh added exactly one entry above, so glTF mesh numbers index meshes_
            // directly.
            if (static_cast<size_t>(g.mesh) >= model->meshes_.size()) {
                error = "node '" + g.name + "' names no mesh";
                return nullptr;
            }
            n.mesh = model->meshes_[static_cast<size_t>(g.mesh)].get();
        }
        for (const int child : g.children) {
            if (child < 0 || static_cast<size_t>(child) >= gltf.nodes.size() || static_cast<size_t>(child) == i) {
                error = "node '" + g.name + "' has a child that is not a node";
                return nullptr;
            }
            // If two nodes list the same child, the later one becomes its parent.
            model->nodes_[static_cast<size_t>(child)].parent = static_cast<int>(i);
        }
    }
    return model;
}

// Moves vertices and indices in from a full decode of the same model. Count and names, in order,
// are compared before anything moves, so a false return leaves both models as they were. The mesh
// objects, their ids and their bounds stay, which keeps the nodes' pointers valid; decoded gives
// up its geometry.
bool Model::TakeGeometry(Model& decoded) {
    if (!decoded.hasGeometry_ || decoded.meshes_.size() != meshes_.size()) return false;
    for (size_t i = 0; i < meshes_.size(); ++i)
        if (decoded.meshes_[i]->name != meshes_[i]->name) return false;
    for (size_t i = 0; i < meshes_.size(); ++i) {
        meshes_[i]->vertices = std::move(decoded.meshes_[i]->vertices);
        meshes_[i]->indices = std::move(decoded.meshes_[i]->indices);
    }
    hasGeometry_ = true;
    return true;
}

// The first node wins when names repeat. The pointer is into nodes_ and lives no longer than the
// model.
const ModelNode* Model::Find(const std::string& nodeName) const {
    for (const ModelNode& n : nodes_)
        if (n.name == nodeName) return &n;
    return nullptr;
}

// Null both for an unknown node and for a node without a mesh.
const ModelMesh* Model::MeshOf(const std::string& nodeName) const {
    const ModelNode* n = Find(nodeName);
    return n ? n->mesh : nullptr;
}

// The box of the meshes as their nodes place them, in model space. It needs only mesh bounds, so
// it works without geometry; if no node has a mesh, it is an empty box at the origin.
Bounds Model::bounds() const {
    Vec3 lo{0}, hi{0};
    bool any = false;
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const ModelNode& n = nodes_[i];
        if (!n.mesh) continue;
        Mat4 m = LocalMatrix(n);
        // Up the parents; a loop of parents stops after as many steps as there are nodes.
        int p = n.parent;
        for (size_t steps = 0; p >= 0 && steps < nodes_.size(); ++steps, p = nodes_[static_cast<size_t>(p)].parent)
            m = LocalMatrix(nodes_[static_cast<size_t>(p)]) * m;
        const Bounds& b = n.mesh->bounds;
        // Each bit of c picks a side of one axis: c = 5 is +x, -y, +z. All eight corners are
        // needed because after a rotation any of them may be the outermost.
        for (int c = 0; c < 8; ++c) {
            const Vec3 corner = b.center + b.extents * Vec3{c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1};
            const Vec3 w{m * Vec4(corner, 1)};
            // The first corner replaces the zeros, so the origin is not drawn into the box.
            lo = any ? glm::min(lo, w) : w;
            hi = any ? glm::max(hi, w) : w;
            any = true;
        }
    }
    return BoxOf(lo, hi);
}

}  // namespace ls
