#pragma once
// Jitters its object around its resting place, more the faster the bike goes, when the
// saved "Vibrate" flag is on. Sits below the object that CameraFollow moves.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class BikeController;

class CameraShake : public Behaviour {
public:
    LS_COMPONENT(CameraShake)

    float speedMultiplier = 14000.0f;  // divides the speed in the jitter radius
    float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    Vec3 originalPos{0, 0, 0};
    Ref<BikeController> racer;
    float currentSpeed = 0;
    bool isActive = false;

    void VisitRefs(RefVisitor& v) override { v(racer); }

    void Wake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    // originalPos is local; on a root object that is a world position.
    void OriginShifted(Vec3 offset) override;

private:
    Routine FindBike();
};

}  // namespace ls
