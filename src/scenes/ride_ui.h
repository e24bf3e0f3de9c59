#pragma once
// The screens of a ride: heads-up display with the on-screen controls, crash overlay, the
// failed, complete and pause panels, and the loading panel.
#include <vector>

#include "core/ui.h"

namespace ls {
class Game;
class SceneObject;
class PauseMenu;
class InputSystem;
class AudioManager;
}  // namespace ls

namespace ls::scenes {

struct RideUi {
    SceneObject *hud = nullptr, *display = nullptr, *controls = nullptr;
    SceneObject *timeTrial = nullptr, *stageTimer = nullptr, *stageMessage = nullptr;
    SceneObject* stageGoal = nullptr;  // the goal counter's box, with a caption per stage
    SceneObject *health = nullptr, *failed = nullptr, *complete = nullptr, *pause = nullptr, *loading = nullptr;
    std::vector<SceneObject*> reasons;  // 0 time up, 1 distance before the passes, 2 crashed
    Label *coins = nullptr, *speed = nullptr, *distance = nullptr;
    SceneObject* comboBox = nullptr;  // a running chain of close passes
    Label *comboText = nullptr, *comboValue = nullptr;
    Image* comboTimer = nullptr;
    Label *failedScore = nullptr, *completeScore = nullptr, *timeCount = nullptr;
    Label *stageTime = nullptr, *stageText = nullptr, *stageCounter = nullptr;
    Label* cameraChoice = nullptr;  // the pause panel's view switch
    SceneObject *wheelieButton = nullptr, *wheelieBox = nullptr;
    Label* wheelieAmount = nullptr;
    SceneObject *steerButtons = nullptr, *throttleRight = nullptr, *throttleSide = nullptr, *steeringWheel = nullptr;
    SceneObject *arrowBtn = nullptr, *tiltBtn = nullptr;
    Slider *music = nullptr, *sfx = nullptr;
    Image* loadingFill = nullptr;
};

// Buttons are bound to the pause menu, the input system and the audio manager given.
RideUi BuildRideUi(Game& game, PauseMenu& pause, InputSystem& input, AudioManager& audio);

}  // namespace ls::scenes
