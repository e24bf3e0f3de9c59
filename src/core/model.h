#pragma once
// A model: named nodes placed relative to one another, each with at most one mesh. Meshes carry
// their materials per vertex (base colour, metal and roughness, glow, whether the renderer's
// colour paints them), so one mesh is one draw however many materials it joins.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/render_components.h"

namespace ls {

struct ModelVertex {
    float position[3];  // metres, in the game's frame (x right, y up, z forward)
    float normal[3];
    float uv[2];
    float color[4];     // base colour as the eye sees it (like MeshRenderer::color)
    float emissive[3];  // glow as the eye sees it; the renderer's emission scales it
    float metallic = 0, roughness = 1;
    float tint = 0;     // 1: the base colour is multiplied by the renderer's colour
};

struct ModelMesh {
    int id = -1;  // unique in the process, from 0: renderers key their GPU copies on it
    std::string name;
    std::vector<ModelVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, wound so cross(b - a, c - a) points out
    Bounds bounds;                  // of the vertices, in the mesh's own frame
};

struct ModelNode {
    std::string name;
    int parent = -1;  // index into the model's nodes; -1: a root
    Vec3 position{0, 0, 0};
    Quat rotation = kIdentityQuat;
    Vec3 scale{1, 1, 1};
    const ModelMesh* mesh = nullptr;
};

class Model {
public:
    // Whether the meshes keep their vertices and triangles (for a renderer to upload), or only
    // their boxes (what a game that draws nothing uses). The file is checked alike either way.
    enum class Geometry { Kept, BoundsOnly };

    // Decodes a glTF binary (.glb). Nothing is thrown: on failure it gives none and `error`
    // says why. `name` names the model in errors.
    static std::unique_ptr<Model> Read(const std::string& name, std::span<const uint8_t> bytes, std::string& error,
                                       Geometry geometry = Geometry::Kept);

    const std::string& name() const { return name_; }
    const std::vector<ModelNode>& nodes() const { return nodes_; }
    // The first node of that name, if any.
    const ModelNode* Find(const std::string& nodeName) const;
    // The mesh of the first node of that name, if any.
    const ModelMesh* MeshOf(const std::string& nodeName) const;
    // Box of every mesh under its node's placement (metres, the model's frame).
    Bounds bounds() const;
    // Whether the meshes hold their vertices and triangles.
    bool hasGeometry() const { return hasGeometry_; }
    // Takes the vertices and triangles of `decoded`, the same file read again with its
    // geometry; false (and nothing taken) when its meshes do not match these.
    bool TakeGeometry(Model& decoded);

private:
    std::string name_;
    std::vector<ModelNode> nodes_;
    std::vector<std::unique_ptr<ModelMesh>> meshes_;
    bool hasGeometry_ = true;
};

}  // namespace ls
