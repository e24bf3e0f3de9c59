#pragma once
// Speedometer needle: turns about z with the bike's smoothed speed.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class BikeController;

class Needle : public Behaviour {
public:
    LS_COMPONENT(Needle)

    float maxAngle = 100.0f;    // degrees at maxVel
    float maxVel = 200.0f;      // metres per second at maxAngle
    float xAxisDegree = 21.0f;  // fixed tilt about x
    Ref<BikeController> bike;
    Vec3 rotationAxis{0, 0, 1};  // only z counts: factor and sign of the turn
    float currentSpeed = 0;
    Quat originalRotation{1, 0, 0, 0};  // its local rotation at start: the needle at rest

    void VisitRefs(RefVisitor& v) override { v(bike); }

    void Start() override;
    void Update() override;
    // Degrees about z the needle turns from rest at `speed` (in the units of the bike's
    // `currentSpeed`): a dial's face puts its marks there.
    float AngleAt(float speed) const { return maxAngle * speed / maxVel * rotationAxis.z; }

private:
    void SetNeedle(float speed);
};

}  // namespace ls
