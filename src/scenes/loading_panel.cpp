/*
 * Hidden cover for the change to another scene: a title above a track whose inner image fills
 * horizontally, with that image and the scene number handed to a LoadingScreen component.
 */
#include "scenes/loading_panel.h"

#include "core/game.h"
#include "scenes/build_util.h"
#include "scenes/menu_widgets.h"
#include "world/loading_screen.h"

namespace ls::scenes {

SceneObject* BuildLoadingPanel(Game& game, int sceneNum) {
    SceneObject* loading = UiFill(game, Canvas(game, nullptr, "LoadingCanvas", 20), "Loading");
    AddImage(loading, {0.04f, 0.05f, 0.08f, 1});
    menu::CellText(game, loading, "Title", {0.1f, 0.5f}, {0.9f, 0.62f}, "LOADING", 48, menu::kWhite,
                   TextAlign::Center, true);
    SceneObject* track = menu::Cell(game, loading, "Track", {0.15f, 0.42f}, {0.85f, 0.46f});
    AddImage(track, {1, 1, 1, 0.12f});
    Image* fill = AddImage(UiFill(game, track, "Bar"), {0.18f, 0.62f, 0.3f, 1});
    fill->fill = FillMethod::Horizontal;
    loading->AddComponent<LoadingScreen>([&](LoadingScreen& l) {
        l.fillImg = fill;
        l.sceneNum = sceneNum;
    });
    // Switches off the panel, not its canvas, so activating the returned object is enough to show
    // it.
    loading->SetActive(false);
    return loading;
}

}  // namespace ls::scenes
