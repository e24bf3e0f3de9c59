#pragma once
// The bike's engine sound: its pitch follows the bike's speed.
#include "core/audio.h"
#include "core/behaviour.h"

namespace ls {

class RigidBody;

class VehicleAudio : public Behaviour {
public:
    LS_COMPONENT(VehicleAudio)

    static inline VehicleAudio* _Instance = nullptr;

    Ref<AudioSource> BikeAudio;  // the engine, on the bike
    Ref<RigidBody> rd;
    // Below minSpeed the pitch is minPitch, above maxSpeed maxPitch (metres per second).
    float minSpeed = 0, maxSpeed = 0, minPitch = 0, maxPitch = 0;
    float CurrentSpeed = 0, CurrentPitch = 0;

    void VisitRefs(RefVisitor& v) override { v(BikeAudio, rd); }

    void Wake() override;
    void Start() override;
    void Update() override;

protected:
    void OnRemoved() override;
};

}  // namespace ls
