#pragma once
// The wheelie switch that the wheelie button flips (only on bikes that can wheelie). While it
// is on and the bike is fast enough, the front lifts, each whole second up pays a bonus, and
// touching a car however softly is a crash: a rider on one wheel cannot take a knock.
#include "core/behaviour.h"

namespace ls {

class BikeController;
class Label;
class SceneObject;

class Wheelie : public Behaviour {
public:
    LS_COMPONENT(Wheelie)

    Ref<BikeController> controller;
    Ref<SceneObject> carBody;
    float leanValue = 0.3f;
    float targetSpeed = 43.0f;  // m/s from which the front comes up
    bool state = false;         // wheelie on
    float steerInput = 0;
    float accelInput = 0;
    bool isAccel = false;
    bool canWheelie = false;

    // The bike's designer data: how far the front lifts (degrees), how fast (degrees a second),
    // and the coins for each whole second on the back wheel.
    float lift = 0, liftSpeed = 60;
    int bonusPerSecond = 0;
    float halfWheelBase = 0.72f;  // metres: the body rises so the rear wheel stays on the road
    Ref<SceneObject> upright;     // the body's upright reference, pitched back for the wheelie
    Ref<SceneObject> button;      // the ride's wheelie button, shown on bikes that can
    Ref<SceneObject> display;     // the HUD box shown while the wheelie pays
    Ref<Label> amount;            // its running bonus

    float angle = 0;      // degrees the front is up, now
    double seconds = 0;   // on the back wheel this ride
    int coins = 0;        // paid for it this ride

    void VisitRefs(RefVisitor& v) override { v(controller, carBody, upright, button, display, amount); }

    void WheelieInput();
    void Start() override;
    void Update() override;
    void OnContact(const Contact& contact) override;

    // The front is up far enough to pay and to fall at a touch.
    bool Up() const { return lift > 0 && angle >= lift / 2; }

private:
    bool Riding() const;
    void Pose();
    void ShowStreak(bool earning);

    float bodyHeight_ = 0;  // the body's own local height
    int streakCoins_ = 0;
    int shownCoins_ = -1;
};

}  // namespace ls
