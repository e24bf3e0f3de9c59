/*
 * Start launches a coroutine that waits lifeTime once, then removes the owning object.
 */
#include "world/timed_object_destroyer.h"

#include "core/game.h"

namespace ls {

void TimedObjectDestroyer::Start() { StartRoutine(RemoveLater()); }

Routine TimedObjectDestroyer::RemoveLater() {
    co_await WaitSeconds{lifeTime};
    game().Remove(&object());
}

}  // namespace ls
