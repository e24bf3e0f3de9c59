#pragma once
// What a keyboard or a game controller drives in a ride: steering held toward a target and let
// go, the throttle and the brake.
namespace ls::play {

class RideControls {
  public:
    virtual ~RideControls() = default;
    virtual void Steer(float target) = 0;  // -1 full left .. 1 full right, each frame while held
    virtual void SteerUp() = 0;            // steering let go
    virtual void Throttle(bool on) = 0;
    virtual void Brake(bool on) = 0;
};

// The live ride's input system as ride controls; none outside a ride.
RideControls* InputSystemRideControls();

}  // namespace ls::play
