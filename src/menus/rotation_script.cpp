/*
 * Turns its object around vehicleRoot by x degrees each frame. A moving finger or the idle turn
 * only sets the speed that x eases toward, so the orbit speeds up and slows down gradually.
 */
#include "menus/rotation_script.h"

#include <algorithm>

#include "core/game.h"
#include "core/render_components.h"

namespace ls {

namespace {

constexpr float kMaxDragPixels = 2;
constexpr float kIdleDrag = 0.02f;  // the slow turn left alone, as a drag of this many pixels
constexpr float kEaseRate = 3;

// Clamping t stops a long frame from overshooting: at rate 3, a dt of 0.5 gives 1.5, which lands
// exactly on b.
float EaseToward(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace

void OrbitAboutVertical(SceneObject& object, Vec3 pivot, float degrees) {
    Transform& t = object.transform();
    const Quat turn = AngleAxis(degrees, kUp);
    // Position and rotation take the same turn, so the object keeps its distance, height and view
    // of the pivot.
    t.SetPositionAndRotation(pivot + turn * (t.position() - pivot), turn * t.rotation());
}

void RotationScript::Update() {
    const float dt = time().dt();
    Camera* camera = object().GetComponentInChildren<Camera>();
    if (!camera) camera = game().FindObjectOfType<Camera>();
    const InputState& in = game().input();
    if (in.touchCount() == 1) {
        const Touch& touch = in.GetTouch(0);
        if (touch.phase == TouchPhase::Moved) {
            // At speed 5, a 10 pixel drag is cut to 2 and aims for 10 degrees a frame; idling aims
            // for 0.1.
            const float drag = std::clamp(touch.deltaPosition.x, -kMaxDragPixels, kMaxDragPixels);
            x = EaseToward(x, cameraRotateSpeed * drag, kEaseRate * dt);
            if (camera) camera->fieldOfView = FieldOfView;
        }
    } else {
        x = EaseToward(x, cameraRotateSpeed * kIdleDrag, kEaseRate * dt);
        if (camera) camera->fieldOfView = EaseToward(camera->fieldOfView, FieldOfView, dt);
    }
    if (vehicleRoot) OrbitAboutVertical(object(), vehicleRoot->transform().position(), x);
}

}  // namespace ls
