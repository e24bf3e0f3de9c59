/*
 * Moves named clips through time, blends their weights toward fade targets, and looks up animator
 * flags. Clip states and fades sit in two vectors that share an index. Play and CrossFade set both
 * up; Update then moves each weight before its clip's time. A clip that is not enabled keeps its
 * time, and a fade-out disables its clip once the weight reaches zero.
 */
#include "core/animation.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"

namespace ls {

// Both vectors must grow together, since a clip's index also finds its fade. Growth can move the
// clips, so a pointer from operator[] or Clip must not be kept across this call.
void ClipAnimation::AddClip(const std::string& name, float length) {
    clips_.push_back({name, length});
    fades_.push_back({});
}

AnimationClipState* ClipAnimation::operator[](const std::string& name) {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

void ClipAnimation::Play(const std::string& name) {
    for (size_t i = 0; i < clips_.size(); ++i) {
        auto& c = clips_[i];
        const bool on = c.name == name;
        c.enabled = on;
        c.weight = on ? 1.0f : 0.0f;
        fades_[i] = {};
        if (on) c.time = c.speed < 0 ? c.length : 0;
    }
}

int ClipAnimation::ClipIndex(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimationClipState* ClipAnimation::Clip(int index) {
    return index >= 0 && static_cast<size_t>(index) < clips_.size() ? &clips_[static_cast<size_t>(index)] : nullptr;
}

void ClipAnimation::CrossFade(const std::string& name, float fadeSeconds) { CrossFade(ClipIndex(name), fadeSeconds); }

void ClipAnimation::CrossFade(int index, float fadeSeconds) {
    // Weight per second: a fade of 0.25 s gives 4, so a frame of 0.02 s moves the weight by 0.08.
    const float rate = fadeSeconds > 0 ? 1.0f / fadeSeconds : 1e9f;
    for (size_t i = 0; i < clips_.size(); ++i) {
        auto& c = clips_[i];
        const bool on = static_cast<int>(i) == index;
        // A clip still fading out is enabled, so it keeps its time and fades back in from its
        // present weight.
        if (on && !c.enabled) {
            c.enabled = true;
            c.time = c.speed < 0 ? c.length : 0;
        }
        fades_[i] = {on ? 1.0f : 0.0f, rate};
    }
}

bool ClipAnimation::IsPlaying(const std::string& name) const {
    return std::any_of(clips_.begin(), clips_.end(),
                       [&](const AnimationClipState& c) { return c.name == name && c.enabled; });
}

void ClipAnimation::Update() {
    const float dt = time().dt();
    for (size_t i = 0; i < clips_.size(); ++i) {
        auto& c = clips_[i];
        auto& f = fades_[i];
        if (f.rate > 0) {
            const float step = f.rate * dt;
            c.weight = c.weight < f.target ? std::min(f.target, c.weight + step)
                                           : std::max(f.target, c.weight - step);
            // The min and max above land exactly on the target, so this equality does come true.
            if (c.weight == f.target) f.rate = 0;
            if (c.weight <= 0 && f.target <= 0) c.enabled = false;
        }
        if (!c.enabled) continue;
        c.time += c.speed * dt;
        if (c.time >= 0 && c.time <= c.length) continue;
        switch (c.wrapMode) {
            // The inner remainder keeps the sign of the time, so the length is added for backward
            // play: with length 2, -0.5 becomes 1.5 and 4.5 becomes 0.5.
            case WrapMode::Loop: c.time = std::fmod(std::fmod(c.time, c.length) + c.length, c.length); break;
            case WrapMode::PingPong:
                c.speed = -c.speed;
                c.time = std::clamp(c.time, 0.0f, c.length);
                break;
            case WrapMode::ClampForever: c.time = std::clamp(c.time, 0.0f, c.length); break;
            case WrapMode::Once:
                c.time = std::clamp(c.time, 0.0f, c.length);
                c.enabled = false;
                break;
        }
    }
}

bool Animator::GetBool(const std::string& name) const {
    auto it = flags_.find(name);
    // A flag never set reads as false, and looking it up does not add it.
    return it != flags_.end() && it->second;
}

}  // namespace ls
