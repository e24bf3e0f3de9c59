/*
 * Handles the ride's menu buttons, which switch sound, game time and panels together. Leaving the
 * ride goes through the LoadingScene panel, whose bar fills on game time before it loads its
 * scene, so the time scale has to be back at 1 or the load would never come. A steering choice is
 * marked and stored, then the input system on the same object is told to update.
 */
#include "world/pause_menu.h"

#include "ads/google_ad_manager.h"
#include "core/game.h"
#include "core/keys.h"
#include "ride/input_system.h"
#include "ride/vehicle_audio.h"
#include "world/loading_screen.h"
#include "world/world_util.h"
#include "world/stored_choices.h"

namespace ls {

namespace {

constexpr int kMainMenuScene = 1;
constexpr int kLastStageUnlocked = 10;  // every stage done: back to the menu


// Null when there is no vehicle audio or it has no source, so callers test the result.
AudioSource* EngineSource() {
    return VehicleAudio::_Instance ? VehicleAudio::_Instance->BikeAudio.get() : nullptr;
}

}  // namespace

void PauseMenu::OnEnable() { Show(LoadingScene, false); }

void PauseMenu::Start() {
    ShowSteerMarkers(store().GetInt(keys::kSteerMode));
    UpdateInputSettings();
}

// The ls:: is needed: inside the class the bare name finds this one-argument member, and the call
// would not compile.
void PauseMenu::ShowSteerMarkers(int mode) { ls::ShowSteerMarkers(TiltBtn, ArrowBtn, mode); }

void PauseMenu::UpdateInputSettings() {
    if (auto* input = object().GetComponent<InputSystem>()) input->UpdateSettings();
}

void PauseMenu::Pause() {
    StopSfx("Bike");
    if (AudioSource* engine = EngineSource()) engine->Stop();
    StopMusic("PlayBG");
    StopSfx("Time");
    if (GoogleAdManager::Instance) GoogleAdManager::Instance->HideBanner();
    if (!isFinished) {
        Show(pauseMenu, true);
        game().SetTimeScale(0);
    }
}

void PauseMenu::Resume() {
    PlaySfx("Bike");
    PlayMusic("PlayBG");
    if (AudioSource* engine = EngineSource()) engine->Play();
    Show(pauseMenu, false);
    game().SetTimeScale(1);
    if (GoogleAdManager::Instance) {
        GoogleAdManager::Instance->ShowInterstitialAd();
        GoogleAdManager::Instance->ShowBanner();
    }
}

void PauseMenu::Retry() {
    game().SetTimeScale(1);
    // The panel's sceneNum is left alone here, so it loads the scene it already holds.
    Show(LoadingScene, true);
}

void PauseMenu::Exit() {
    game().SetTimeScale(1);
    StopSfx("Time");
    StopSfx("Bike");
    StopMusic("PlayBG");
    Show(LoadingScene, true);
    // Set after showing: the panel reads it only when its bar is full.
    if (LoadingScene)
        if (auto* loading = LoadingScene->GetComponent<LoadingScreen>()) loading->sceneNum = kMainMenuScene;
}

void PauseMenu::Next() {
    game().SetTimeScale(1);
    const int unlocked = StoredUnlockedStage(store());
    // With 9 unlocked the panel loads the scene it holds; with 10, Exit points it at the main menu
    // instead.
    if (unlocked < kLastStageUnlocked) Show(LoadingScene, true);
    else if (unlocked == kLastStageUnlocked) Exit();
}

void PauseMenu::SteerMode(int Mode) {
    ShowSteerMarkers(Mode);
    store().SetInt(keys::kSteerMode, Mode);
    UpdateInputSettings();
}

void PauseMenu::SetTrue(SceneObject* target) {
    if (target) target->SetActive(true);
}

void PauseMenu::SetFalse(SceneObject* target) {
    if (target) target->SetActive(false);
}

}  // namespace ls
