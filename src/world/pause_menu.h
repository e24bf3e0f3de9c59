#pragma once
// The ride's pause, resume, retry, next-stage, exit and steering buttons.
#include "core/behaviour.h"

namespace ls {

class SceneObject;

class PauseMenu : public Behaviour {
public:
    LS_COMPONENT(PauseMenu)

    Ref<SceneObject> pauseMenu;         // the pause panel
    Ref<SceneObject> ArrowBtn, TiltBtn;  // first child of each marks the chosen mode
    Ref<SceneObject> LoadingScene;      // carries the LoadingScreen
    bool isFinished = false;            // pausing then only silences the ride

    void VisitRefs(RefVisitor& v) override { v(pauseMenu, ArrowBtn, TiltBtn, LoadingScene); }

    void Pause();
    void Resume();
    void Retry();
    void Next();
    void Exit();
    // 0 arrow buttons, 1 tilt; stored as "SteerMode".
    void SteerMode(int Mode);
    void SetTrue(SceneObject* target);
    void SetFalse(SceneObject* target);

    void OnEnable() override;
    void Start() override;

private:
    void ShowSteerMarkers(int mode);
    void UpdateInputSettings();
};

}  // namespace ls
