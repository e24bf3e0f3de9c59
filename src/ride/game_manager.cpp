/*
 * Runs the ride's course: sets the panels for the stored mode, counts seconds down, keeps the coin
 * balance and ends the ride at most once. RideStart ticks once a second until rideEnded is set,
 * which either ending does before its other steps. An ending saves the result at once, tells bike
 * and steering to stop, and leaves its panel to a delayed call that freezes time. Coins are
 * written back with each gain, so an ending has no balance to save.
 */
#include "ride/game_manager.h"

#include <algorithm>
#include <string>

#include "ads/google_ad_manager.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/saturating.h"
#include "core/store.h"
#include "ride/audio_manager.h"
#include "ride/bike_controller.h"
#include "ride/steering_wheel_lean.h"
#include "ride/vehicle_audio.h"
#include "world/level_data.h"
#include "world/level_manager.h"
#include "world/ride_record_keeper.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr int kStagesDone = 10;   // "UnlockedStage" once the last of the ten stages is done
constexpr double kPanelDelay = 1.4;  // seconds of game time from the ending to its panel

void SetText(const Ref<Label>& label, std::string text) {
    if (label) label->text = std::move(text);
}

void PlaySfx(const char* name) {
    if (AudioManager::instance) AudioManager::instance->PlaySFX(name);
}

void StopSfx(const char* name) {
    if (AudioManager::instance) AudioManager::instance->StopSFX(name);
}

void PlayMusic(const char* name) {
    if (AudioManager::instance) AudioManager::instance->PlayMusic(name);
}

void StopEngine() {
    if (VehicleAudio::_Instance && VehicleAudio::_Instance->BikeAudio) VehicleAudio::_Instance->BikeAudio->Stop();
}

void ShowInterstitial() {
    if (GoogleAdManager::Instance) GoogleAdManager::Instance->ShowInterstitialAd();
}

}  // namespace

void GameManager::Wake() {
    instance = this;
    Show(Canvas, false);
    ShowInterstitial();
}

void GameManager::OnRemoved() {
    // A newer manager may have taken over instance before this one goes, so only the current
    // holder clears it.
    if (instance == this) instance = nullptr;
}

void GameManager::Start() { StartRoutine(RideStart()); }

Routine GameManager::RideStart() {
    if (GoogleAdManager::Instance) GoogleAdManager::Instance->ShowBanner();
    game().clock().targetFrameRate = 60;

    const int mode = StoredMode(store());
    if (mode == 2) {
        SetText(timeCountText, std::to_string(checkpointTime) + " s");
        Show(timeTrialMenu, true);
        Show(NewTimerMenu, false);
        Show(MessageMenu, false);
    } else if (mode == 1) {
        Show(timeTrialMenu, false);
        Show(NewTimerMenu, false);
        Show(MessageMenu, false);
    } else if (mode == 0) {
        Show(timeTrialMenu, false);
        Show(NewTimerMenu, LevelData::Instance && LevelData::Instance->isTimeLimited);
        Show(MessageMenu, true);
    }

    totalScore = StoredCoins(store());
    SetText(totalScoreText, std::to_string(totalScore));

    co_await EndOfFrame{};
    // Modes 1 and 3 never count. Mode 0 does, but its ticks only lower the number and rewrite the
    // label, since CountdownTick returns early there.
    if (mode == 1 || mode == 3) co_return;
    while (!rideEnded) {
        co_await WaitSeconds{1.0};
        if (rideEnded) break;  // an ending during the wait stops the count at once
        CountdownTick();
    }
}

void GameManager::CountdownTick() {
    --checkpointTime;
    SetText(timeCountText, std::to_string(checkpointTime) + " s");
    const int mode = StoredMode(store());
    if (mode == 0) return;  // the career timer is the stage manager's
    if (checkpointTime <= 9) PlaySfx("Time");
    // Zero is still ridden: with 1 left, a tick shows "0 s", and the next reaches -1, puts the
    // label back to "0 s" and fails the ride.
    if (checkpointTime < 0) {
        SetText(timeCountText, "0 s");
        ShowReason(0);
        beForeFailed();
        StopSfx("Bike");
    }
}

