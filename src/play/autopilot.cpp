#include "play/autopilot.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_controller.h"
#include "ride/input_system.h"
#include "ride/tyre_grip.h"
#include "world/lane_changes.h"
#include "world/level_data.h"
#include "world/opposite_lane_bonus.h"
#include "world/lane_drift.h"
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
constexpr float kSafeGap = 0.3f;        // metres between flanks below which a pass is a touch
constexpr float kMoveCost = 1.5f;       // per metre of sideways ride
constexpr float kCommitment = 8;        // bonus of staying with the last plan
// A close pass on the way, discounted by how far off it is: a small pull, since cars that
// wander in their lanes make riding close beside them the likeliest way to touch one; a
// stronger one when the stage's goal is passes.
constexpr float kPassReward = 5;
constexpr float kGoalPassReward = 30;
// Riding an oncoming lane pays by the second: worth about a close pass over the horizon, so the
// bike goes there when it is clear and leaves it for anything coming.
constexpr float kOncomingLaneReward = 4;
constexpr float kComfortGap = 0.7f;
constexpr float kPassReach = 1.25f;     // gap at which a pass still enters the car's pass volume
constexpr float kScoreSpeed = 44;       // a little over the speed that pays
constexpr float kSidewaysSpeed = 10;    // m/s the autopilot lets the bike drift at
constexpr float kPositionGain = 6;      // wanted sideways speed per metre off the target
constexpr float kSpeedGain = 30;        // wanted sideways acceleration per m/s off that speed
constexpr float kModelStep = 1.0f / 30;  // seconds per step of the predicted path
constexpr float kBarrierLook = 1.2f;     // seconds of path checked against the barriers at least
constexpr uint64_t kPlanEvery = 2;       // frames between two looks at the traffic
// Of a wandering car's sideways speed, what is allowed for its choosing a new place unseen.
constexpr float kWanderShare = 0.5f;
// Seconds of that allowed already for a car the bike is beside now: it may turn toward it.
constexpr float kWanderLead = 0.5f;
// Sideways push of the bike per unit of steering input: the controller's 430 × 10 × 10000
// times frame time, applied over a 0.02 s physics step each frame, is 8.6e5 kg m/s² a second.
constexpr float kSteerPush = 8.6e5f;

}  // namespace

