/*
 * Copies the ride's end one way into the pause menu, never clearing it.
 */
#include "world/finished_ride_pause.h"

#include "ride/game_manager.h"
#include "world/pause_menu.h"

namespace ls {

void FinishedRidePause::Check() {
    if (pauseMenu && GameManager::instance && GameManager::instance->rideEnded) pauseMenu->isFinished = true;
}

}  // namespace ls
