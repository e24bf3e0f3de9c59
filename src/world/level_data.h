#pragma once
// Mission data of one career stage, on its (hidden) stage object.
#include <string>

#include "core/behaviour.h"

namespace ls {

enum class LevelType { DistanceINTime = 0, PassINTime = 1, PointsINTime = 2, PassINDistance = 3 };

class LevelData : public Behaviour {
public:
    LS_COMPONENT(LevelData)

    // The mission data that woke last: the active stage's once the stage manager showed it.
    static inline LevelData* Instance = nullptr;

    std::string Message;  // shown when the stage starts
    int Distance = 0;     // metres of the distance goal or limit
    float Time = 0;       // seconds allowed
    int FastPasses = 0;   // close passes needed
    int CheckPoints = 0;  // checkpoints to pass; the goal is one more
    LevelType SelectedType = LevelType::DistanceINTime;
    bool isDistanceLimited = false;
    bool isTimeLimited = false;

    void Wake() override { Instance = this; }

protected:
    void OnRemoved() override {
        if (Instance == this) Instance = nullptr;
    }
};

}  // namespace ls
