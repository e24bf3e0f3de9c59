#pragma once
// Value tweens on game time: a scale, an image's fill amount, or any float.
#include <functional>
#include <vector>

#include "core/math.h"
#include "core/ref.h"

namespace ls {

struct Clock;
class SceneObject;
class Image;

enum class Ease { Linear, OutQuad, InQuad, InOutQuad };
// Eased fraction of t in 0..1.
float ApplyEase(Ease ease, float t);

struct TweenId {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
};

class TweenSystem {
public:
    explicit TweenSystem(const Clock& clock) : clock_(clock) { tweens_.reserve(32); }

    // Animates the object's local scale to `to` over `seconds`.
    TweenId Scale(SceneObject& target, Vec3 to, double seconds, std::function<void()> onComplete = {},
                  Ease ease = Ease::OutQuad);
    // Animates an image's fill amount (0..1) to `to` over `seconds`.
    TweenId Fill(Image& target, float to, double seconds, std::function<void()> onComplete = {},
                 Ease ease = Ease::OutQuad);
    // Animates any value through `apply`, kept alive by `owner`.
    TweenId Value(const Object& owner, float from, float to, double seconds,
                  std::function<void(float)> apply, std::function<void()> onComplete = {},
                  Ease ease = Ease::OutQuad);
    void Cancel(TweenId id);
    // Frame step: advances every tween by the frame's game time.
    void Run();
    size_t count() const { return tweens_.size(); }

private:
    struct Tween {
        uint64_t id;
        LifeTokenPtr owner;
        float from, to;
        double duration, elapsed = 0;
        Ease ease;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
        Vec3 scaleFrom{}, scaleTo{};
        SceneObject* scaleTarget = nullptr;
        Image* fillTarget = nullptr;
        uint64_t startFrame = 0;  // a tween starts moving in the frame after it was made
        bool done = false;
    };
    TweenId Add(Tween t);
    void Apply(Tween& t, float eased);

    const Clock& clock_;
    std::vector<Tween> tweens_;
    uint64_t nextId_ = 1;
};

}  // namespace ls
