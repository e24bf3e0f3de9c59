#pragma once
// Removes its object after a while (score popups).
#include "core/behaviour.h"

namespace ls {

class TimedObjectDestroyer : public Behaviour {
public:
    LS_COMPONENT(TimedObjectDestroyer)

    float lifeTime = 14;  // seconds of game time

    void Start() override;

private:
    Routine RemoveLater();
};

}  // namespace ls
