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
class LaneChanges;
class LaneDrift;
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
        LaneDrift* drift;
        LaneChanges* changes;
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
    // The same for a wanted sideways speed, with the share a held button gives over the frame.
    Press ChooseFor(const Lateral& now, float vWanted, float share) const;
    // One model step of the thumbs toward a wanted sideways speed.
    Lateral ModelStep(const Lateral& m, float vWanted) const;
    // Step `step` of the path at full sideways speed to the right (+1) or the left (-1).
    const Lateral& FullSpeedState(int side, size_t step);
    // Threat `k`'s share of a candidate's cost, now that its closest approach is known.
    void Settle(size_t k, float& settledShares, float& open, bool& danger);
    // What riding toward `x` costs: danger of touching a car or the barrier, minus the coins
    // of close passes on the way. Follows the bike's predicted path there, momentum and all.
    // A candidate whose cost is sure to exceed `bound` is given up early: then it returns more
    // than `bound` (not its cost).
    float Cost(float x, const Lateral& now, float bound, bool& danger);
    // The per-plan picture the candidates share: each threat's samples, the paths at full
    // sideways speed either way.
    void PreparePlan(const Lateral& now, float bikeSpeed);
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
        float wander = 0;  // m/s it may come sideways beyond what it is seen doing
        float wanderMost = 0;  // metres that may add at most
    };
    std::vector<Threat> threats_;
    std::vector<float> path_;  // predicted x every kModelStep seconds
    size_t pathSteps_ = 1;     // of it needed this time
    // Per threat, for this plan: where its check reads the path and where the car is then.
    struct Sample {
        size_t step;
        float carX;
        float widen;  // metres the car may have wandered toward either side by then
    };
    struct ThreatPlan {
        size_t firstSample, endSample;
        size_t lastStep;  // the last path step its check reads
        float reward;     // the most a close pass of it can take off the cost
    };
    std::vector<Sample> samples_;
    std::vector<ThreatPlan> plans_;
    std::vector<size_t> byLastStep_;  // threats in the order their checks can be made
    std::vector<float> penalty_, bonus_;  // per threat, this candidate's
    std::vector<size_t> cursor_;          // per threat, its next sample to read
    std::vector<float> worst_;            // per threat, the closest approach so far
    float rewardsTotal_ = 0;
    float passReward_ = 0;  // what a close pass is worth to this ride
    // The bike's path at full sideways speed to the right and to the left: every candidate
    // far enough off rides them until it comes near.
    std::vector<Lateral> fullRight_, fullLeft_;
    float modelShare_ = 0;  // what a held button gives over one model step
    std::vector<float> candidates_;  // the targets looked at, left to right
    float steerSpeed_ = 2;
    float drag_ = 0;       // sideways slowing, per second
    float modelKeep_ = 1;  // share of the sideways speed kept over one model step
    // Two-way roads: the oncoming lanes across (metres, x), and the speed from which riding
    // them pays; none on a one-way road.
    bool twoWay_ = false;
    float oncomingLeft_ = 0, oncomingRight_ = 0, oncomingSpeed_ = 0;
    float planSpeed_ = 0;  // the bike's along the road when the plan was made
};

}  // namespace ls::play
