#pragma once
// The phone's back key, Esc on desktop: in the menu it closes the top panel or asks whether
// to quit; in a ride it pauses, or resumes a paused ride. Under a page that covers the whole
// game (an ad) it reaches nothing beneath.
namespace ls {
class Game;
}

namespace ls::scenes {

// False when the active scene has nothing that answers the key.
bool PressBackKey(Game& game);

}  // namespace ls::scenes
