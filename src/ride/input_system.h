#pragma once
// Turns tilt or the on-screen buttons into the bike's inputs, and shows the control set
// of the saved steering choice.
#include "core/behaviour.h"

namespace ls {

class BikeController;
class SceneObject;
class Wheelie;

class InputSystem : public Behaviour {
public:
    LS_COMPONENT(InputSystem)

    // Numbered the other way round from the saved "SteerMode" (0 buttons, 1 tilt).
    enum class SteerMode { Accelerometer = 0, Buttons = 1 };
    enum class ThrottleMode { Auto = 0, Manual = 1 };

    static inline InputSystem* Instance = nullptr;

    ThrottleMode throttleMode = ThrottleMode::Auto;
    SteerMode steerMode = SteerMode::Accelerometer;
    Ref<BikeController> bikeRider;
    Ref<Wheelie> wheelie;
    Ref<SceneObject> throttleRight, throttleSide;
    Ref<SceneObject> steerButtons;
    Ref<SceneObject> steeringWheel;
    Ref<SceneObject> controlsParent;
    bool isBraking = false;

    void VisitRefs(RefVisitor& v) override {
        v(bikeRider, wheelie, throttleRight, throttleSide, steerButtons, steeringWheel, controlsParent);
    }

    // Button steering: moves the input toward `value` (about -1 left, 1 right).
    void Steer(float value);
    void SteerUp();
    void Throttle(bool state);
    void Brake(bool state);
    void StartWheelie();
    // Applies the saved steering and throttle choices and shows the matching controls.
    void UpdateSettings();

    void OnEnable() override;
    void Start() override;
    void Update() override;

protected:
    void OnRemoved() override;

private:
    Routine FindBike();
    void ReadSteerMode();
};

}  // namespace ls
