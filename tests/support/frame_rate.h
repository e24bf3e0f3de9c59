#pragma once

namespace ls::test {

// The frame the tests step the game by: a phone's 60 frames a second.
inline constexpr double kFrame = 1.0 / 60;

}  // namespace ls::test
