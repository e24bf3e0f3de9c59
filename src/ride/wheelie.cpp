#include "ride/wheelie.h"

#include "core/scene_object.h"
#include "ride/bike_controller.h"

namespace ls {

void Wheelie::Start() {
    accelInput = 1;
    isAccel = false;
    controller = object().GetComponentInParent<BikeController>();
}

void Wheelie::WheelieInput() {
    if (canWheelie) state = !state;
}

}  // namespace ls
