#pragma once
// Marks a page that covers the whole game, such as a full-screen ad or the panel shown before
// one: while it is shown, game time stands still (see Game::AddCover).
#include "core/behaviour.h"

namespace ls {

class ScreenCover : public Behaviour {
public:
    LS_COMPONENT(ScreenCover)
    ScreenCover() = default;
    // A copy holds nothing until it is shown itself.
    ScreenCover(const ScreenCover& other) : Behaviour(other) {}
    void OnEnable() override;
    void OnDisable() override;

private:
    bool holding_ = false;
};

}  // namespace ls
