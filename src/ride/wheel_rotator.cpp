#include "ride/wheel_rotator.h"

#include "core/scene_object.h"

namespace ls {

void WheelRotator::Update() {
    // Per frame, not per second: faster frame rates spin faster, as the models were tuned.
    for (const Ref<SceneObject>& wheel : wheels)
        if (wheel) wheel->transform().Rotate(direction * speed);
}

}  // namespace ls
