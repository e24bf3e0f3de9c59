/*
 * Shows speed, braking and a crash by moving and enabling pieces of ready-made pools; nothing is
 * created here while riding. Update drives it all: it finds the bike, gives the first frames to
 * Warm, then runs Streaks and Marks and, once the collision controller reports a crash,
 * StartCrash. From then on crashSeen_ stops streaks and marks, and Tumble poses the body and rider
 * by the crash's age. Particles comes last, so sparks that StartCrash or Tumble has just lit
 * already move in that frame.
 */
#include "world/ride_effects.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "core/render_components.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
#include "world/collision_controller.h"
#include "world/vehicle_object_pooler.h"

namespace ls {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kRearWheelBack = 0.72f;      // metres behind the bike's origin
constexpr float kMarkWidth = 0.14f, kMarkLength = 4;  // metres; a longer skid starts a new mark
constexpr float kStreakAhead = 70;           // metres: streaks appear this far ahead of the camera
constexpr int kDebrisShare = 4;              // one piece in this many sparks is debris

// An empty pool slot gives null, which the callers skip.
MeshRenderer* RendererOf(const Ref<SceneObject>& o) { return o ? o->GetComponent<MeshRenderer>() : nullptr; }

int CountShown(const std::vector<Ref<SceneObject>>& pool) {
    int n = 0;
    for (const Ref<SceneObject>& o : pool)
        if (const MeshRenderer* r = RendererOf(o); r && r->enabled) ++n;
    return n;
}

}  // namespace

// The cache is keyed by pool index, so an entry counts only while its renderer still belongs to
// the object now in that slot; a replaced piece is looked up afresh.
MeshRenderer* RideEffects::PieceRenderer(const std::vector<Ref<SceneObject>>& pool,
                                         std::vector<Ref<MeshRenderer>>& known, size_t i) {
    if (known.size() != pool.size()) known.resize(pool.size());
    MeshRenderer* r = known[i].get();
    if (r && pool[i] == &r->object()) return r;
    r = RendererOf(pool[i]);
    known[i] = r;
    return r;
}

int RideEffects::marksShown() const { return CountShown(marks); }
int RideEffects::sparksShown() const { return CountShown(sparks); }

float RideEffects::Random01() {
    // A linear congruential step; the unsigned overflow is its modulus of 2^32. The top 24 bits
    // are kept because a float holds them exactly: the largest, 16777215 / 16777216, stays below
    // 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 24);
}

void RideEffects::Update() {
    if (!bike_) {
        bike_ = BikeController::instance;
        if (bike_) {
            collision_ = bike_->object().GetComponent<CollisionController>();
            body_ = bike_->object().Find(kBikeBodyName);
            rider_ = body_ ? body_->Find("Rider") : nullptr;
        }
        // StartCrash and Tumble index particles_ by spark without a bounds check, so it must match
        // the pool before a bike is in use. The pool must not grow after that.
        particles_.resize(sparks.size());
    }
    const BikeController* bike = bike_.get();
    if (!bike) return;
    const auto seconds = static_cast<float>(time().deltaTime);
    if (warmFrames_ > 0) {
        Warm(*bike);
        return;
    }
    Streaks(*bike);
    Marks(*bike);
    // crashSeen_ is never cleared here, so a crash is set up once, however long crashed() stays
    // true.
    if (collision_ && collision_->crashed() && !crashSeen_) StartCrash(*bike);
    if (crashSeen_) {
        crashAge_ += seconds;
        Tumble(crashAge_);
    }
    Particles(seconds);
}

// For the first frames one piece of each pool is drawn out of sight, under the road ahead: the
// driver then prepares its drawing of them before the ride, not in the middle of it.
void RideEffects::Warm(const BikeController& bike) {
    --warmFrames_;
    const Vec3 hidden = bike.transform().position() + Vec3{0, -0.6f, 3};
    for (const std::vector<Ref<SceneObject>>* pool : {&streaks, &marks, &sparks})
        for (size_t i = 0; i < pool->size() && i < 2; ++i)
            if (MeshRenderer* r = RendererOf((*pool)[i])) {
                // With warmFrames_ starting at 3, the count reads 2, 1, 0 here: two frames draw
                // the pieces and the third hides them again.
                r->enabled = warmFrames_ > 0;
                (*pool)[i]->transform().SetPosition(hidden);
                // Nearly clear, yet still drawn. Streaks sets the alpha again in the call that
                // next shows the piece.
                if (pool == &streaks) r->color.a = 0.01f;
            }
}

