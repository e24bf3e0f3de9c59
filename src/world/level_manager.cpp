#include "world/level_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "ride/bike_controller.h"
#include "ride/game_manager.h"
#include "world/level_data.h"
#include "world/world_util.h"
#include "world/stored_choices.h"

namespace ls {

namespace {

constexpr float kWarningSeconds = 10;  // "Time" sounds once below this
constexpr float kFailSeconds = 1;      // the stage fails with this much left, not at 0
constexpr size_t kTimeUpReason = 0;

bool IsTimeLimited() { return LevelData::Instance && LevelData::Instance->isTimeLimited; }

}  // namespace

void LevelManager::Wake() {
    UpdateTimerText();
    isTimerActive = true;
    instance = this;
    if (CurrentMode(store()) != kCareerMode) {
        game().Remove(&object());
        return;
    }
    // Chosen here rather than on start: the race manager's start and every road segment's
    // wake read the active stage, and waking comes before any start.
    ActivateLevel(StoredSelectedStage(store()));
}

void LevelManager::ActivateLevel(int levelNumber) {
    if (levels.empty()) return;
    // A stored stage past the list plays the last one rather than none.
    const int last = static_cast<int>(levels.size()) - 1;
    const int n = std::clamp(levelNumber, 0, last);
    for (const auto& level : levels) Show(level, false);
    Show(levels[static_cast<size_t>(n)], true);

    // Read from the stage itself: a stage object that is not live yet wakes later.
    const SceneObject* stage = levels[static_cast<size_t>(n)].get();
    const LevelData* data = stage ? stage->GetComponentInChildren<LevelData>(true) : nullptr;
    if (!data) data = LevelData::Instance;
    if (!data) return;
    if (data->isTimeLimited) currentTimeSeconds = data->Time;
    if (LevelMessage) LevelMessage->text = data->Message;
}

void LevelManager::Update() {
    const float dt = time().dt();
    const BikeController* bike = BikeController::instance;
    if (bike && bike->timer && isTimerActive && currentTimeSeconds > 0) {
        currentTimeSeconds -= dt;
        UpdateTimerText();
    }
    const bool timeLimited = IsTimeLimited();
    if (!TimesUp && currentTimeSeconds < kWarningSeconds && timeLimited) {
        PlaySfx("Time");
        TimesUp = true;
    }
    if (currentTimeSeconds <= kFailSeconds && timeLimited) {
        isTimerActive = false;
        TimesUp = true;
        Timesup();
        SetEnabled(false);
        if (GameManager* gm = GameManager::instance; gm && kTimeUpReason < gm->Reason.size())
            Show(gm->Reason[kTimeUpReason], true);
    }
    if (!LevelData::Instance || !CounterText) return;
    int count = 0;
    switch (LevelData::Instance->SelectedType) {
        case LevelType::PointsINTime: count = Check; break;
        case LevelType::PassINTime:
        case LevelType::PassINDistance: count = pass; break;
        case LevelType::DistanceINTime: return;
    }
    if (count != shownCount || countText.empty()) {
        shownCount = count;
        countText = std::to_string(count);
    }
    CounterText->text = countText;
}

void LevelManager::UpdateTimerText() {
    if (!isTimerActive || !timerText) return;
    const auto seconds = static_cast<long>(std::floor(currentTimeSeconds));
    if (seconds != shownSeconds || secondsText.empty()) {
        shownSeconds = seconds;
        secondsText = std::to_string(seconds);
    }
    timerText->text = secondsText;
}

void LevelManager::Timesup() {
    if (GameManager::instance) GameManager::instance->beForeFailed();
}

void LevelManager::StopTimer() {
    isTimerActive = false;
    SetEnabled(false);
}

void LevelManager::ToggleTimer(bool Activate) { isTimerActive = Activate; }

}  // namespace ls
