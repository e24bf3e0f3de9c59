#pragma once
// The bike's engine sound: its pitch follows the bike's speed, through the gears. Two layers
// of the engine play together, one pulling on the throttle and one on the overrun, crossfaded
// as the throttle opens and shuts; the engine grows louder with speed.
#include "core/audio.h"
#include "core/behaviour.h"
#include "ride/engine_mix.h"

namespace ls {

class BikeController;
class RigidBody;

class VehicleAudio : public Behaviour {
public:
    LS_COMPONENT(VehicleAudio)

    static inline VehicleAudio* _Instance = nullptr;

    Ref<AudioSource> BikeAudio;  // the engine, on the bike: the pulling layer
    Ref<RigidBody> rd;
    // Below minSpeed the pitch is minPitch, above maxSpeed maxPitch (metres per second).
    float minSpeed = 0, maxSpeed = 0, minPitch = 0, maxPitch = 0;
    float CurrentSpeed = 0, CurrentPitch = 0;

    // The overrun layer. It follows BikeAudio, which the rest of the game plays, stops and sets
    // the volume of; none: BikeAudio alone plays the engine at every load.
    Ref<AudioSource> OverrunAudio;
    // Whose throttle loads the engine; found on the same object when not set.
    Ref<BikeController> bike;
    EngineMixTuning tuning;

    void VisitRefs(RefVisitor& v) override { v(BikeAudio, rd, OverrunAudio, bike); }

    void Wake() override;
    void Start() override;
    void Update() override;
    void AfterUpdate() override;
    void OnDisable() override;

    const EngineMix& mix() const { return mix_; }
    const EngineMixOutput& mixed() const { return mixed_; }

protected:
    void OnRemoved() override;

private:
    // The overrun layer plays when BikeAudio plays, at its volume and pitch.
    void FollowBikeAudio();

    EngineMix mix_;
    EngineMixOutput mixed_;
};

}  // namespace ls
