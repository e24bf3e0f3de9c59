#pragma once
// What the rider sees of speed and of a crash, drawn from pools made with the scene and never
// touching the ride: speed streaks around the view above a speed, tyre marks laid behind the
// rear wheel under hard braking, and on a crash the bike and rider tumbling and sliding apart
// with sparks and debris, all within the crash's wait. Its own random numbers, so the game's
// generator (and with it the ride) is left alone.
#include <cstdint>
#include <vector>

#include "core/behaviour.h"

namespace ls {

class BikeController;
class CollisionController;
class MeshRenderer;
class SceneObject;

class RideEffects : public Behaviour {
public:
    LS_COMPONENT(RideEffects)

    float streaksFrom = 50, streaksFull = 85;  // metres per second
    float hardBrakeSpeed = 12;                 // metres per second: slower braking leaves no mark
    float crashTime = 3;                       // seconds the tumble and the sparks take
    Ref<SceneObject> camera;                   // streaks stand around its view
    std::vector<Ref<SceneObject>> streaks, marks, sparks;  // the pools, made hidden

    // Read-outs for tests: the streaks' strength and the marks and sparks now shown.
    float streakAmount = 0;
    int marksShown() const;
    int sparksShown() const;

    void VisitRefs(RefVisitor& v) override { v(camera, streaks, marks, sparks); }
    void Update() override;

private:
    struct Particle {
        Vec3 velocity{0, 0, 0}, spin{0, 0, 0};
        float life = 0;
    };
    float Random01();
    void Warm(const BikeController& bike);
    void Streaks(const BikeController& bike);
    void Marks(const BikeController& bike);
    void StartCrash(const BikeController& bike);
    void Tumble(float seconds);
    void Particles(float seconds);
    // The renderer of a pool's `i`th piece, looked up once while that piece lasts.
    static MeshRenderer* PieceRenderer(const std::vector<Ref<SceneObject>>& pool,
                                       std::vector<Ref<MeshRenderer>>& known, size_t i);
    std::vector<Ref<MeshRenderer>> streakRenderers_, sparkRenderers_;

    uint32_t seed_ = 0x2545f491u;
    int warmFrames_ = 3;
    Ref<BikeController> bike_;
    Ref<CollisionController> collision_;
    bool crashSeen_ = false;
    float crashAge_ = 0, side_ = 1, slide_ = 0;
    Ref<SceneObject> body_, rider_;
    Vec3 bodyStart_{0, 0, 0}, riderStart_{0, 0, 0};
    Quat bodyTurn_{1, 0, 0, 0}, riderTurn_{1, 0, 0, 0};
    size_t nextMark_ = 0;
    bool marking_ = false;
    Vec3 markFrom_{0, 0, 0};
    std::vector<Particle> particles_;
};

}  // namespace ls
