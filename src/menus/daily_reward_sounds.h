#pragma once
// The chest's claim chimes, made as PCM like the game's other clips: rising arpeggios, longer
// and brighter as the week goes on.
#include <array>
#include <string_view>

namespace ls {

class AudioLibrary;

inline constexpr std::array<std::string_view, 4> kChestSoundNames{"ChestSmall", "ChestMedium", "ChestBig",
                                                                  "ChestJackpot"};

// Adds the chimes the library lacks.
void RegisterChestSounds(AudioLibrary& library);

}  // namespace ls
