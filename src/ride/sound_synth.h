#pragma once
// The game's clips, made as PCM at start-up: no sound files ship with the game.
#include <array>
#include <string_view>

#include "core/audio.h"
#include "ride/sound_bank.h"

namespace ls {

inline constexpr int kSynthSampleRate = 22050;

// Music loops, looked up by the audio manager's music list.
inline constexpr std::array<std::string_view, 4> kMusicNames{"HomeBG", "PlayBG", "Failed", "Complete"};
// Effects, looked up by the audio manager's effects list.
inline constexpr std::array<std::string_view, 6> kSfxNames{"Bike", "Time", "Wind", "Click", "Crash", "Damage"};
// The bike's engine, two loops the engine sound pitches together: pulling on the throttle, and
// on the overrun with the throttle shut. And the horn (a loop while held).
inline constexpr std::string_view kEngineClipName = "Engine";
inline constexpr std::string_view kEngineOverrunClipName = "EngineOverrun";
inline constexpr std::string_view kHornClipName = "Horn";

// Adds every clip above that the library lacks; calling it again adds nothing. A clip of the
// build's bank is listed unread, and read when it first plays.
void RegisterGameSounds(AudioLibrary& library);

// The clips above that only the menu plays.
inline constexpr std::array<std::string_view, 2> kMenuOnlySoundNames{"HomeBG", "Click"};
// Reads every other clip above that the library lists, as a ride's scene loads: a ride plays
// them, and none is then read from disk while it runs.
void ReadRideSounds(const AudioLibrary& library);

// A copy of one clip by name; an empty clip for a name not listed above.
AudioClip SynthesiseClip(std::string_view name);

// Every clip above, made now by synthesis (the build makes its bank of clips from these).
const ClipMap& SynthesisedGameClips();

}  // namespace ls
