/*
 * Keeps the tree of scene objects consistent while tags, activation and parents change. Parent and
 * child links are raw pointers that SetParent updates as a pair, whereas components are owned
 * through unique_ptr. Whether an object is active combines its own flag with its parent's state;
 * UpdateActivation caches the result, pushes it down the subtree and hands component changes to
 * Game.
 */
#include "core/scene_object.h"

#include <algorithm>

#include "core/game.h"
#include "core/physics/physics_world.h"

namespace ls {

SceneObject::SceneObject(Game& game, std::string name)
    : game_(&game), name_(std::move(name)), transform_(*this) {}

// Dereferences game_, so the Game must outlive its objects.
SceneObject::~SceneObject() { game_->PhysicsTransformGone(transform_); }

void SceneObject::Reuse(std::string_view name) {
    name_.assign(name);
    tag_.assign("Untagged");
    transform_ = Transform(*this);
    parent_ = nullptr;
    // Drops only the links to the children, while the next line destroys the components.
    children_.clear();
    components_.clear();
    activeSelf_ = true;
    activeInHierarchy_ = false;
    isTemplate_ = false;
    live_ = false;
    removed_ = false;
    keptAcrossLoads_ = false;
    sceneHandle_ = 0;
    creationIndex_ = 0;
}

void SceneObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    tag.swap(tag_);
    game_->Retagged(*this, tag);  // `tag` holds the one before
    // Which of its volumes are paired may depend on what it counts as.
    if (live_ && transform_.carriesPhysics()) game_->physics().HearingChanged();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    game_->SetActivation(*this, active);
}

SceneObject* SceneObject::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    // For "a/b" the head is "a" and the child searches for "b"; without a slash, npos takes the
    // whole path.
    const std::string_view head = path.substr(0, slash);
    for (SceneObject* child : children_) {
        if (child->removed_ || child->name_ != head) continue;
        if (slash == std::string_view::npos) return child;
        // Siblings may share a name, so a miss here moves on to the next one.
        if (SceneObject* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
    for (const SceneObject* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPlacement) {
    // Refusing itself or a descendant keeps out cycles, which would make UpdateActivation recurse
    // forever.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    const Vec3 worldPos = transform_.position();
    const Quat worldRot = transform_.rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPlacement) {
        transform_.SetPosition(worldPos);
        transform_.SetRotation(worldRot);
    }
    if (transform_.physicsBelow_) {
        ++Transform::physicsTreeStamp_;
        transform_.physicsBelow_ = false;  // mark the new ancestors too
        transform_.MarkPhysicsBelow();
    }
    transform_.Touch();
    if (live_) UpdateActivation(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // Taken before the move below leaves `component` null.
    Component& c = *component;
    c.owner_ = this;
    c.attachOrder_ = ++game_->attachOrders_;
    components_.push_back(std::move(component));
    c.OnAttached();
    game_->OnComponentAttached(*this, c);
}

void SceneObject::UpdateActivation(bool parentActive) {
    const bool now = parentActive && activeSelf_ && !removed_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        // Index loops: hooks may add components or children while we walk.
        for (size_t i = 0; i < components_.size(); ++i)
            if (!components_[i]->IsRemoved()) game_->ActivateComponent(*components_[i], now);
    }
    // Passes the member, not `now`, so that a change made by a hook above reaches the children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActivation(activeInHierarchy_);
}

}  // namespace ls
