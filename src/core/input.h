#pragma once
// Input as the game sees it in one frame. Frontends fill it before each frame;
// tests set it directly.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math.h"

namespace ls {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // pixels moved since the last frame
};

enum class Key : uint8_t {
    Left, Right, Up, Down, A, D, W, S, G, P, Escape, Space, Return, F11, Count
};

class InputState {
public:
    InputState() { touches_.reserve(10); }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int i) const { return touches_.at(static_cast<size_t>(i)); }
    void SetTouches(const std::vector<Touch>& touches) { touches_ = touches; }
    void ClearTouches() { touches_.clear(); }
    void AddTouch(const Touch& t) { touches_.push_back(t); }

    // Device acceleration in g (x right, y up, z out of the screen).
    Vec3 acceleration() const { return acceleration_; }
    void SetAcceleration(Vec3 a) { acceleration_ = a; }

    // Named axes: "Vertical", "Horizontal", "Mouse X", "Mouse Y"; unknown names read 0.
    float GetAxis(std::string_view name) const;
    void SetAxis(std::string_view name, float value);

    bool GetKey(Key k) const { return held_[Index(k)]; }
    // True in the frame the key went down.
    bool GetKeyDown(Key k) const { return down_[Index(k)]; }
    void SetKey(Key k, bool held);
    // Called by the frame loop at the end of a frame: key-down flags last one frame.
    void EndFrame() { down_.fill(false); }

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    std::vector<Touch> touches_;
    Vec3 acceleration_{0, 0, 0};
    std::array<float, 4> axes_{};
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> down_{};
};

}  // namespace ls
