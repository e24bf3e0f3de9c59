/*
 * Each frame turns the body's speed and the throttle into one pitch and the layer gains, then
 * copies the main source's volume, pitch and playing state onto the overrun source. The sources
 * and body are looked up in Start, and Update does nothing without both. The copy runs again in
 * AfterUpdate, with the gains that the last Update stored in mixed_.
 */
#include "ride/vehicle_audio.h"

#include "core/physics/rigid_body.h"
#include "core/scene_object.h"
#include "ride/bike_controller.h"

namespace ls {

void VehicleAudio::Wake() { _Instance = this; }

void VehicleAudio::OnRemoved() {
    // Cleared only while it still points here, so removing an older instance keeps one that woke
    // later.
    if (_Instance == this) _Instance = nullptr;
}

void VehicleAudio::Start() {
    rd = object().GetComponent<RigidBody>();
    BikeAudio = object().GetComponent<AudioSource>();
    if (!bike) bike = object().GetComponent<BikeController>();
}

void VehicleAudio::Update() {
    if (!rd || !BikeAudio) return;
    const float v = glm::length(rd->velocity());
    // Not the pitch that is heard: at 50 m/s this is 0.25, while the source gets mixed_.pitch.
    CurrentPitch = v / 200.0f;
    CurrentSpeed = v;
    const EngineBand band{minSpeed, maxSpeed, minPitch, maxPitch};
    const bool throttle = bike && bike->isThrottle;
    mixed_ = mix_.Step(band, tuning, v, throttle, time().dt(), BikeAudio->pitch());
    BikeAudio->SetPitch(mixed_.pitch);
    // Alone, the one layer is the engine at every load.
    BikeAudio->SetMixGain(OverrunAudio ? mixed_.onGain : mixed_.level);
    FollowBikeAudio();
}

// After the frame's routines too, so the overrun starts and stops in the frame BikeAudio does.
void VehicleAudio::AfterUpdate() { FollowBikeAudio(); }

void VehicleAudio::OnDisable() {
    // FollowBikeAudio is driven by the frame calls, so the overrun is stopped here by hand.
    if (OverrunAudio) OverrunAudio->Stop();
}

void VehicleAudio::FollowBikeAudio() {
    if (!OverrunAudio || !BikeAudio) return;
    AudioSource& overrun = *OverrunAudio;
    overrun.SetVolume(BikeAudio->volume());
    overrun.SetPitch(BikeAudio->pitch());
    overrun.SetMixGain(mixed_.offGain);
    const bool playing = BikeAudio->mainVoice().active;
    // Play and Stop are called only on a difference, so a running loop isn't started again each
    // frame.
    if (playing && !overrun.mainVoice().active) overrun.Play();
    if (!playing && overrun.mainVoice().active) overrun.Stop();
}

}  // namespace ls
