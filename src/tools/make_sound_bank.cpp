// Build step: makes the game's clips once (the ride's and the chest's chimes) and writes them to
// the build's assets, where the game reads them at start instead of making them again.
#include <iostream>

#include "menus/daily_reward_sounds.h"
#include "ride/sound_bank.h"
#include "ride/sound_synth.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lanesplit_make_sounds FILE\n";
        return 2;
    }
    ls::ClipMap clips = ls::SynthesisedGameClips();
    clips.merge(ls::SynthesisedChestClips());
    if (!ls::WriteSoundBank(argv[1], clips)) {
        std::cerr << "lanesplit_make_sounds: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
