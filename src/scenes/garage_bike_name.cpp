/*
 * Each frame writes the current bike's name into the label, or blank text when its number has no
 * name.
 */
#include "scenes/garage_bike_name.h"

namespace ls::scenes {

void GarageBikeName::Update() {
    if (!garage || !label) return;
    const int id = garage->currentID;
    label->text = id >= 0 && id < static_cast<int>(names.size()) ? names[static_cast<size_t>(id)] : "";
}

}  // namespace ls::scenes
