#include "scenes/game_scenes.h"

#include <algorithm>

#include "core/game.h"
#include "core/keys.h"
#include "scenes/build_util.h"
#include "scenes/ride_scene.h"
#include "world/loading_screen.h"

namespace ls::scenes {

namespace {

// Stand-ins for the start screen and the main menu, a title and one button that goes on
// through a loading panel; the real menus replace them in a later issue.
void BuildPlaceholderMenu(Game& game, const std::string& title, const std::string& caption, int rides,
                          bool intoRide) {
    SceneObject* canvas = Canvas(game, nullptr, "Canvas", 0);
    SceneObject* back = UiFill(game, canvas, "Background");
    AddImage(back, {0.07f, 0.09f, 0.14f, 1});
    AddLabel(UiBox(game, canvas, "Title", {0.5f, 0.7f}, {0, 0}, {900, 120}), title, 84, {1, 1, 1, 1},
             TextAlign::Center, true);

    SceneObject* loading = UiFill(game, Canvas(game, nullptr, "LoadingCanvas", 20), "Loading");
    AddImage(loading, {0.04f, 0.05f, 0.08f, 1});
    AddLabel(UiBox(game, loading, "Title", {0.5f, 0.5f}, {0, 60}, {600, 80}), "LOADING", 48);
    Image* fill = AddImage(UiBox(game, loading, "Bar", {0.5f, 0.5f}, {0, -30}, {700, 26}), {0.18f, 0.62f, 0.3f, 1});
    fill->fill = FillMethod::Horizontal;
    LoadingScreen* screen = loading->AddComponent<LoadingScreen>([&](LoadingScreen& l) {
        l.fillImg = fill;
        l.sceneNum = kMainMenuScene;
    });
    loading->SetActive(false);

    Ref<LoadingScreen> target(screen);
    MakeButton(game, canvas, "Go", {0.5f, 0.35f}, {0, 0}, {360, 100}, caption, "", {0.16f, 0.45f, 0.85f, 0.95f},
               [&game, target, rides, intoRide] {
                   if (!target) return;
                   target->object().SetActive(true);
                   if (intoRide) {
                       const int env = std::clamp(game.store().GetInt(keys::kCurrentLevel), 0, rides - 1);
                       target->sceneNum = RideScene(env);
                   }
               });
}

}  // namespace

void RegisterGameScenes(Game& game, std::shared_ptr<const SceneContent> content) {
    const int rides = static_cast<int>(content->environments.size());
    game.RegisterScene("StartScreen", [rides](Game& g) {
        BuildPlaceholderMenu(g, "LANESPLIT", "TAP TO START", rides, false);
    });
    game.RegisterScene("MainMenu", [rides](Game& g) { BuildPlaceholderMenu(g, "MAIN MENU", "RIDE", rides, true); });
    for (int env = 0; env < rides; ++env) {
        const std::string& name = content->environments[static_cast<size_t>(env)].name;
        game.RegisterScene(name, [content, env](Game& g) { BuildRideScene(g, *content, env, RideScene(env)); });
    }
}

std::shared_ptr<const SceneContent> RegisterGameScenes(Game& game, const std::filesystem::path& dir) {
    auto content = std::make_shared<const SceneContent>(LoadSceneContent(dir));
    RegisterGameScenes(game, content);
    return content;
}

}  // namespace ls::scenes
