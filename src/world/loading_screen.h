#pragma once
// The loading panel every scene change goes through: showing it fills the bar over
// 4 seconds of game time, then loads scene `sceneNum` in one step.
#include "core/behaviour.h"
#include "core/tween.h"
#include "core/ui.h"

namespace ls {

class LoadingScreen : public Behaviour {
public:
    LS_COMPONENT(LoadingScreen)

    static constexpr double kFillSeconds = 4;

    Ref<Image> fillImg;  // the progress bar (fill amount 0..1)
    int sceneNum = 0;    // build index to load; read only when the bar is full

    void VisitRefs(RefVisitor& v) override { v(fillImg); }

    void OnEnable() override;
    void OnDisable() override;

private:
    TweenId fill_;
};

}  // namespace ls
