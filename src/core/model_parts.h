#pragma once
// Scene objects that show a model's nodes: the look of a bike, a car or a prop, placed under
// the object the game moves, turns and hides.
#include <string>

#include "core/math.h"
#include "core/model.h"

namespace ls {
class Game;
class SceneObject;

// A renderer emission that lights a model's lamps and windows as modelled.
inline constexpr Color kModelLit{1, 1, 1, 1};

// The node of that name; throws ContentError naming the model file when it has none.
const ModelNode& RequireNode(const Model& model, const std::string& name);

// An object named after the node (or `name`), placed under `parent` as the node is placed in
// its model, drawing the node's mesh (if any): its painted parts in `color`, its glowing parts
// by `emission` (black: unlit, white: as modelled).
SceneObject* AddModelNode(Game& game, SceneObject* parent, const ModelNode& node, Color color,
                          Color emission = {0, 0, 0, 1}, const std::string& name = {});

// Every node of the model that has a mesh, each as above, in the model's order.
void AddModelNodes(Game& game, SceneObject* parent, const Model& model, Color color, Color emission = {0, 0, 0, 1});

}  // namespace ls
