#include "ride/needle.h"

#include <algorithm>

#include "core/game.h"
#include "ride/bike_controller.h"

namespace ls {

void Needle::Start() {
    // Its own local rotation: the turn is set as a local rotation, so a base taken in world
    // space would count the dial's own rotation twice.
    originalRotation = transform().localRotation();
    bike = game().FindObjectOfType<BikeController>();
}

void Needle::Update() {
    if (!bike) return;
    currentSpeed += (bike->currentSpeed - currentSpeed) * ShareOver(kReferenceFrameTime * 10.0f, time().referenceFrames());
    SetNeedle(currentSpeed);
}

void Needle::SetNeedle(float speed) {
    // Unbounded on purpose: above maxVel the needle swings past maxAngle.
    transform().SetLocalRotation(originalRotation * Euler(xAxisDegree, 0, AngleAt(speed)));
}

}  // namespace ls
