#pragma once
// A node of the scene: name, tag, activation, transform, children and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/component.h"
#include "core/transform.h"

namespace ls {

class Behaviour;
template <class T>
constexpr uint8_t HooksOf();               // core/behaviour.h
inline void NoteHooks(Behaviour& behaviour, uint8_t hooks);  // core/behaviour.h

class SceneObject : public Object {
public:
    SceneObject(Game& game, std::string name);
    ~SceneObject() override;
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    Game& game() const { return *game_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object; hooks of the subtree run at once.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    SceneObject* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    // Child by name, or by a path of names separated by '/'.
    SceneObject* Find(std::string_view path) const;
    // Moves the object under `parent` (none: to the top); keeps its world placement if asked.
    void SetParent(SceneObject* parent, bool keepWorldPlacement = true);
    bool IsChildOf(const SceneObject* ancestor) const;

    bool isTemplate() const { return isTemplate_; }
    bool IsRemoved() const { return removed_; }
    uint64_t creationIndex() const { return creationIndex_; }

    template <class T>
    T* AddComponent() {
        return AddComponent<T>([](T&) {});
    }
    // Adds a component, letting `init` set its fields before its Wake runs.
    template <class T, class Init>
    T* AddComponent(Init&& init) {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) NoteHooks(*raw, HooksOf<T>());
        init(*raw);
        Attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->IsRemoved())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->IsRemoved())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // Depth first, this object included; hidden objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_ && !isTemplate_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (SceneObject* child : children_)
            if (T* t = child->GetComponentInChildren<T>(includeHidden)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeHidden = false) const {
        if (!includeHidden && !activeInHierarchy_ && !isTemplate_) return;
        GetComponents(out);
        for (SceneObject* child : children_) child->GetComponentsInChildren(out, includeHidden);
    }
    // This object or its nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Game;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    // Makes recycled storage a new object, keeping the capacity of its name and lists.
    void Reuse(std::string_view name);
    void UpdateActivation(bool parentActive);

    Game* game_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool live_ = false;  // part of the running scene: hooks run
    bool removed_ = false;
    bool keptAcrossLoads_ = false;
    int sceneHandle_ = 0;
    uint64_t creationIndex_ = 0;
};

}  // namespace ls
