#include "play/autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "ride/tyre_grip.h"
#include "world/score_trigger.h"
#include "world/traffic_car.h"
#include "world/vehicle_object_pooler.h"

namespace ls::play {

namespace {

constexpr float kHorizon = 3.2f;        // seconds of traffic looked at ahead
constexpr float kBikeHalfWidth = 0.4f;  // metres, a little more than the bike's collider
constexpr float kBikeHalfLength = 1.1f;
constexpr float kEdgeMargin = 1.0f;     // metres kept from the barriers
constexpr float kCandidateStep = 0.25f;
constexpr float kSafeGap = 0.25f;       // metres between flanks below which a pass is a touch
constexpr float kMoveCost = 1.5f;       // per metre of sideways ride
constexpr float kCommitment = 8;        // bonus of staying with the last plan
constexpr float kPassReward = 30;       // a close pass on the way, discounted by how far off it is
constexpr float kComfortGap = 0.6f;
constexpr float kPassReach = 1.25f;     // gap at which a pass still enters the car's pass volume
constexpr float kScoreSpeed = 44;       // a little over the speed that pays
constexpr float kSidewaysSpeed = 10;    // m/s the autopilot lets the bike drift at
constexpr float kPositionGain = 6;      // wanted sideways speed per metre off the target
constexpr float kSpeedGain = 30;        // wanted sideways acceleration per m/s off that speed
constexpr float kModelStep = 1.0f / 30;  // seconds per step of the predicted path
constexpr float kBarrierLook = 1.2f;     // seconds of path checked against the barriers at least
constexpr uint64_t kPlanEvery = 2;       // frames between two looks at the traffic
// Sideways push of the bike per unit of steering input: the controller's 430 × 10 × 10000
// times frame time, applied over a 0.02 s physics step each frame, is 8.6e5 kg m/s² a second.
constexpr float kSteerPush = 8.6e5f;

}  // namespace

Autopilot::Autopilot(Game& game) : game_(game) {
    cars_.reserve(64);
    threats_.reserve(64);
    path_.resize(static_cast<size_t>(kHorizon / kModelStep) + 1);
}

bool Autopilot::FindScene() {
    if (!bike_) {
        bike_ = BikeController::instance;
        if (!bike_) return false;
        body_ = bike_->object().GetComponent<RigidBody>();
        lateralGain_ = body_ ? kSteerPush / body_->mass() : 0;
        targetX_ = bike_->transform().position().x;
    }
    input_ = InputSystem::Instance;
    // The pool and the road segments are made on start, after the bike.
    if (cars_.empty())
        if (auto* pool = game_.FindObjectOfType<VehicleObjectPooler>())
            for (auto& [original, copies] : pool->pooledObjects)
                for (auto& copy : copies)
                    if (copy) {
                        Car c{copy.get(), copy->GetComponent<RigidBody>(), copy->GetComponent<TrafficCar>(),
                              copy->GetComponentInChildren<ScoreTrigger>(true), {2, 1.5f, 4.5f}};
                        if (auto* box = copy->GetComponent<BoxCollider>()) c.size = box->size();
                        cars_.push_back(c);
                        carRefs_.emplace_back(copy.get());
                    }
    if (!haveEdges_) {
        // The barriers' inner faces, on either side of the bike.
        std::vector<SceneObject*> walls;
        game_.FindAllWithTag("Road", walls);
        const float x = bike_->transform().position().x;
        for (SceneObject* wall : walls)
            if (auto* box = wall->GetComponent<BoxCollider>()) {
                const Bounds b = box->bounds();
                if (b.center.x < x) leftEdge_ = std::max(leftEdge_, b.max().x);
                else rightEdge_ = std::min(rightEdge_, b.min().x);
            }
        haveEdges_ = leftEdge_ > -1e8f && rightEdge_ < 1e8f;
    }
    return input_ != nullptr;
}

Autopilot::Press Autopilot::Choose(const Lateral& now, float target, float frameTime) const {
    // Wanted sideways speed toward the target, and the steering input that gets there.
    const float vWanted = std::clamp(kPositionGain * (target - now.x), -kSidewaysSpeed, kSidewaysSpeed);
    const float accel = kSpeedGain * (vWanted - now.vx) + drag_ * now.vx;
    const float sWanted = lateralGain_ > 0 ? accel / lateralGain_ : 0;
    // A thumb can hold left, hold right, or let go (and press again at once).
    const float f = ShareOver(kReferenceFrameTime * steerSpeed_, frameTime / kReferenceFrameTime);
    const float s = now.s;
    const Press options[] = {{0, 0, true},
                             {s + (1 - s) * f, 1, false},
                             {s + (-1 - s) * f, -1, false},
                             {f, 1, true},
                             {-f, -1, true}};
    const Press* pick = &options[0];
    for (const Press& o : options)
        if (std::abs(o.result - sWanted) < std::abs(pick->result - sWanted)) pick = &o;
    return *pick;
}

float Autopilot::Cost(float x, const Lateral& now, float bikeSpeed, bool& danger) {
    danger = false;
    float cost = kMoveCost * std::abs(x - now.x);
    // Keep to a plan: flipping between two half-ridden ones is how a gap closes on the bike.
    if (haveTarget_ && std::abs(x - targetX_) < 0.3f) cost -= kCommitment;

    // The path there, as the thumbs would ride it.
    Lateral m = now;
    for (size_t i = 0; i < pathSteps_; ++i) {
        path_[i] = m.x;
        const float t = static_cast<float>(i) * kModelStep;
        const bool outside = m.x < leftEdge_ + kBikeHalfWidth + 0.1f || m.x > rightEdge_ - kBikeHalfWidth - 0.1f;
        if (outside) {
            cost += 400 / (t + 0.25f);
            if (t < 1.0f) danger = true;
        }
        m.s = Choose(m, x, kModelStep).result;
        // Exact over the step for a steady input, however strong the grip.
        if (drag_ > 0) {
            const float settled = lateralGain_ * m.s / drag_;
            m.vx = settled + (m.vx - settled) * modelKeep_;
        } else {
            m.vx += lateralGain_ * m.s * kModelStep;
        }
        m.x += m.vx * kModelStep;
    }
    auto pathAt = [&](float t) {
        const size_t i = std::min(pathSteps_ - 1, static_cast<size_t>(std::max(t, 0.0f) / kModelStep));
        return path_[i];
    };
    for (const Threat& th : threats_) {
        float worst = 1e9f;
        for (float t = th.tEnter; t <= th.tExit + 1e-4f; t += kModelStep) {
            const float carX = th.sideSpeed > 0 ? std::min(th.x + th.sideSpeed * t, th.sideLimit)
                               : th.sideSpeed < 0 ? std::max(th.x + th.sideSpeed * t, th.sideLimit)
                                                  : th.x;
            worst = std::min(worst, std::abs(pathAt(t) - carX) - th.halfWidth);
        }
        const float urgency = 1.0f / (std::max(th.tEnter, 0.0f) + 0.25f);
        if (worst < kSafeGap) {
            cost += 400 * urgency;
            if (th.tEnter < 1.0f) danger = true;
        } else if (worst < kComfortGap) {
            cost += 20 * (kComfortGap - worst) / (kComfortGap - kSafeGap) * urgency;
        }
        if (th.scorable && bikeSpeed >= kScoreSpeed && worst >= kSafeGap && worst < kPassReach)
            cost -= kPassReward / (1 + th.tEnter);
    }
    return cost;
}

void Autopilot::BeforeFrame() {
    if (!FindScene() || !bike_) return;
    if (!haveEdges_) return;
    if (input_->bikeRider) input_->Throttle(!braking_);  // a thumb held on the throttle
    if (bike_->stopUpdate || !bike_->enabled() || !body_) return;

    const Vec3 at = bike_->transform().position();
    const Vec3 v = body_->velocity();
    const float speed = v.z;

    // A look at the traffic now and then; the thumbs follow the plan every frame.
    if (haveTarget_ && game_.clock().frameCount % kPlanEvery != 0) {
        Steer(targetX_);
        return;
    }
    threats_.clear();
    for (size_t i = 0; i < cars_.size(); ++i) {
        const Car& c = cars_[i];
        if (!carRefs_[i] || !c.object->activeInHierarchy()) continue;
        const Vec3 p = c.object->transform().position();
        const float dz = p.z - at.z;
        const float halfLength = c.size.z / 2 + kBikeHalfLength;
        if (dz < -halfLength || dz > 260) continue;
        const float carSpeed = c.body ? c.body->velocity().z : 0;
        const float closing = speed - carSpeed;
        float tEnter = 0, tExit = kHorizon;
        if (dz > halfLength) {
            if (closing < 0.5f) continue;
            tEnter = (dz - halfLength) / closing;
            if (tEnter > kHorizon) continue;
        }
        if (closing > 0.5f) tExit = (dz + halfLength) / closing;
        Threat th{p.x, c.size.x / 2 + kBikeHalfWidth, tEnter, std::min(tExit, kHorizon), 0, p.x,
                  c.pass && !c.pass->entered};
        if (c.driver && (c.driver->moveLeft || c.driver->moveRight)) {
            const float dir = c.driver->moveRight ? 1.0f : -1.0f;
            const float limit = c.driver->sideMoveTemp + dir * c.driver->sideMoveAmount;
            if ((dir > 0 && p.x < limit) || (dir < 0 && p.x > limit)) {
                th.sideSpeed = dir * c.driver->sideMoveAmount;
                th.sideLimit = limit;
            }
        }
        threats_.push_back(th);
    }

    // The path matters until the last car is passed, and for a while for the barriers.
    float until = kBarrierLook;
    for (const Threat& th : threats_) until = std::max(until, th.tExit);
    pathSteps_ = std::min(path_.size(), static_cast<size_t>(until / kModelStep) + 2);
    steerSpeed_ = bike_->steerSpeed;
    // The body's drag and the tyres' sideways grip both slow the slide, each step by its share;
    // as a rate per second that is the log of what one step keeps. The grip takes its share
    // before a step's push lands and the drag after it, so a held input settles at a higher
    // sideways speed than the shares alone say: the gain carries the difference.
    const float step = static_cast<float>(game_.clock().fixedDeltaTime);
    const float dragKeep = std::max(1e-3f, 1 - body_->drag() * step);
    float gripKeep = 1;
    if (const auto* grip = bike_->object().GetComponent<TyreGrip>())
        gripKeep = std::max(1e-3f, 1 - grip->sideGrip * step);
    const float keep = gripKeep * dragKeep;
    const float push = kSteerPush / body_->mass();
    drag_ = -std::log(keep) / step;
    lateralGain_ = keep < 1 - 1e-6f ? push * drag_ * step * dragKeep / (1 - keep) : push;
    modelKeep_ = std::exp(-drag_ * kModelStep);
    const Lateral now{at.x, v.x, bike_->steerInput};
    float best = at.x, bestCost = 1e30f;
    bool bestDanger = false;
    const float lo = leftEdge_ + kEdgeMargin, hi = rightEdge_ - kEdgeMargin;
    for (float x = lo; x <= hi + 1e-3f; x += kCandidateStep) {
        bool danger = false;
        const float c = Cost(x, now, speed, danger);
        if (c < bestCost) {
            bestCost = c;
            best = x;
            bestDanger = danger;
        }
    }
    targetX_ = best;
    haveTarget_ = true;

    // Nowhere safe to go: come off the throttle and brake.
    braking_ = bestDanger;
    input_->Throttle(!braking_);
    input_->Brake(braking_);
    Steer(best);
}

void Autopilot::Steer(float wanted) {
    const Lateral now{bike_->transform().position().x, body_->velocity().x, bike_->steerInput};
    const Press pick = Choose(now, wanted, static_cast<float>(game_.clock().deltaTime));
    if (pick.release) input_->SteerUp();
    if (pick.press != 0) input_->Steer(static_cast<float>(pick.press));
}

}  // namespace ls::play
