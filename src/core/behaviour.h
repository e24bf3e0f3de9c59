#pragma once
// Base of the game's behaviour classes: hooks called by the frame loop, routines,
// and delayed or repeating calls by name.
#include <functional>
#include <string>
#include <string_view>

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
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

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
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    uint64_t startOrder_ = 0;  // when first queued for Start; 0: never
};

}  // namespace ls
