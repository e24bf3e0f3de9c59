#pragma once
// Animation model: named clips with wrap mode, speed and cross-fade, and
// state-machine animators driven by boolean flags.
#include <map>
#include <string>
#include <vector>

#include "core/behaviour.h"

namespace ls {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct AnimationClipState {
    std::string name;
    float length = 1;  // seconds
    float speed = 1;   // negative plays backwards
    float time = 0;    // seconds into the clip
    float weight = 0;  // blend weight, 1 when fully faded in
    WrapMode wrapMode = WrapMode::Once;
    bool enabled = false;
};

class ClipAnimation : public Behaviour {
public:
    LS_COMPONENT(ClipAnimation)
    void AddClip(const std::string& name, float length);
    // State of a clip by name; none for an unknown name.
    AnimationClipState* operator[](const std::string& name);
    void Play(const std::string& name);
    // Fades `name` in and the others out over `fadeSeconds`.
    void CrossFade(const std::string& name, float fadeSeconds = 0.3f);
    bool IsPlaying(const std::string& name) const;
    // A clip found by name once and then used by its number (clips are only ever added):
    // -1 for an unknown name, and Clip gives none for a number out of range.
    int ClipIndex(const std::string& name) const;
    AnimationClipState* Clip(int index);
    void CrossFade(int index, float fadeSeconds = 0.3f);
    void Update() override;

private:
    struct Fade {
        float target = 0, rate = 0;
    };
    std::vector<AnimationClipState> clips_;
    std::vector<Fade> fades_;
};

class Animator : public Component {
public:
    LS_COMPONENT(Animator)
    void SetBool(const std::string& name, bool value) { flags_[name] = value; }
    bool GetBool(const std::string& name) const;
    bool enabled = true;

private:
    std::map<std::string, bool> flags_;
};

}  // namespace ls
