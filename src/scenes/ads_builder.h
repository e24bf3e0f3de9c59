#pragma once
// The ad managers of a scene: every scene that shows ads holds the banner and interstitial
// manager with its loading panel, the main menu also the rewarded-video manager. The first of
// each keeps itself across scene loads; the copies of later scenes remove themselves.
#include "scenes/scene_content.h"

namespace ls {
class Game;
}

namespace ls::scenes {

inline constexpr int kAdLoadingSortOrder = 900;  // over the game's canvases, under the ads

void BuildBannerAdManager(Game& game, const AdsDef& ads);
void BuildRewardedAdManager(Game& game, const AdsDef& ads);

}  // namespace ls::scenes
