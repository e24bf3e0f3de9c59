/*
 * Moves scales, fill amounts and floats from a start to an end value over game time. Scale, Fill
 * and Value each build a Tween and hand it to Add; Run then advances the list once per frame,
 * writes the eased value through Apply and calls the completion callback. Entries are only marked
 * done while the list is walked and are erased at the end of Run.
 */
#include "core/tween.h"

#include <algorithm>

#include "core/clock.h"
#include "core/scene_object.h"
#include "core/ui.h"

namespace ls {

float ApplyEase(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InQuad: return t * t;
        // The halves meet at t = 0.5, where both give 0.5; t = 0.25 gives 0.125 and t = 0.75 gives
        // 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    }
    return t;
}

TweenId TweenSystem::Add(Tween t) {
    // Ids start at 1, which leaves 0 for an invalid TweenId.
    t.id = nextId_++;
    t.startFrame = clock_.frameCount;
    tweens_.push_back(std::move(t));
    return {tweens_.back().id};
}

TweenId TweenSystem::Scale(SceneObject& target, Vec3 to, double seconds,
                           std::function<void()> onComplete, Ease ease) {
    Tween t{};
    t.owner = target.lifeToken();
    t.duration = seconds;
    t.ease = ease;
    t.onComplete = std::move(onComplete);
    // The start is read now, not at the first step. An earlier tween on the same object keeps
    // running too, and the later one writes last.
    t.scaleFrom = target.transform().localScale();
    t.scaleTo = to;
    t.scaleTarget = &target;
    return Add(std::move(t));
}

TweenId TweenSystem::Fill(Image& target, float to, double seconds, std::function<void()> onComplete,
                          Ease ease) {
    Tween t{};
    t.owner = target.lifeToken();
    t.from = target.fillAmount;
    t.to = to;
    t.duration = seconds;
    t.ease = ease;
    t.onComplete = std::move(onComplete);
    t.fillTarget = &target;
    return Add(std::move(t));
}

TweenId TweenSystem::Value(const Object& owner, float from, float to, double seconds,
                           std::function<void(float)> apply, std::function<void()> onComplete,
                           Ease ease) {
    Tween t{};
    t.owner = owner.lifeToken();
    t.from = from;
    t.to = to;
    t.duration = seconds;
    t.ease = ease;
    t.apply = std::move(apply);
    t.onComplete = std::move(onComplete);
    return Add(std::move(t));
}

void TweenSystem::Cancel(TweenId id) {
    // Only marks the entry, so the indexes of a running Run stay valid; the value stays where it
    // was. An unknown id does nothing.
    for (auto& t : tweens_)
        if (t.id == id.id) t.done = true;
}

void TweenSystem::Apply(Tween& t, float eased) {
    if (t.scaleTarget) {
        t.scaleTarget->transform().SetLocalScale(t.scaleFrom + (t.scaleTo - t.scaleFrom) * eased);
    } else if (t.fillTarget) {
        t.fillTarget->fillAmount = t.from + (t.to - t.from) * eased;
    } else if (t.apply) {
        t.apply(t.from + (t.to - t.from) * eased);
    }
}

void TweenSystem::Run() {
    // Tweens added by callbacks lie past this count and wait for the next Run.
    const size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.done) continue;
        if (!t.owner->target) {  // target removed: dropped without completing
            t.done = true;
            continue;
        }
        if (t.startFrame == clock_.frameCount) continue;
        t.elapsed += clock_.deltaTime;
        // Finishing passes 1 instead of the ratio, so the last step reaches the end value and a
        // zero duration is not divided by.
        const bool finished = t.elapsed + kClockEpsilon >= t.duration;
        Apply(t, finished ? 1.0f : ApplyEase(t.ease, static_cast<float>(t.elapsed / t.duration)));
        if (finished) {
            t.done = true;
            // Moved out first: the callback may start new tweens and grow the vector.
            auto done = std::move(t.onComplete);
            if (done) done();
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });
}

}  // namespace ls
