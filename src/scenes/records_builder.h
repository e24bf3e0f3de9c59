#pragma once
// A ride scene's records and ghost: the record keeper the race manager saves the ride's end
// through, the recorder of the bike's path, and the ghost of the ride kind's record ride when
// the saved game has one and the settings show ghosts.
namespace ls {
class Game;
class GameManager;
class RideSummary;
}  // namespace ls

namespace ls::scenes {

struct SceneContent;

// Built last, after every object of the ride, so nothing of the ride changes its place in the
// creation order that events and hooks follow.
// The end panels' summary shows the records it keeps.
void BuildRecordsAndGhost(Game& game, const SceneContent& content, int envIndex,
                          GameManager& manager, RideSummary* summary);

}  // namespace ls::scenes
