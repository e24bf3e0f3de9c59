/*
 * Assembles the start screen's objects and wires them to one StartScreen component. A single
 * canvas carries the painted title and the consent dialog, while the loading panel is built on its
 * own and aimed at the main menu scene. The component receives the loading panel as it is added
 * but the dialog only afterwards, because the dialog's button needs the component to call back.
 */
#include "scenes/start_screen_scene.h"

#include "core/game.h"
#include "menus/start_screen.h"
#include "scenes/build_util.h"
#include "scenes/game_scenes.h"
#include "scenes/loading_panel.h"
#include "scenes/menu_widgets.h"
#include "scenes/scene_content.h"

namespace ls::scenes {

namespace {

// A road running into the distance under a dusk sky, from flat shapes.
void BuildTitleArt(Game& game, SceneObject* canvas) {
    SceneObject* art = UiFill(game, canvas, "TitleArt");
    AddImage(art, {0.07f, 0.09f, 0.16f, 1});
    AddImage(menu::Cell(game, art, "Dusk", {0, 0.38f}, {1, 0.62f}), {0.55f, 0.28f, 0.32f, 0.55f});
    AddImage(menu::Cell(game, art, "Sun", {0.42f, 0.42f}, {0.58f, 0.62f}), {1.0f, 0.62f, 0.3f, 0.9f}, "circle");
    AddImage(menu::Cell(game, art, "Ground", {0, 0}, {1, 0.42f}), {0.1f, 0.11f, 0.13f, 1});
    AddImage(menu::Cell(game, art, "Road", {0.3f, 0}, {0.7f, 0.42f}), {0.2f, 0.21f, 0.23f, 1});
    // Each dash sits higher and is narrower than the last, which gives the depth: dash 0 starts at
    // 0.02 with a half-width of 0.012, dash 3 at 0.32 with 0.0045. Dash 3 ends at 0.37, under the
    // ground's top edge at 0.42; a fifth would end at 0.47, in the sky.
    for (int i = 0; i < 4; ++i) {
        const float y0 = 0.02f + 0.1f * static_cast<float>(i);
        const float half = 0.012f - 0.0025f * static_cast<float>(i);
        AddImage(menu::Cell(game, art, "Dash" + std::to_string(i), {0.5f - half, y0}, {0.5f + half, y0 + 0.05f}),
                 {0.95f, 0.85f, 0.4f, 1});
    }
    menu::CellText(game, art, "Title", {0.05f, 0.66f}, {0.95f, 0.86f}, "LANESPLIT", 96, menu::kWhite,
                   TextAlign::Center, true);
    menu::CellText(game, art, "Tagline", {0.05f, 0.6f}, {0.95f, 0.68f}, "TRAFFIC RIDER", 30, menu::kGold,
                   TextAlign::Center, true);
}

SceneObject* BuildConsentPanel(Game& game, SceneObject* canvas, const std::string& text, Ref<StartScreen> start) {
    SceneObject* box = nullptr;
    SceneObject* panel = menu::Dialog(game, canvas, "PrivacyPanel", "PRIVACY", {0.86f, 0.62f}, &box);
    menu::CellText(game, box, "Text", {0.07f, 0.34f}, {0.93f, 0.78f}, text, 26, menu::kDim);
    // The press comes after this function has returned, so the handler keeps its own Ref and tests
    // it each time.
    menu::CellButton(game, box, "AcceptButton", {0.3f, 0.07f}, {0.7f, 0.27f}, "ACCEPT", 34, menu::kGo, [start] {
        if (start) start->AcceptPrivacyPolicy();
    });
    return panel;
}

}  // namespace

void BuildStartScreenScene(Game& game, const SceneContent& content) {
    SceneObject* canvas = Canvas(game, nullptr, "StartCanvas", 0);
    BuildTitleArt(game, canvas);
    SceneObject* loading = BuildLoadingPanel(game, kMainMenuScene);
    SceneObject* screen = game.CreateObject("StartScreen");
    screen->AddComponent<AppTrackingTransparencyExample>();
    StartScreen* start = screen->AddComponent<StartScreen>([&](StartScreen& s) { s.loadingScreen = loading; });
    start->gdrp = BuildConsentPanel(game, canvas, content.menu.privacyText, start);
}

}  // namespace ls::scenes
