/*
 * Runs the menu's startup and the handlers its buttons call, with the store as the shared state.
 * The steering handlers write the choice and then move the marker, and coin grants go through
 * AddCoins, which writes the balance before the label is redrawn from it. Start has to write the
 * first-run defaults before it draws the coin label.
 */
#include "menus/main_menu.h"

#include "ads/google_ad_manager.h"
#include "ads/movo_ads_manager.h"
#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "core/saturating.h"
#include "core/store.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

// The first-run flag guards the whole block and is set inside it, so a later call returns false
// and startingScore is not granted again.
bool MainMenu::WriteFirstRunDefaults(Store& store, int startingScore) {
    if (keys::ReadFlag(store, keys::kFirstRun)) return false;
    StoreStep step(store);
    store.SetInt(keys::kFirstRun, keys::kFlagOn);
    store.SetInt(keys::kAspect, 0);
    store.SetInt(keys::LevelKey(0), keys::kFlagOn);
    store.SetInt(keys::kDriveType0, keys::kFlagOn);
    store.SetInt(keys::kThrottleMode, 1);
    store.SetInt(keys::kVibrate, keys::kFlagOn);
    store.SetFloat(keys::kSteerSpeed, kFirstRunSteerSpeed);
    store.SetInt(keys::BikeKey(0), keys::kFlagOn);
    // Adds to the stored balance instead of replacing it: 50 coins and a startingScore of 200 give
    // 250.
    store.SetInt(keys::kCoins, SaturatingAdd(StoredCoins(store), startingScore));
    return true;
}

// A ride can leave the game paused.
void MainMenu::OnEnable() { game().SetTimeScale(1); }

void MainMenu::Start() {
    ShowSteerMarkers(store().GetInt(keys::kSteerMode));
    PlayMusic("HomeBG");
    // If either size reads as zero, both are written; once both are set, later starts leave them
    // alone.
    if (store().GetFloat(keys::kNativeWidth) == 0.0f || store().GetFloat(keys::kNativeHeight) == 0.0f) {
        store().SetFloat(keys::kNativeWidth, static_cast<float>(game().device().screenWidth()));
        store().SetFloat(keys::kNativeHeight, static_cast<float>(game().device().screenHeight()));
    }
    if (ScreenEffect* grading = game().FindObjectOfType<ScreenEffect>())
        grading->enabled = keys::ReadFlag(store(), keys::kEffect);
    // Comes before RefreshCoins, or the label would miss the starting coins on a first run.
    WriteFirstRunDefaults(store(), startingScore);
    RefreshCoins();
    if (GoogleAdManager::Instance) {
        GoogleAdManager::Instance->ShowInterstitialAd();
        GoogleAdManager::Instance->ShowBanner();
    }
}

// The ls:: prefix is needed: inside the class the bare name finds this one-argument member and
// hides the free function.
void MainMenu::ShowSteerMarkers(int mode) { ls::ShowSteerMarkers(Tiltbtn, Arrowbtn, mode); }

void MainMenu::ArrowContol() {
    // Mode 0 is arrows and 1 is tilt; Start reads the same key to restore the marker.
    store().SetInt(keys::kSteerMode, 0);
    ShowSteerMarkers(0);
}

void MainMenu::TiltContol() {
    store().SetInt(keys::kSteerMode, 1);
    ShowSteerMarkers(1);
}

void MainMenu::SetTrue(SceneObject* target) {
    if (target) target->SetActive(true);
}

void MainMenu::SetFalse(SceneObject* target) {
    if (target) target->SetActive(false);
}

void MainMenu::ToggleObject(SceneObject* target) {
    if (target) target->SetActive(!target->activeSelf());
}

void MainMenu::Exit() {
    game().device().Quit();
    ClickSound();
}

void MainMenu::ClickSound() { PlaySfx("Click"); }

void MainMenu::LoadLevel(const std::string& name) {
    // A negative index means the name is unknown, so the error is logged and the menu stays open.
    if (game().SceneIndex(name) < 0) {
        log().Error("No scene named " + name);
        return;
    }
    game().LoadScene(name);
}

bool MainMenu::OnAndroid() const { return game().device().platform() == Platform::Android; }

void MainMenu::OpenAPP(const std::string& packageName) {
    // The id is appended without a separator, so each prefix must already end with whatever has to
    // precede it.
    game().device().OpenURL((OnAndroid() ? storeLinks.androidApp : storeLinks.webApp) + packageName);
}

void MainMenu::OpenDeveloper(const std::string& packageName) {
    game().device().OpenURL((OnAndroid() ? storeLinks.androidDeveloper : storeLinks.webDeveloper) + packageName);
}

void MainMenu::WatchFreeCoinsVideo() {
    // Only requests the ad and adds no coins here; without an ads manager the press does nothing.
    if (MovoAdsManager::Instance) MovoAdsManager::Instance->ShowAd(RewardType::freeCoins);
}

void MainMenu::GetFreeCoins() { AddCoins(kFreeCoinsReward); }

void MainMenu::GetDailyRewardBonus(int val) { AddCoins(val); }

// Saturates rather than wrapping, so a huge balance never turns negative in the store.
void MainMenu::AddCoins(int amount) {
    StoreStep step(store());
    store().SetInt(keys::kCoins, SaturatingAdd(StoredCoins(store()), amount));
    // Must follow the write, because the label is built from the stored balance and not from the
    // amount.
    RefreshCoins();
}

void MainMenu::RefreshCoins() {
    if (totalCoins) totalCoins->text = std::to_string(StoredCoins(store()));
}

}  // namespace ls
