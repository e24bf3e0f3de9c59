/*
 * Forwards a component's or behaviour's requests to its owner object and the game, which hold the
 * routines, timed calls, clock, store and log. Apart from Remove, the forwards read owner_
 * unchecked, so the component must be attached before they are used. Routines and calls are handed
 * over with `this` as their owner, and the calls that stop or cancel them in bulk or by name pass
 * it again.
 */
#include "core/behaviour.h"

#include "core/game.h"

namespace ls {

Transform& Component::transform() const { return owner_->transform(); }
Game& Component::game() const { return owner_->game(); }
void Component::Remove() {
    if (!removed_ && owner_) owner_->game().RemoveComponent(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Live (in the game's walks): the walks learn whether it runs now.
    if (walkSlots_[0] >= 0 || walkSlots_[1] >= 0 || walkSlots_[2] >= 0) game().RefreshRuns(*this);
    // The new flag is kept even when this returns early; a behaviour that is not yet awake, or is
    // hidden, just gets no hook from here.
    if (IsRemoved() || !awake_ || !object().activeInHierarchy()) return;
    if (enabled) {
        game().QueueStart(*this);
        OnEnable();
    } else {
        OnDisable();
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && !IsRemoved() && object().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // A hidden or removed behaviour cannot run routines.
    if (IsRemoved() || !object().activeInHierarchy()) return {};
    return game().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) { game().routines().Stop(handle); }
void Behaviour::StopAllRoutines() { game().routines().StopAll(this); }

void Behaviour::Invoke(std::string name, double delaySeconds, std::function<void()> fn) {
    game().calls().Add(this, std::move(name), delaySeconds, 0, std::move(fn));
}

void Behaviour::InvokeRepeating(std::string name, double delaySeconds, double intervalSeconds,
                                std::function<void()> fn) {
    // The scheduler reads an interval of 0 as "once", so 0 or less becomes 1e-9: the call still
    // repeats, once per RunDue.
    game().calls().Add(this, std::move(name), delaySeconds,
                       intervalSeconds > 0 ? intervalSeconds : 1e-9, std::move(fn));
}

void Behaviour::CancelInvoke(std::string_view name) { game().calls().Cancel(this, name); }
void Behaviour::CancelInvoke() { game().calls().CancelAll(this); }
bool Behaviour::IsInvoking(std::string_view name) const {
    return game().calls().IsPending(this, name);
}

const Clock& Behaviour::time() const { return game().clock(); }
Store& Behaviour::store() const { return game().store(); }
Log& Behaviour::log() const { return game().log(); }

}  // namespace ls
