#include "ride/camera_placement.h"

#include <algorithm>
#include <cmath>

#include "core/device.h"
#include "core/game.h"
#include "core/physics/collider.h"
#include "core/render_components.h"
#include "ride/bike_controller.h"
#include "world/vehicle_object_pooler.h"

namespace ls {

namespace {

constexpr float kBikeSightHeight = 1.1f;  // metres: the rider's back, what the camera keeps in view
constexpr float kLookAhead = 2;           // metres past the bike a vehicle still counts

// The share of a gap closed over `seconds` at `rate` per second.
float EaseShare(float rate, float seconds) { return 1 - std::exp(-rate * seconds); }

}  // namespace

void CameraPlacement::Start() {
    bike_ = BikeController::instance;
}

const CameraSpot& CameraPlacement::SpotFor(int width, int height) const {
    return height > width ? portrait : landscape;
}

float CameraPlacement::RiseOver(Vec3 eye, Vec3 target, Vec3 min, Vec3 max) const {
    const float run = target.z - eye.z;
    if (run <= 0.1f || max.z < eye.z || min.z > target.z + kLookAhead) return 0;
    // Only a vehicle across the sight line counts (the line's x where it meets the box).
    const float nearZ = std::clamp(min.z, eye.z, target.z), farZ = std::clamp(max.z, eye.z, target.z);
    const float x0 = eye.x + (target.x - eye.x) * (nearZ - eye.z) / run;
    const float x1 = eye.x + (target.x - eye.x) * (farZ - eye.z) / run;
    if (std::max(x0, x1) < min.x || std::min(x0, x1) > max.x) return 0;
    // The line from the target up over the roof's far edge (the edge nearest the bike, which
    // needs the most) must pass above the roof: how high the eye must be at its distance.
    const float edge = std::clamp(max.z, eye.z, target.z - 0.1f);
    const float roof = max.y + riseClearance;
    const float share = (target.z - edge) / run;  // 0 at the target, 1 at the eye
    if (share <= 0) return 0;
    const float eyeNeeded = target.y + (roof - target.y) / share;
    return std::max(0.0f, eyeNeeded - eye.y);
}

float CameraPlacement::NeededRise(Vec3 eye, Vec3 target) {
    if (!pool_) pool_ = game().FindObjectOfType<VehicleObjectPooler>();
    if (!pool_) return 0;
    float need = 0;
    size_t index = 0;
    // The pool's copies are every car there is; the shown ones are on the road.
    for (const auto& [original, copies] : pool_->pooledObjects)
        for (const Ref<SceneObject>& car : copies) {
            if (!car || !car->activeInHierarchy()) {
                ++index;
                continue;
            }
            const BoxCollider* box = CarBox(index++, *car);
            if (!box) continue;
            // A car whose box cannot reach the stretch from the eye to just past the bike needs
            // no rise: its box lies within `reach` of the car's origin, whatever its turn.
            const Transform& t = car->transform();
            const Vec3 scale = glm::abs(t.lossyScale());
            const float reach = (glm::length(box->center()) + glm::length(box->size()) * 0.5f) *
                                    std::max({scale.x, scale.y, scale.z}) * 1.001f +
                                0.01f;
            const float z = t.position().z;
            if (z + reach < eye.z || z - reach > target.z + kLookAhead) continue;
            const Bounds b = box->bounds();
            need = std::max(need, RiseOver(eye, target, b.min(), b.max()));
        }
    return std::min(need, riseMax);
}

const BoxCollider* CameraPlacement::CarBox(size_t index, const SceneObject& car) {
    if (index >= carBoxes_.size()) carBoxes_.resize(index + 1);
    Ref<BoxCollider>& known = carBoxes_[index];
    const BoxCollider* box = known.get();
    if (box && &box->object() == &car) return box;
    BoxCollider* found = car.GetComponent<BoxCollider>();
    known = found;
    return found;
}

void CameraPlacement::Update() {
    const DeviceServices& device = game().device();
    tall = device.screenHeight() > device.screenWidth();
    const CameraSpot& spot = SpotFor(device.screenWidth(), device.screenHeight());
    const auto seconds = static_cast<float>(time().unscaledDeltaTime);
    if (!bike_) bike_ = BikeController::instance;  // made by the spawn point, maybe after this starts
    const BikeController* bike = bike_.get();

    // Over a tall vehicle in the way: up at once as needed, down gently once clear.
    if (bike) {
        const Transform* shake = transform().parent();
        const Vec3 base = shake ? shake->position() : transform().position();
        const Vec3 eye{base.x, base.y - rig.height + spot.height + rise, base.z + rig.behind - spot.behind};
        const Vec3 target = bike->transform().position() + Vec3{0, kBikeSightHeight, 0};
        const float need = NeededRise(eye - Vec3{0, rise, 0}, target);
        rise += (need - rise) * EaseShare(need > rise ? riseEase * 3 : riseEase, seconds);
    }
    // The spot relative to the rig, in the pitched frame of the shake above this node.
    const Quat rigPitch = Euler(rig.pitch, 0, 0);
    const Vec3 offset{0, spot.height + rise - rig.height, rig.behind - spot.behind};
    transform().SetLocalPosition(glm::inverse(rigPitch) * offset);
    transform().SetLocalRotation(Euler(spot.pitch - rig.pitch, 0, 0));

    // Wider with speed, easing back as the bike slows.
    const float speed = bike ? bike->currentSpeed : 0;
    const float t = std::clamp((speed - fovFromSpeed) / std::max(1.0f, fovFullSpeed - fovFromSpeed), 0.0f, 1.0f);
    const float target = fovWiden * t * t * (3 - 2 * t);
    widen += (target - widen) * EaseShare(fovEase, seconds);
    if (camera) {
        camera->fieldOfView = spot.fieldOfView + widen;
        camera->holdAspect = spot.holdAspect;
    }
}

}  // namespace ls
