#pragma once
// On the bike: hard contacts crash it, checkpoint volumes and close passes are counted,
// each pass shows a floating score, and mission goals reached go to the race manager.
#include <vector>

#include "core/animation.h"
#include "core/behaviour.h"

namespace ls {

class SceneObject;
class VehicleSpawner;

class CollisionController : public Behaviour {
public:
    LS_COMPONENT(CollisionController)

    float deadVelocity = 0;          // contact speed (m/s) above which the bike crashes
    Ref<Animator> deadAnimation;     // the rider's; gets "Dead"
    float respawnTime = 3;           // seconds from the crash to the failed ride
    Ref<SceneObject> scorePopup;     // template holding a text
    Ref<SceneObject> scorePosition;  // where popups appear
    Ref<VehicleSpawner> vehicleSpawner;
    int CheckPointCounterer = 0;  // checkpoint volumes left this ride
    std::vector<Ref<SceneObject>> trafficVehicles;  // frozen at the crash
    int ScoreCounter = 0;                           // close passes this ride

    void VisitRefs(RefVisitor& v) override {
        v(deadAnimation, scorePopup, scorePosition, vehicleSpawner, trafficVehicles);
    }

    // Counts a pass, shows its popup and tests the pass goal.
    void SpawnScorePopup(int score);
    // A crash for a rule of its own (a wheelie held into a car), whatever the contact's speed.
    void Crash() { Dead(); }

    void Start() override;
    void OnContact(const Contact& contact) override;
    // The bike is wrecked (set once, by the first hard contact).
    bool crashed() const { return crashed_; }
    void OnTriggerLeave(Collider& other) override;

private:
    void Dead();
    Routine ReSpawn();
    bool crashed_ = false;
};

}  // namespace ls
