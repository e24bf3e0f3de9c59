#pragma once
// Rides the bike through the on-screen controls, as a player's thumbs would: it holds the
// throttle, looks ahead at the traffic, picks a gap and rides close past cars for the coins.
#include <vector>

#include "core/math.h"
#include "core/ref.h"

namespace ls {
class BikeController;
class Game;
class InputSystem;
class RigidBody;
class SceneObject;
class ScoreTrigger;
class TrafficCar;
}  // namespace ls

namespace ls::play {

class Autopilot {
public:
    explicit Autopilot(Game& game);

    // Presses and releases the controls for the coming frame.
    void BeforeFrame();

    float targetX() const { return targetX_; }

private:
    struct Car {
        SceneObject* object;
        RigidBody* body;
        TrafficCar* driver;
        ScoreTrigger* pass;
        Vec3 size;
    };
    // The bike's sideways state, as the autopilot predicts it.
    struct Lateral {
        float x, vx, s;
    };
    // One frame of the thumbs' choice toward `target`: which buttons, and the input they give.
    struct Press {
        float result;
        int press;  // -1 left, 0 none, 1 right
        bool release;
    };
    Press Choose(const Lateral& now, float target, float frameTime) const;
    // What riding toward `x` costs: danger of touching a car or the barrier, minus the coins
    // of close passes on the way. Follows the bike's predicted path there, momentum and all.
    float Cost(float x, const Lateral& now, float bikeSpeed, bool& danger);
    bool FindScene();
    void Steer(float wanted);

    Game& game_;
    Ref<BikeController> bike_;
    Ref<RigidBody> body_;
    InputSystem* input_ = nullptr;
    std::vector<Car> cars_;
    std::vector<Ref<SceneObject>> carRefs_;
    float leftEdge_ = -1e9f, rightEdge_ = 1e9f;
    bool haveEdges_ = false;
    float lateralGain_ = 0;  // sideways m/s² per unit of steering input
    float targetX_ = 0;
    bool haveTarget_ = false;
    bool braking_ = false;
    // Near-term picture of the traffic, refreshed each frame.
    struct Threat {
        float x, halfWidth, tEnter, tExit, sideSpeed, sideLimit;
        bool scorable;
    };
    std::vector<Threat> threats_;
    std::vector<float> path_;  // predicted x every kModelStep seconds
    size_t pathSteps_ = 1;     // of it needed this time
    float steerSpeed_ = 2;
    float drag_ = 0;       // sideways slowing, per second
    float modelKeep_ = 1;  // share of the sideways speed kept over one model step
};

}  // namespace ls::play