void RideEffects::Streaks(const BikeController& bike) {
    const float speed = crashSeen_ ? 0 : bike.currentSpeed;
    // Runs from 0 at streaksFrom to 1 at streaksFull: 67.5 m/s gives 17.5 / 35 = 0.5. The floor of
    // 1 keeps the divisor positive if the two speeds are set equal or reversed.
    streakAmount = std::clamp((speed - streaksFrom) / std::max(1.0f, streaksFull - streaksFrom), 0.0f, 1.0f);
    const Vec3 eye = camera ? camera->transform().position() : bike.transform().position();
    for (size_t i = 0; i < streaks.size(); ++i) {
        const Ref<SceneObject>& streak = streaks[i];
        MeshRenderer* r = PieceRenderer(streaks, streakRenderers_, i);
        if (!r) continue;
        r->enabled = streakAmount > 0;
        if (!r->enabled) continue;
        Transform& t = streak->transform();
        const Vec3 at = t.position();
        // Air standing still: each streak stays where it is and is laid again ahead once passed.
        if (at.z < eye.z + 1 || at.z > eye.z + kStreakAhead + 10) {
            // Laid 2.5 to 9.5 m to either side, which keeps the middle of the view clear, and 20
            // to 70 m ahead. That is inside the 80 m limit tested above, so a new place is not
            // rejected on the next frame.
            const float side = Random01() < 0.5f ? -1.0f : 1.0f;
            t.SetPosition({eye.x + side * (2.5f + Random01() * 7), 0.4f + Random01() * 5.5f,
                           eye.z + 20 + Random01() * (kStreakAhead - 20)});
        }
        // Longer with speed: 60 m/s gives 5.4, and from 100 m/s it stays at 9.
        t.SetLocalScale({0.035f, 0.035f, std::clamp(speed * 0.09f, 1.0f, 9.0f)});
        r->color.a = 0.3f * streakAmount;
    }
}

void RideEffects::Marks(const BikeController& bike) {
    // Also keeps the modulo below from dividing by zero.
    if (marks.empty()) return;
    const Vec3 rear = bike.transform().position() - bike.transform().forward() * kRearWheelBack;
    const bool hard = !crashSeen_ && bike.isBrake && bike.currentSpeed > hardBrakeSpeed;
    // A jump (the world re-centred) ends a mark rather than stretching it across the road.
    if (!hard || glm::distance(rear, markFrom_) > kMarkLength * 3) marking_ = false;
    // Marks already laid stay shown; letting go of the brake just stops the current one from
    // growing.
    if (!hard) return;
    if (!marking_) {
        marking_ = true;
        markFrom_ = rear;
        // The pool is a ring: once all pieces are used, the oldest mark is taken up and laid
        // again.
        nextMark_ = (nextMark_ + 1) % marks.size();
    }
    const Ref<SceneObject>& mark = marks[nextMark_];
    MeshRenderer* r = RendererOf(mark);
    if (!r) return;
    // One piece is stretched from where the skid began to the rear wheel, so it is centred halfway
    // between them. From z = 10 to z = 13 it sits at 11.5 with length 3. Height is left out, as
    // marks lie flat.
    const Vec3 d = rear - markFrom_;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    r->enabled = true;
    mark->transform().SetPosition({(rear.x + markFrom_.x) / 2, 0.05f, (rear.z + markFrom_.z) / 2});
    // With x first, atan2 gives 0 degrees along +z and 90 along +x, the yaw that turns the piece's
    // long side along the skid.
    mark->transform().SetRotation(Euler(0, glm::degrees(std::atan2(d.x, d.z)), 0));
    // The first frame of a mark has length 0; the minimum avoids a zero scale.
    mark->transform().SetLocalScale({kMarkWidth, 1, std::max(length, 0.05f)});
    if (length > kMarkLength) marking_ = false;  // the next frame starts the next piece here
}

// Records the starting poses, side and slide distance that Tumble works from on each later frame,
// and throws the first sparks.
void RideEffects::StartCrash(const BikeController& bike) {
    crashSeen_ = true;
    crashAge_ = 0;
    const Vec3 at = bike.transform().position();
    // Away from the nearest car: the bike goes down on the side it is free to slide to.
    float nearest = 1e9f;
    side_ = 1;
    if (const auto* pool = game().FindObjectOfType<VehicleObjectPooler>())
        for (const auto& [original, copies] : pool->pooledObjects)
            for (const Ref<SceneObject>& car : copies) {
                // Pooled cars that are not on the road are inactive and must not decide the side.
                if (!car || !car->activeInHierarchy()) continue;
                const Vec3 c = car->transform().position();
                if (const float d = glm::distance(c, at); d < nearest) {
                    nearest = d;
                    // A bike at a smaller x than the car goes towards -x. With no car about, side_
                    // stays 1.
                    side_ = at.x < c.x ? -1.0f : 1.0f;
                }
            }
    // Metres of slide: 30 m/s gives 3.6. Slow crashes still slide 2 m, and from 50 m/s on it stays
    // at 6.
    slide_ = std::clamp(bike.currentSpeed * 0.12f, 2.0f, 6.0f);
    if (body_) {
        bodyStart_ = body_->transform().localPosition();
        bodyTurn_ = body_->transform().localRotation();
    }
    if (rider_) {
        // A world offset from the bike, not a local position, so Tumble can place the rider apart
        // from the body's own turning.
        riderStart_ = rider_->transform().position() - at;
        riderTurn_ = rider_->transform().rotation();
    }
    // Sparks fly forward and up from the hit; every few a piece of debris.
    for (size_t i = 0; i < sparks.size(); ++i) {
        Particle& p = particles_[i];
        const bool debris = i % kDebrisShare == 0;
        p.velocity = {(Random01() - 0.5f) * (debris ? 6.0f : 8.0f), 1 + Random01() * (debris ? 3.0f : 5.0f),
                      Random01() * 7 - 1};
        p.spin = {Random01() * 720 - 360, Random01() * 720 - 360, 0};
        // Debris lasts the whole crash; sparks burn out after 0.35 to 1.15 seconds.
        p.life = debris ? crashTime : 0.35f + Random01() * 0.8f;
        if (MeshRenderer* r = RendererOf(sparks[i])) {
            r->enabled = true;
            sparks[i]->transform().SetPosition(at + Vec3{(Random01() - 0.5f) * 0.6f, 0.4f + Random01() * 0.5f, 0.7f});
        }
    }
}

