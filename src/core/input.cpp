/*
 * Keeps named axis values and key states for a frame, finding an axis by its name's place in a
 * fixed list.
 */
#include "core/input.h"

namespace ls {

namespace {
// The position here is the index into axes_, so both arrays must keep the same length.
constexpr std::array<std::string_view, 4> kAxisNames{"Vertical", "Horizontal", "Mouse X",
                                                     "Mouse Y"};
int AxisIndex(std::string_view name) {
    for (size_t i = 0; i < kAxisNames.size(); ++i)
        if (kAxisNames[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

float InputState::GetAxis(std::string_view name) const {
    const int i = AxisIndex(name);
    return i < 0 ? 0.0f : axes_[static_cast<size_t>(i)];
}

void InputState::SetAxis(std::string_view name, float value) {
    const int i = AxisIndex(name);
    if (i >= 0) axes_[static_cast<size_t>(i)] = value;
}

void InputState::SetKey(Key k, bool held) {
    // Only a change from up to down sets the flag, so repeated calls for a held key don't. A
    // release leaves it set until EndFrame.
    if (held && !held_[Index(k)]) down_[Index(k)] = true;
    held_[Index(k)] = held;
}

}  // namespace ls
