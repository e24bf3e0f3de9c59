#include "ride/vehicle_audio.h"

#include "core/physics/rigid_body.h"
#include "core/scene_object.h"

namespace ls {

void VehicleAudio::Wake() { _Instance = this; }

void VehicleAudio::OnRemoved() {
    if (_Instance == this) _Instance = nullptr;
}

void VehicleAudio::Start() {
    rd = object().GetComponent<RigidBody>();
    BikeAudio = object().GetComponent<AudioSource>();
}

void VehicleAudio::Update() {
    if (!rd || !BikeAudio) return;
    const float v = glm::length(rd->velocity());
    CurrentPitch = v / 200.0f;
    CurrentSpeed = v;
    // At exactly minSpeed or maxSpeed none applies and the pitch stays as it was.
    if (v < minSpeed) BikeAudio->SetPitch(minPitch);
    if (minSpeed < v && v < maxSpeed) BikeAudio->SetPitch(CurrentPitch + minPitch);
    if (v > maxSpeed) BikeAudio->SetPitch(maxPitch);
}

}  // namespace ls
