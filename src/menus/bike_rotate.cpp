/*
 * Turns the selected bike in a menu and eases `root` towards it, while Right and Left step through
 * the list with wrap-around and ActiveCurrentBike updates the label and straightens the others.
 */
#include "menus/bike_rotate.h"

#include <algorithm>

#include "core/game.h"

namespace ls {

namespace {
constexpr float kRigEaseRate = 10;
}

void BikeRotate::Start() {
    if (root) position = root->transform().position();
}

void BikeRotate::Right() {
    if (bikes.empty()) return;
    // Right steps down: with three bikes, 0 wraps to 2.
    currentBike = currentBike <= 0 ? static_cast<int>(bikes.size()) - 1 : currentBike - 1;
    ActiveCurrentBike();
}

void BikeRotate::Left() {
    if (bikes.empty()) return;
    currentBike = currentBike >= static_cast<int>(bikes.size()) - 1 ? 0 : currentBike + 1;
    ActiveCurrentBike();
}

void BikeRotate::ActiveCurrentBike() {
    if (BikeNameUI) BikeNameUI->text = "Motorbike " + std::to_string(currentBike + 1);
    for (size_t i = 0; i < bikes.size(); ++i)
        if (static_cast<int>(i) != currentBike && bikes[i]) bikes[i]->transform().SetLocalRotation(kIdentityQuat);
}

void BikeRotate::Update() {
    if (currentBike < 0 || currentBike >= static_cast<int>(bikes.size())) return;
    SceneObject* model = bikes[static_cast<size_t>(currentBike)].get();
    if (!model) return;
    const float dt = time().dt();
    model->transform().Rotate({0, rotateSpeed * dt, 0});
    if (!root) return;
    const Vec3 at = model->transform().position();
    // Offsets the position kept by Start by the bike's x and z; the height stays as it was at
    // Start.
    const Vec3 goal{position.x + at.x, position.y, position.z + at.z};
    const Vec3 now = root->transform().position();
    // Covers a share of the remaining way: 0.16 at dt = 0.016. The clamp stops a frame longer than
    // 0.1 from overshooting.
    root->transform().SetPosition(now + (goal - now) * std::clamp(kRigEaseRate * dt, 0.0f, 1.0f));
}

}  // namespace ls