Autopilot::Autopilot(Game& game) : game_(game) {
    cars_.reserve(64);
    threats_.reserve(64);
    plans_.reserve(64);
    byLastStep_.reserve(64);
    penalty_.reserve(64);
    bonus_.reserve(64);
    cursor_.reserve(64);
    worst_.reserve(64);
    candidates_.reserve(256);
    path_.resize(static_cast<size_t>(kHorizon / kModelStep) + 1);
    samples_.reserve(64 * path_.size());
    fullRight_.reserve(path_.size());
    fullLeft_.reserve(path_.size());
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
    const LevelData* mission = LevelData::Instance;
    const bool passGoal = game_.store().GetInt(keys::kCurrentMode) == 0 && mission &&
                          (mission->SelectedType == LevelType::PassINTime ||
                           mission->SelectedType == LevelType::PassINDistance);
    passReward_ = passGoal ? kGoalPassReward : kPassReward;
    if (const OppositeLaneBonus* bonus = OppositeLaneBonus::instance) {
        twoWay_ = true;
        oncomingLeft_ = bonus->oncomingLeft;
        oncomingRight_ = bonus->oncomingRight;
        oncomingSpeed_ = bonus->bonusSpeed;
    }
    // The pool and the road segments are made on start, after the bike.
    if (cars_.empty())
        if (auto* pool = game_.FindObjectOfType<VehicleObjectPooler>())
            for (auto& [original, copies] : pool->pooledObjects)
                for (auto& copy : copies)
                    if (copy) {
                        Car c{copy.get(),
                              copy->GetComponent<RigidBody>(),
                              copy->GetComponent<TrafficCar>(),
                              copy->GetComponentInChildren<ScoreTrigger>(true),
                              copy->GetComponent<LaneDrift>(),
                              copy->GetComponent<LaneChanges>(),
                              {2, 1.5f, 4.5f}};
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
    return ChooseFor(now, vWanted, ShareOver(kReferenceFrameTime * steerSpeed_, frameTime / kReferenceFrameTime));
}

Autopilot::Press Autopilot::ChooseFor(const Lateral& now, float vWanted, float share) const {
    const float accel = kSpeedGain * (vWanted - now.vx) + drag_ * now.vx;
    const float sWanted = lateralGain_ > 0 ? accel / lateralGain_ : 0;
    // A thumb can hold left, hold right, or let go (and press again at once).
    const float f = share;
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

Autopilot::Lateral Autopilot::ModelStep(const Lateral& from, float vWanted) const {
    Lateral m = from;
    // ChooseFor's pick, without building the presses: the first of the inputs nearest the wanted.
    const float accel = kSpeedGain * (vWanted - m.vx) + drag_ * m.vx;
    const float sWanted = lateralGain_ > 0 ? accel / lateralGain_ : 0;
    const float f = modelShare_;
    const float s = m.s;
    float pick = 0, gap = std::abs(0 - sWanted);
    for (const float option : {s + (1 - s) * f, s + (-1 - s) * f, f, -f}) {
        const float d = std::abs(option - sWanted);
        if (d < gap) {
            gap = d;
            pick = option;
        }
    }
    m.s = pick;
    // Exact over the step for a steady input, however strong the grip.
    if (drag_ > 0) {
        const float settled = lateralGain_ * m.s / drag_;
        m.vx = settled + (m.vx - settled) * modelKeep_;
    } else {
        m.vx += lateralGain_ * m.s * kModelStep;
    }
    m.x += m.vx * kModelStep;
    return m;
}

const Autopilot::Lateral& Autopilot::FullSpeedState(int side, size_t step) {
    std::vector<Lateral>& path = side > 0 ? fullRight_ : fullLeft_;
    while (path.size() <= step) path.push_back(ModelStep(path.back(), side * kSidewaysSpeed));
    return path[step];
}

void Autopilot::PreparePlan(const Lateral& now, float bikeSpeed) {
    modelShare_ = ShareOver(kReferenceFrameTime * steerSpeed_, kModelStep / kReferenceFrameTime);
    planSpeed_ = bikeSpeed;
    // Each threat's check reads the path at the same times for every candidate.
    samples_.clear();
    plans_.clear();
    byLastStep_.clear();
    rewardsTotal_ = 0;
    for (const Threat& th : threats_) {
        ThreatPlan plan{samples_.size(), 0, 0, 0};
        for (float t = th.tEnter; t <= th.tExit + 1e-4f; t += kModelStep) {
            const float carX = th.sideSpeed > 0 ? std::min(th.x + th.sideSpeed * t, th.sideLimit)
                               : th.sideSpeed < 0 ? std::max(th.x + th.sideSpeed * t, th.sideLimit)
                                                  : th.x;
            const size_t step = std::min(pathSteps_ - 1, static_cast<size_t>(std::max(t, 0.0f) / kModelStep));
            samples_.push_back({step, carX, std::min(th.wander * (std::max(t, 0.0f) + kWanderLead), th.wanderMost)});
            plan.lastStep = std::max(plan.lastStep, step);
        }
        plan.endSample = samples_.size();
        if (th.scorable && bikeSpeed >= kScoreSpeed) plan.reward = passReward_ / (1 + th.tEnter);
        rewardsTotal_ += plan.reward;
        byLastStep_.push_back(plans_.size());
        plans_.push_back(plan);
    }
    // A few threats: an insertion sort, stable and without a buffer.
    for (size_t i = 1; i < byLastStep_.size(); ++i)
        for (size_t j = i; j > 0 && plans_[byLastStep_[j]].lastStep < plans_[byLastStep_[j - 1]].lastStep; --j)
            std::swap(byLastStep_[j], byLastStep_[j - 1]);
    penalty_.assign(threats_.size(), 0);
    bonus_.assign(threats_.size(), 0);
    // The paths at full sideways speed, made as far as candidates ride them.
    fullRight_.assign(1, now);
    fullLeft_.assign(1, now);
    cursor_.assign(threats_.size(), 0);
    worst_.assign(threats_.size(), 0);
}

float Autopilot::Cost(float x, const Lateral& now, float bound, bool& danger) {
    danger = false;
    float cost = kMoveCost * std::abs(x - now.x);
    // Keep to a plan: flipping between two half-ridden ones is how a gap closes on the bike.
    if (haveTarget_ && std::abs(x - targetX_) < 0.3f) cost -= kCommitment;
    if (twoWay_ && planSpeed_ >= oncomingSpeed_ && x - kBikeHalfWidth >= oncomingLeft_ &&
        x + kBikeHalfWidth < oncomingRight_)
        cost -= kOncomingLaneReward;
    // The sure-to-lose test: the cost so far, the threats' shares as far as the path shows
    // them, less every reward still possible. The shares are added to the cost at the end, in
    // the threats' order.
    float settledShares = 0;  // of the threats whose share is known
    float open = rewardsTotal_;
    auto lost = [&] { return cost + settledShares - open > bound + 1e-3f * (1 + std::abs(bound)); };
    if (lost()) return bound + 1;
    for (size_t k = 0; k < threats_.size(); ++k) {
        cursor_[k] = plans_[k].firstSample;
        worst_[k] = 1e9f;
        penalty_[k] = bonus_[k] = 0;
    }
    size_t next = 0;  // in byLastStep_: the next threat whose check the path completes

    // The path there, as the thumbs would ride it: at full sideways speed (shared with every
    // candidate on that side) until it comes near, then its own.
    int full = 0;  // +1, -1: still on that full-speed path
    Lateral m = now;
    for (size_t i = 0; i < pathSteps_; ++i) {
        path_[i] = m.x;
        const float t = static_cast<float>(i) * kModelStep;
        const bool outside = m.x < leftEdge_ + kBikeHalfWidth + 0.1f || m.x > rightEdge_ - kBikeHalfWidth - 0.1f;
        if (outside) {
            cost += 400 / (t + 0.25f);
            if (t < 1.0f) danger = true;
        }
        // Each threat's closest approach so far; a touch is final at once.
        for (size_t k = 0; k < threats_.size(); ++k) {
            const ThreatPlan& plan = plans_[k];
            if (cursor_[k] == plan.endSample || worst_[k] < kSafeGap) continue;
            for (; cursor_[k] < plan.endSample && samples_[cursor_[k]].step <= i; ++cursor_[k]) {
                const Sample& sample = samples_[cursor_[k]];
                worst_[k] = std::min(worst_[k],
                                     std::abs(path_[sample.step] - sample.carX) - threats_[k].halfWidth - sample.widen);
            }
            if (worst_[k] < kSafeGap) Settle(k, settledShares, open, danger);
        }
        for (; next < byLastStep_.size() && plans_[byLastStep_[next]].lastStep == i; ++next)
            if (worst_[byLastStep_[next]] >= kSafeGap) Settle(byLastStep_[next], settledShares, open, danger);
        if (lost()) return bound + 1;
        if (i + 1 == pathSteps_) break;
        const float vWanted = std::clamp(kPositionGain * (x - m.x), -kSidewaysSpeed, kSidewaysSpeed);
        if (i == 0 && (vWanted == kSidewaysSpeed || vWanted == -kSidewaysSpeed)) full = vWanted > 0 ? 1 : -1;
        if (full != 0 && vWanted == full * kSidewaysSpeed) {
            m = FullSpeedState(full, i + 1);
        } else {
            full = 0;
            m = ModelStep(m, vWanted);
        }
    }
    for (size_t k = 0; k < threats_.size(); ++k) {
        if (penalty_[k] > 0) cost += penalty_[k];
        if (bonus_[k] > 0) cost -= bonus_[k];
    }
    return cost;
}

void Autopilot::Settle(size_t k, float& settledShares, float& open, bool& danger) {
    const Threat& th = threats_[k];
    const float worst = worst_[k];
    const float urgency = 1.0f / (std::max(th.tEnter, 0.0f) + 0.25f);
    if (worst < kSafeGap) {
        penalty_[k] = 400 * urgency;
        if (th.tEnter < 1.0f) danger = true;
    } else if (worst < kComfortGap) {
        penalty_[k] = 20 * (kComfortGap - worst) / (kComfortGap - kSafeGap) * urgency;
    }
    const float reward = plans_[k].reward;
    bonus_[k] = reward > 0 && worst >= kSafeGap && worst < kPassReach ? reward : 0;
    settledShares += penalty_[k] - bonus_[k];
    open -= reward;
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
        bool changing = false;
        if (c.driver && (c.driver->moveLeft || c.driver->moveRight)) {
            const float dir = c.driver->moveRight ? 1.0f : -1.0f;
            const float limit = c.driver->sideMoveTemp + dir * c.driver->sideMoveAmount;
            if ((dir > 0 && p.x < limit) || (dir < 0 && p.x > limit)) {
                th.sideSpeed = dir * c.driver->sideMoveAmount;
                th.sideLimit = limit;
                changing = true;
            }
        }
        // An indicator on: it may cross at any moment, or stay if the lane fills. Until it has
        // begun it holds its own lane and the one it signals for.
        if (!changing && c.changes && c.changes->pending != 0 && c.driver) {
            const float half = c.driver->sideMoveAmount / 2;
            th.x += static_cast<float>(c.changes->pending) * half;
            th.sideLimit = th.x;
            th.halfWidth += half;
            changing = true;
        }
        // Wandering in its lane: on toward where it heads, and maybe elsewhere after that.
        if (c.drift && c.drift->reach > 0) {
            if (!changing && std::abs(c.drift->target - c.drift->offset) > 1e-3f) {
                const float toGo = c.drift->target - c.drift->offset;
                th.sideSpeed = toGo > 0 ? c.drift->speed : -c.drift->speed;
                th.sideLimit = p.x + toGo;
            }
            th.wander = c.drift->speed * kWanderShare;
            th.wanderMost = c.drift->reach;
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
    PreparePlan(now, speed);
    // The last plan's target first: it is likely still good, and a good bound early lets the
    // others be given up sooner. Ties go to the leftmost candidate, as in a left-to-right scan.
    float best = at.x, bestCost = 1e30f;
    bool bestDanger = false;
    const float lo = leftEdge_ + kEdgeMargin, hi = rightEdge_ - kEdgeMargin;
    candidates_.clear();
    for (float x = lo; x <= hi + 1e-3f; x += kCandidateStep) candidates_.push_back(x);
    size_t first = 0;
    if (haveTarget_)
        for (size_t k = 1; k < candidates_.size(); ++k)
            if (std::abs(candidates_[k] - targetX_) < std::abs(candidates_[first] - targetX_)) first = k;
    auto consider = [&](float x) {
        bool danger = false;
        const float c = Cost(x, now, bestCost, danger);
        if (c < bestCost || (c == bestCost && x < best)) {
            bestCost = c;
            best = x;
            bestDanger = danger;
        }
    };
    if (!candidates_.empty()) consider(candidates_[first]);
    for (size_t k = 0; k < candidates_.size(); ++k)
        if (k != first) consider(candidates_[k]);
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
