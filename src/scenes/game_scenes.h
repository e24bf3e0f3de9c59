#pragma once
// The game's scenes in build order: 0 start screen, 1 main menu, 2 + n the ride of
// environment n.
#include <filesystem>
#include <memory>

#include "core/content_file.h"
#include "scenes/scene_content.h"

namespace ls {
class Game;
}

namespace ls::scenes {

inline constexpr int kStartScreenScene = 0;
inline constexpr int kMainMenuScene = 1;
inline constexpr int kFirstRideScene = 2;
inline constexpr int RideScene(int env) { return kFirstRideScene + env; }

// Loads the content of `dir` and registers every scene; throws ContentError on bad content.
// Returns the content, which the scenes share.
std::shared_ptr<const SceneContent> RegisterGameScenes(Game& game, const std::filesystem::path& dir = ContentDir());
// Registers the scenes of content already loaded.
void RegisterGameScenes(Game& game, std::shared_ptr<const SceneContent> content);

}  // namespace ls::scenes
