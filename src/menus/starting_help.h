#pragma once
// The first-time help overlay: shown on the menu's starts until one lasts 10 seconds of game
// time, then hidden for good ("FirstHelp" = 3).
#include "core/behaviour.h"

namespace ls {

class StartingHelp : public Behaviour {
public:
    LS_COMPONENT(StartingHelp)

    static constexpr double kShowSeconds = 10;

    void Start() override;

private:
    Routine HideLater();
};

}  // namespace ls
