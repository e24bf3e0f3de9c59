#pragma once
// Floats a score popup upward while it lives.
#include "core/behaviour.h"

namespace ls {

class ScoreAnimation : public Behaviour {
public:
    LS_COMPONENT(ScoreAnimation)

    float value = 0;  // rising speed, metres per second

    void Update() override;
};

}  // namespace ls
