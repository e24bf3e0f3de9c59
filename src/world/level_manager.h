#pragma once
// The career stage manager: shows the chosen stage, runs a time-limited stage's countdown,
// shows the goal counter and fails the stage when the time runs out.
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

class LevelData;
class SceneObject;

class LevelManager : public Behaviour {
public:
    LS_COMPONENT(LevelManager)

    static inline LevelManager* instance = nullptr;

    std::vector<Ref<SceneObject>> levels;  // the stage objects, by stage number
    Ref<Label> LevelMessage;
    Ref<Label> CounterText;
    int Check = 0;  // checkpoints counted by the bike
    int pass = 0;   // close passes counted by the bike
    float currentTimeSeconds = 0;  // seconds left
    Ref<Label> timerText;
    bool isTimerActive = false;
    // The low-time warning was given or the ride is over; only ever goes from clear to set.
    bool TimesUp = false;
    // Whole seconds and count shown, so their text is made again only when they change.
    long shownSeconds = -1;
    int shownCount = -1;
    std::string secondsText, countText;

    void VisitRefs(RefVisitor& v) override { v(levels, LevelMessage, CounterText, timerText); }

    // Shows stage `levelNumber` (clamped to the list) and takes over its mission data.
    void ActivateLevel(int levelNumber);
    void UpdateTimerText();
    void Timesup();
    void StopTimer();
    void ToggleTimer(bool Activate);

    void Wake() override;
    void Update() override;

protected:
    void OnRemoved() override {
        if (instance == this) instance = nullptr;
    }
};

}  // namespace ls
