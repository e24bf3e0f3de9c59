/*
 * Turns model nodes into scene objects, copying each node's local placement and giving it a mesh
 * renderer when it has a mesh. A node that is asked for by name and not found is a content error
 * rather than a null.
 */
#include "core/model_parts.h"

#include "core/content_file.h"
#include "core/game.h"
#include "core/render_components.h"
#include "core/scene_object.h"

namespace ls {

const ModelNode& RequireNode(const Model& model, const std::string& name) {
    if (const ModelNode* n = model.Find(name)) return *n;
    throw ContentError("models/" + model.name() + ".glb: no node '" + name + "'");
}

SceneObject* AddModelNode(Game& game, SceneObject* parent, const ModelNode& node, Color color, Color emission,
                          const std::string& name) {
    SceneObject* o = game.CreateObject(name.empty() ? node.name : name, parent);
    o->transform().SetLocalPosition(node.position);
    o->transform().SetLocalRotation(node.rotation);
    o->transform().SetLocalScale(node.scale);
    if (node.mesh)
        o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            // The renderer refers to the mesh owned by the Model, so the model must outlive this
            // object.
            r.model = node.mesh;
            r.color = color;
            r.emission = emission;
        });
    return o;
}

void AddModelNodes(Game& game, SceneObject* parent, const Model& model, Color color, Color emission) {
    // Nodes without a mesh get no object here, though AddModelNode itself accepts them.
    for (const ModelNode& n : model.nodes())
        if (n.mesh) AddModelNode(game, parent, n, color, emission);
}

}  // namespace ls
