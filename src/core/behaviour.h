#pragma once
// Base of the game's behaviour classes: hooks called by the frame loop, routines,
// and delayed or repeating calls by name.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/component.h"
#include "core/math.h"
#include "core/routine.h"

namespace ls {

class Collider;
struct Contact;
struct Clock;
class Store;
class Log;

class Behaviour : public Component {
public:
  Behaviour() : Component(BehaviourPart{}) {}
  Behaviour(const Behaviour& other)
      : Component(other), enabled_(other.enabled_), hooks_(other.hooks_) {}

  // The hooks a class has its own of, as far as the frame walks and the physics world's
  // pairing care: a behaviour with only the empty ones is left out of that walk, or of the
  // trigger volumes' pairs. AddComponent reads them off the class; one made another way
  // counts as having them all.
  enum Hooks : uint8_t {
      kUpdateHook = 1,
      kPhysicsStepHook = 2,
      kAfterUpdateHook = 4,
      kTriggerHooks = 8,  // OnTriggerEnter or OnTriggerLeave
      kAllHooks = 15,
  };
  uint8_t hooks() const { return hooks_; }

  bool enabled() const { return enabled_; }
  // Enabling or disabling runs OnEnable / OnDisable when the object is shown.
  void SetEnabled(bool enabled);
  // Enabled, shown and not removed: the hooks run.
  bool isActiveAndEnabled() const;
  // Start has run (events and hooks reach a behaviour only after it).
  bool started() const { return started_; }

  // Hooks. Wake runs once when the object is first live and shown; Start once
  // before the first Update; the physics hooks come from the physics world.
  virtual void Wake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void PhysicsStep() {}
  virtual void AfterUpdate() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerLeave(Collider& /*other*/) {}
  virtual void OnContact(const Contact& /*contact*/) {}
  // The tags of the other colliders whose trigger events this behaviour acts on (a trigger
  // counts its own object's tag; a solid collider its object's and its body's); none: every
  // one. Volumes whose meeting no behaviour on either side acts on are never paired.
  virtual std::span<const std::string_view> TriggerTagsHeard() const { return {}; }
  // The floating origin moved the whole world by `offset` metres (objects are already moved):
  // world positions the behaviour keeps itself move by the same. Called hidden or not.
  virtual void OriginShifted(Vec3 /*offset*/) {}

  // Starts a routine owned by this behaviour; it runs until its first wait at once.
  // Routines end when the object is hidden or removed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls `fn` after `delaySeconds` of game time; runs while the object is hidden.
  void Invoke(std::string name, double delaySeconds, std::function<void()> fn);
  // Calls `fn` after `delaySeconds`, then every `intervalSeconds` of game time.
  void InvokeRepeating(std::string name, double delaySeconds, double intervalSeconds,
                       std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

  // Shorthands for the runtime's services.
  const Clock& time() const;
  Store& store() const;
  Log& log() const;

private:
    friend class Game;
    friend void NoteHooks(Behaviour& behaviour, uint8_t hooks);
    bool enabled_ = true;
    uint8_t hooks_ = kAllHooks;
    int32_t walkSlots_[3] = {-1, -1, -1};  // its place in the game's Update, step and after walks
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint64_t startOrder_ = 0;  // when first queued for Start; 0: never
};

inline void NoteHooks(Behaviour& behaviour, uint8_t hooks) { behaviour.hooks_ = hooks; }

// The component as a behaviour, or none: a flag read, not a cast through the class tree.
inline Behaviour* BehaviourOf(Component& c) {
    return c.isBehaviour() ? static_cast<Behaviour*>(&c) : nullptr;
}
inline const Behaviour* BehaviourOf(const Component& c) {
    return c.isBehaviour() ? static_cast<const Behaviour*>(&c) : nullptr;
}

// Which hooks T declares itself (or a class between it and Behaviour does): then `&T::hook`
// is not Behaviour's member. A hook T hides away or overloads counts as its own.
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t hooks = 0;
    if constexpr (requires { &T::Update; }) {
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
            hooks |= Behaviour::kUpdateHook;
    } else {
        hooks |= Behaviour::kUpdateHook;
    }
    if constexpr (requires { &T::PhysicsStep; }) {
        if constexpr (!std::is_same_v<decltype(&T::PhysicsStep), void (Behaviour::*)()>)
            hooks |= Behaviour::kPhysicsStepHook;
    } else {
        hooks |= Behaviour::kPhysicsStepHook;
    }
    if constexpr (requires { &T::AfterUpdate; }) {
        if constexpr (!std::is_same_v<decltype(&T::AfterUpdate), void (Behaviour::*)()>)
            hooks |= Behaviour::kAfterUpdateHook;
    } else {
        hooks |= Behaviour::kAfterUpdateHook;
    }
    using TriggerHook = void (Behaviour::*)(Collider&);
    if constexpr (requires { &T::OnTriggerEnter; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>)
            hooks |= Behaviour::kTriggerHooks;
    } else {
        hooks |= Behaviour::kTriggerHooks;
    }
    if constexpr (requires { &T::OnTriggerLeave; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnTriggerLeave), TriggerHook>)
            hooks |= Behaviour::kTriggerHooks;
    } else {
        hooks |= Behaviour::kTriggerHooks;
    }
    return hooks;
}

}  // namespace ls
