#pragma once
// The manager of one ride: heads-up display, the ride's coins, the mode's panels, the
// time-trial countdown, and the one way the ride ends (failed or complete).
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class SceneObject;
class RideRecordKeeper;

class GameManager : public Behaviour {
public:
    LS_COMPONENT(GameManager)

    static inline GameManager* instance = nullptr;

    Ref<SceneObject> LevelFailedPNL, LevelCompletePNL;
    Ref<SceneObject> healthImage;
    Ref<SceneObject> Canvas;
    Ref<SceneObject> Display, Controlls;
    // 0 time ran out, 1 distance reached before the passes, 2 crashed.
    std::vector<Ref<SceneObject>> Reason;
    Ref<SceneObject> timeTrialMenu, NewTimerMenu, MessageMenu;
    Ref<Label> totalScoreText;
    Ref<Label> currentSpeedText, distanceText;
    Ref<Label> FailedMenuScore, CompleteMenuScore;
    Ref<Label> timeCountText;
    int totalScore = 0;
    int checkpointTime = 30;  // seconds left in the time trial
    bool rideEnded = false;
    // Keeps the ride kind's records; the ending step saves them with the rest of the ride's end.
    Ref<RideRecordKeeper> records;

    void VisitRefs(RefVisitor& v) override {
        v(LevelFailedPNL, LevelCompletePNL, healthImage, Canvas, Display, Controlls, Reason, timeTrialMenu,
          NewTimerMenu, MessageMenu, totalScoreText, currentSpeedText, distanceText, FailedMenuScore,
          CompleteMenuScore, timeCountText, records);
    }

    // A close pass's award: saved at once.
    void AddScore(int Score);
    // Coins on top of the passes' own (a combo, a pass at high speed): saved at once, without
    // the pass's buzz and sound.
    void AddBonus(int coins);
    // The two endings; whichever comes first wins, later calls change nothing.
    void beForeFailed();
    void BeforeComplete();
    void LevelFailed();
    void LevelComplete();
    // Completing a stage selects the next one, and unlocks it if it was the highest.
    void UpdateLevel();
    // Sets (does not add) the seconds left in the time trial.
    void CheckpointTime(int timeAdd);

    void Wake() override;
    void Start() override;

protected:
    void OnRemoved() override;

private:
    Routine RideStart();
    void CountdownTick();
    void ShowReason(size_t index);
    void EndingSteps();
    // The ride's end in the saved game, in one store step: the next stage for a completed one,
    // and the records the ride beat.
    void SaveRideEnd(bool complete);
};

}  // namespace ls
