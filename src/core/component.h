#pragma once
// Base of everything attached to a scene object.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/ref.h"

namespace ls {

class Game;
class SceneObject;
class Transform;

// The kinds of component the runtime keeps a list of while they are shown, for the frontends
// that walk them every frame (Game::Shown).
enum class ShownKind : uint8_t {
    None,
    MeshRenderer,
    Camera,
    Light,
    Text3D,
    UiCanvas,
    SceneLook,
    ScreenEffect,
    LightmapSet,
    Count
};

class Component : public Object {
public:
    // The parts the physics world keeps a record of, told without a cast.
    enum class PhysicsPart : uint8_t { None, Collider, Body };

    Component() = default;
    // Copies keep settings only; the owner is set when the copy is attached.
    Component(const Component& other)
        : Object(other), physicsPart_(other.physicsPart_), behaviour_(other.behaviour_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& object() const { return *owner_; }
    Transform& transform() const;
    Game& game() const;
    bool IsRemoved() const { return removed_; }
    // Removes just this component; its storage goes at the end of the frame.
    void Remove();

    // Deep copy of the settings (see LS_COMPONENT).
    virtual std::unique_ptr<Component> Clone() const = 0;
    // The same copy made in storage the runtime kept from a removed component of the same
    // size (see LS_COMPONENT); 0 from storageSize: this kind is not recycled.
    virtual size_t storageSize() const { return 0; }
    virtual Component* CloneInto(void* /*storage*/) const { return nullptr; }
    // Declares the references this component holds, so template copies can remap them.
    virtual void VisitRefs(RefVisitor&) {}
    // The shown list this component joins while its object is shown; None for most.
    virtual ShownKind shownKind() const { return ShownKind::None; }
    PhysicsPart physicsPart() const { return physicsPart_; }
    // A Behaviour (see BehaviourOf in core/behaviour.h), told without a cast: the runtime asks
    // of every component it shows, hides or tells of a physics event.
    bool isBehaviour() const { return behaviour_; }

  protected:
    explicit Component(PhysicsPart part) : physicsPart_(part) {}
    struct BehaviourPart {};
    explicit Component(BehaviourPart) : behaviour_(true) {}
    // Runtime notifications: the owner's active-in-hierarchy state changed (built-in
    // components; behaviours get OnEnable/OnDisable), the component was attached, or it is
    // being removed for good (behaviours too: hiding and removal both run OnDisable first,
    // so single-instance statics are cleared here).
    virtual void OnActivation(bool /*activeInHierarchy*/) {}
    virtual void OnAttached() {}
    virtual void OnRemoved() {}

private:
    friend class SceneObject;
    friend class Game;
    SceneObject* owner_ = nullptr;
    bool removed_ = false;
    PhysicsPart physicsPart_ = PhysicsPart::None;
    bool behaviour_ = false;
    uint64_t attachOrder_ = 0;  // orders the components of one object in a shown list
};

// Gives a component class its Clone(); put it in the public part of every concrete class.
#define LS_COMPONENT(Type)                                                                \
    std::unique_ptr<::ls::Component> Clone() const override {                              \
        return std::make_unique<Type>(*this);                                             \
    }                                                                                     \
    size_t storageSize() const override {                                                 \
        return alignof(Type) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? sizeof(Type) : 0;      \
    }                                                                                     \
    ::ls::Component* CloneInto(void* storage) const override { return new (storage) Type(*this); }

}  // namespace ls
