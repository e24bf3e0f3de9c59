#pragma once
// The player's motorbike: start countdown, then every frame the distance and speed
// read-outs, the forward push with its throttle ramp, the sideways push while steering
// and the body's lean. The bike never turns: its orientation is pinned.
#include <string>

#include "core/animation.h"
#include "core/behaviour.h"
#include "core/math.h"
#include "core/ui.h"

namespace ls {

// The controller's force rules, shared with what the garage works out from them.
inline constexpr float kForceScale = 10.0f;
inline constexpr float kSteerScale = 430.0f * 10.0f * 10000.0f;
// Throttle ramp per physics-step second: up with throttle, down with brake, down coasting.
inline constexpr float kRampUp = 100.0f * 3000.0f;
inline constexpr float kRampBrake = 1000.0f * 3000.0f;
inline constexpr float kRampCoast = 74.0f * 743.0f;
inline constexpr float kRampCeiling = 10.0f;  // times moveSpeed

class RigidBody;
class SceneObject;

class BikeController : public Behaviour {
public:
    LS_COMPONENT(BikeController)

    static inline BikeController* instance = nullptr;

    Ref<SceneObject> CounterPanel;
    float steerSpeed = 2.0f;
    float distanceFromRoad = 0.43f;  // world height the bike is held at
    float speedFactor = 0;
    Ref<SceneObject> COM;
    Ref<RigidBody> rigid;
    float steerInput = 0;    // positive steers right (+x)
    float currentSpeed = 0;  // along z, metres per second
    float moveSpeed = 0;
    float moveSpeedTemp = 0;
    Ref<SceneObject> carBody;
    float leanValue = 0.43f;  // degrees per reference frame (1/60 s) while steering
    float leanSpeed = 4.3f;
    Quat rotationTemp{1, 0, 0, 0};
    Ref<Text3D> speedText;
    Ref<ClipAnimation> handANim;
    float animDelay = 1.0f;
    float animSpeed = 1.0f;
    std::string handAnimString;
    int handClip = -2;  // handAnimString's clip in handANim, found once; -2: not looked up yet
    Ref<Label> StartTimer;
    int countdown = 3;
    bool timer = false;
    bool isThrottle = false, isBrake = false;
    Ref<SceneObject> parentCar;
    double distanceTravelled = 0;  // metres; a double so it counts on for hours of riding
    Vec3 lastPosition{0, 0, 0};
    Ref<SceneObject> carTransform;
    float moveForce = 0, leanAmount = 0, steerForce = 0;
    bool shouldRotate = true;
    std::string speedTextValue;
    // What the read-outs show, so their text is made again only when that changes.
    double shownSpeed = -1, shownDistance = -1;
    std::string distanceTextValue;
    bool stopUpdate = false;
    Vec3 previous{0, 0, 0};
    // Upgrades (1: the bike as designed): the throttle ramp's rate, the sideways push.
    float pullFactor = 1, steerFactor = 1;

    void VisitRefs(RefVisitor& v) override {
        v(CounterPanel, COM, rigid, carBody, speedText, handANim, StartTimer, parentCar, carTransform);
    }

    // Career distance goal: completes the stage, or fails it in a passes-before-distance stage.
    void Distance(int Value);
    // Speed and distance labels; their text is made only when the value shown changes.
    void UpdateReadouts();
    // The hand clip, found by name the first time only.
    AnimationClipState* HandClip();
    void StopUpdating();
    void ChangeGearAnimation();

    void Wake() override;
    void Start() override;
    void Update() override;
    void PhysicsStep() override;
    void OriginShifted(Vec3 offset) override;

protected:
    void OnRemoved() override;

private:
    Routine ScaleObject();
    void UpdateCounter();
    Routine StartCountdown();
    Routine ChangeAnim();

    RoutineHandle changeAnim_;
};

// Read-outs, as the heads-up display shows them.
std::string SpeedReadout(float speed);        // 43.9 -> "43 KM "
std::string DistanceReadout(double distance);  // 1234.5 -> "1.23 KM"

}  // namespace ls
