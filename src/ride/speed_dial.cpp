#include "ride/speed_dial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ui.h"
#include "ride/bike_controller.h"

namespace ls {

void SpeedDial::Update() {
    const BikeController* bike = BikeController::instance;
    const float speed = bike ? std::max(0.0f, bike->currentSpeed) : 0.0f;
    // A few digits at most: kept in the string's own storage, so a steady ride allocates nothing.
    const auto whole = static_cast<long long>(std::min(9999.0f, std::floor(speed)));
    if (whole == shown_ || (!figure && !figureInWorld)) return;
    shown_ = whole;
    if (figure) figure->text = std::to_string(whole);
    if (figureInWorld) figureInWorld->text = std::to_string(whole);
}

}  // namespace ls