void GameManager::ShowReason(size_t index) {
    if (index < Reason.size()) Show(Reason[index], true);
}

void GameManager::AddScore(int Score) {
    game().device().Vibrate();
    PlaySfx("Wind");
    totalScore = SaturatingAdd(totalScore, Score);  // a huge balance stops, it never wraps negative
    // The whole balance is written, not the gain, so totalScore must already hold the stored coins
    // that RideStart loads.
    store().SetInt(keys::kCoins, totalScore);
    SetText(totalScoreText, std::to_string(totalScore));
}

void GameManager::AddBonus(int coins) {
    totalScore = SaturatingAdd(totalScore, coins);
    store().SetInt(keys::kCoins, totalScore);
    SetText(totalScoreText, std::to_string(totalScore));
}

void GameManager::EndingSteps() {
    if (LevelManager::instance) LevelManager::instance->TimesUp = true;
    Show(Display, false);
    Show(Controlls, false);
}

void GameManager::beForeFailed() {
    // The first ending wins: a later failure or completion returns at this check or its twin in
    // BeforeComplete, without saving again or scheduling a second panel.
    if (rideEnded) return;
    rideEnded = true;
    EndingSteps();
    SaveRideEnd(false);
    if (SteeringWheelLean::Instance) SteeringWheelLean::Instance->StartControlls = false;
    if (BikeController::instance) BikeController::instance->stopUpdate = true;
    Show(healthImage, false);
    SetText(FailedMenuScore, std::to_string(totalScore));
    PlayMusic("Failed");
    StopEngine();
    StopSfx("Bike");
    StopSfx("Time");
    Invoke("LevelFailed", kPanelDelay, [this] { LevelFailed(); });
}

void GameManager::LevelFailed() {
    Show(LevelFailedPNL, true);
    ShowInterstitial();
    // Time may stop only once the panel is up: the delay leading here runs on game time, which a
    // zero scale would hold.
    game().SetTimeScale(0);
}

void GameManager::BeforeComplete() {
    if (rideEnded) return;
    rideEnded = true;
    EndingSteps();
    SaveRideEnd(true);
    if (SteeringWheelLean::Instance) SteeringWheelLean::Instance->StartControlls = false;
    if (BikeController::instance) BikeController::instance->stopUpdate = true;
    StopSfx("Bike");
    PlayMusic("Complete");
    Show(healthImage, false);
    SetText(CompleteMenuScore, std::to_string(totalScore));
    StopEngine();
    StopSfx("Time");
    Invoke("LevelComplete", kPanelDelay, [this] { LevelComplete(); });
}

void GameManager::LevelComplete() {
    Show(LevelCompletePNL, true);
    ShowInterstitial();
    game().SetTimeScale(0);
}

// A failed ride leaves the stages alone and only reports to the record keeper; a completed one
// moves the stage on before that report.
void GameManager::SaveRideEnd(bool complete) {
    StoreStep step(store());
    if (complete) UpdateLevel();
    if (records) records->RideEnded(complete);
}

void GameManager::UpdateLevel() {
    // Both stop at the stage count: past the last stage there is nothing to unlock or select,
    // and the complete panel's Next goes back to the menu at 10. Read as the stage list reads
    // them, so the stage ridden is the stage counted, and a damaged value never overflows.
    StoreStep step(store());
    const int selected = StoredSelectedStage(store());
    const int unlocked = StoredUnlockedStage(store());
    const int next = std::min(selected + 1, kStagesDone);
    // Replaying an earlier stage must not pull the unlock back: selected 3 with unlocked 5 selects
    // 4 and keeps 5, while 5 and 5 both become 6.
    if (unlocked == selected) store().SetInt(keys::kUnlockedStage, next);
    store().SetInt(keys::kSelectedStage, next);
}

// Replaces the time left instead of adding to it: with 12 left, a call with 30 gives 30, and the
// label follows at the next tick as "29 s".
void GameManager::CheckpointTime(int timeAdd) { checkpointTime = timeAdd; }

}  // namespace ls