// Each pose is worked out from the start pose and t, not from the last frame, so the path does not
// depend on the frame rate and no error builds up.
void RideEffects::Tumble(float t) {
    // Fast at first, then easing to a stop at 1.8 seconds: at 0.9 the slide is already 1 - 0.5 *
    // 0.5 = 0.75 done. The inner min holds it at 1 afterwards.
    const float slide = 1 - std::pow(1 - std::min(t / 1.8f, 1.0f), 2.0f);
    const float fall = std::min(t / 0.35f, 1.0f);
    if (body_) {
        Transform& b = body_->transform();
        b.SetLocalPosition(bodyStart_ + Vec3{side_ * slide_ * 0.6f * slide, 0, slide_ * slide});
        b.SetLocalRotation(bodyTurn_ * Euler(0, side_ * 150 * slide, -side_ * 82 * fall));
    }
    if (rider_ && bike_) {
        // Thrown clear: up and over, then sliding on, ahead of the bike.
        const float flight = std::min(t / 0.6f, 1.0f);
        // Half a sine wave: the peak of 1.1 m comes at 0.3 seconds and it is back to 0 at 0.6.
        const float hop = 1.1f * std::sin(3.14159265f * flight);
        const Vec3 base = bike_->transform().position() + riderStart_;
        // The fall term lowers the rider by 0.55 m in all, from riding height towards the road.
        // The factor 1.6 carries the rider further forward than the body, which moves slide_
        // metres.
        rider_->transform().SetPosition(base + Vec3{side_ * slide_ * slide, hop - 0.55f * fall, slide_ * 1.6f * slide});
        rider_->transform().SetRotation(riderTurn_ * Euler(-260 * slide, 0, -side_ * 80 * fall));
    }
    // Sparks keep coming from where the bike scrapes along for the first part of the slide.
    if (t < 1.4f && body_)
        for (size_t i = 0; i < sparks.size(); ++i)
            if (i % kDebrisShare != 0 && particles_[i].life <= 0 && Random01() < 0.3f) {
                Particle& p = particles_[i];
                // The forward throw fades as the slide slows, so late sparks do not shoot ahead of
                // a bike that has nearly stopped.
                p.velocity = {(Random01() - 0.5f) * 3, 0.5f + Random01() * 2, slide_ * (1 - slide) + Random01() * 2};
                p.life = 0.2f + Random01() * 0.4f;
                if (MeshRenderer* r = RendererOf(sparks[i])) {
                    r->enabled = true;
                    sparks[i]->transform().SetPosition(body_->transform().position() + Vec3{0, 0.1f, 0});
                }
            }
}

void RideEffects::Particles(float seconds) {
    // With no time passed, as in a pause, the pieces hold still.
    if (seconds <= 0) return;
    for (size_t i = 0; i < sparks.size() && i < particles_.size(); ++i) {
        MeshRenderer* r = PieceRenderer(sparks, sparkRenderers_, i);
        // Hidden pieces are passed over, so a spent spark keeps its life at or below 0, which is
        // what Tumble looks for when it relights one.
        if (!r || !r->enabled) continue;
        Particle& p = particles_[i];
        p.life -= seconds;
        if (p.life <= 0) {
            r->enabled = false;
            continue;
        }
        Transform& t = sparks[i]->transform();
        p.velocity.y -= kGravity * seconds;
        Vec3 at = t.position() + p.velocity * seconds;
        if (at.y < 0.05f) {  // the road: a bounce that loses most of it
            at.y = 0.05f;
            // Landing at 4 m/s downward sends the piece up at 1.2; sideways and forward speed
            // halve.
            p.velocity = {p.velocity.x * 0.5f, -p.velocity.y * 0.3f, p.velocity.z * 0.5f};
            p.spin *= 0.5f;
        }
        t.SetPosition(at);
        // Multiplied on the right, so the piece spins about its own axes.
        t.SetRotation(t.rotation() * Euler(p.spin.x * seconds, p.spin.y * seconds, 0));
        // Sparks keep their full green until half a second is left, then lose it: at 0.25 seconds
        // it is 0.275. Debris keeps its own look.
        if (i % kDebrisShare != 0) r->emission.a = 1, r->emission.g = 0.55f * std::min(1.0f, p.life * 2);
    }
}

}  // namespace ls
