/*
 * Registers a builder for each scene, in the order that the scene numbers in the header rely on.
 * Each builder holds a share of the content, so the content lives on after registration and can be
 * read whenever a scene is built.
 */
#include "scenes/game_scenes.h"

#include "core/game.h"
#include "scenes/ads_builder.h"
#include "scenes/daily_reward_builder.h"
#include "scenes/main_menu_scene.h"
#include "scenes/promo_builder.h"
#include "scenes/ride_scene.h"
#include "scenes/start_screen_scene.h"

namespace ls::scenes {

void RegisterGameScenes(Game& game, std::shared_ptr<const SceneContent> content) {
    const int rides = static_cast<int>(content->environments.size());
    game.RegisterScene("StartScreen", [content](Game& g) { BuildStartScreenScene(g, *content); });
    game.RegisterScene("MainMenu", [content](Game& g) {
        // The ad managers first: the menu asks them for ads when it starts.
        BuildBannerAdManager(g, content->ads);
        BuildRewardedAdManager(g, content->ads);
        // The returned menu carries the places that the daily reward and promotion builders fill,
        // so it must be built before them.
        MainMenuScene menu = BuildMainMenuScene(g, *content);
        BuildDailyReward(g, menu, *content);
        BuildPromotion(g, menu, content->promo);
    });
    for (int env = 0; env < rides; ++env) {
        const std::string& name = content->environments[static_cast<size_t>(env)].name;
        // The environment number is captured by value, since the loop changes it; environment 3
        // becomes scene 5.
        game.RegisterScene(name, [content, env](Game& g) { BuildRideScene(g, *content, env, RideScene(env)); });
    }
}

std::shared_ptr<const SceneContent> RegisterGameScenes(Game& game, const std::filesystem::path& dir) {
    // Loading comes first, so content that throws leaves no scene registered.
    auto content = std::make_shared<const SceneContent>(LoadSceneContent(dir));
    RegisterGameScenes(game, content);
    return content;
}

}  // namespace ls::scenes
