#pragma once
// The ride seen from the rider's helmet: on the scene's camera, it puts the camera at the eye
// marker on the bike's leaning body every frame, after everything else has moved, so the view
// leans with the bike over its grips and dashboard. The chase camera's own parts keep
// running underneath and take over again when the player switches back. Only the view moves:
// nothing here touches the bike, the traffic or the game's random numbers.
#include "core/behaviour.h"
#include "core/math.h"

namespace ls {

class Camera;
class Label;
class SceneObject;

class FirstPersonView : public Behaviour {
  public:
    LS_COMPONENT(FirstPersonView)

    static inline FirstPersonView* instance = nullptr;

    bool firstPerson = false;
    float fieldOfView = 72;  // degrees, vertical
    float nearClip = 0.05f;  // metres: the handlebar is within reach
    float pitch = 14;        // degrees the eye looks down from the bike's forward
    // A tall screen widens the view only as far as a square one has it, so the bike's tank
    // does not fill its lower half.
    float holdAspect = 1;
    Ref<Label> choiceLabel;  // the pause panel's switch: "CHASE" or "HELMET"

    void VisitRefs(RefVisitor& v) override { v(choiceLabel); }

    void Wake() override;
    void OnRemoved() override;
    void Start() override;
    void AfterUpdate() override;

    // Switches the view now and stores the choice for the next rides.
    void Toggle();
    void SetFirstPerson(bool on);

  private:
    Routine FindBike();
    // The rider's own head and body hide in the helmet view; the grips and dashboard show.
    void ShowRiderParts();

    Ref<Camera> camera_;
    Ref<SceneObject> eye_, cockpit_, grips_, bars_;
    Ref<SceneObject> hidden_[2];
    Vec3 chasePosition_{0, 0, 0};
    Quat chaseRotation_{1, 0, 0, 0};
    float chaseFieldOfView_ = 60, chaseNearClip_ = 0.3f, chaseHoldAspect_ = 0;
};

}  // namespace ls
