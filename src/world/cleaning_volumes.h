#pragma once
// Volumes that clean the road of what enters them, acting on the object that carries the
// entering collider.
#include "core/behaviour.h"

namespace ls {

// Removes traffic cars for good.
class DeadTrigger : public Behaviour {
public:
    LS_COMPONENT(DeadTrigger)
    void OnTriggerEnter(Collider& other) override;
    std::span<const std::string_view> TriggerTagsHeard() const override;
};

// Hides traffic cars, so the pool can hand them out again.
class OPTScript : public Behaviour {
public:
    LS_COMPONENT(OPTScript)
    void OnTriggerEnter(Collider& other) override;
    std::span<const std::string_view> TriggerTagsHeard() const override;
};

// Removes objects tagged "Patches".
class Paches : public Behaviour {
public:
    LS_COMPONENT(Paches)
    void OnTriggerEnter(Collider& other) override;
    std::span<const std::string_view> TriggerTagsHeard() const override;
};

}  // namespace ls
