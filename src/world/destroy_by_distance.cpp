#include "world/destroy_by_distance.h"

#include "core/game.h"

namespace ls {

void DestroyByDistance::Start() {
    started_ = true;
    StartRoutine(Measure());
}

// Hiding ended the routine; a copy handed out again measures again like a new one.
void DestroyByDistance::OnEnable() {
    if (started_) StartRoutine(Measure());
}

Routine DestroyByDistance::Measure() {
    // The first measurement waits its interval too: a pooled copy is shown before the spawner
    // moves it, and measured at once it would be judged at its old, far-away place.
    co_await WaitSeconds{updateInterval};
    // The bike found last time, while it still is the bike: a look through every object of
    // the scene for each car the pool hands out would cost more than the car's whole ride.
    if (!(target && target->activeInHierarchy() && target->CompareTag("Player")))
        target = game().FindWithTag("Player");
    for (;;) {
        if (!target) target = game().FindWithTag("Player");
        if (target) distance = glm::distance(transform().position(), target->transform().position());
        const bool farAway = target && distance >= distanceToDestroy;
        co_await WaitSeconds{updateInterval};
        if (farAway) {
            object().SetActive(false);
            co_return;
        }
    }
}

}  // namespace ls
