#pragma once
// The chest's claim chimes, made as PCM like the game's other clips: rising arpeggios, longer
// and brighter as the week goes on. The build keeps them in its bank of clips with the others.
#include <array>
#include <string_view>

#include "ride/sound_bank.h"

namespace ls {

class AudioLibrary;

inline constexpr std::array<std::string_view, 4> kChestSoundNames{"ChestSmall", "ChestMedium", "ChestBig",
                                                                  "ChestJackpot"};

// Adds the chimes the library lacks: the build's, or made now when the build's bank has none.
void RegisterChestSounds(AudioLibrary& library);

// Every chime, made now by synthesis (the build puts these in its bank of clips).
ClipMap SynthesisedChestClips();

}  // namespace ls
