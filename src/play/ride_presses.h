#pragma once
// Turns what is held each frame (a steering direction, the throttle, the brake) into the ride
// controls' operations: steer while held and let go once, throttle and brake on change. The
// keyboard of both frontends and a game controller drive the ride through it.
namespace ls::play {

class RideControls;

class RidePresses {
  public:
    // Once a frame; `controls` none outside a ride. New controls start with nothing pressed.
    void Drive(RideControls* controls, float steer, bool throttle, bool brake);
    // Lets go of whatever is pressed (the window lost focus).
    void LetGo(RideControls* controls);

  private:
    RideControls* last_ = nullptr;
    bool steering_ = false, throttle_ = false, brake_ = false;
};

}  // namespace ls::play
