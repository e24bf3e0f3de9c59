#include "ride/bike_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game.h"
#include "core/keys.h"
#include "core/physics/rigid_body.h"
#include "core/tween.h"
#include "ride/audio_manager.h"
#include "ride/game_manager.h"
#include "ride/steering_wheel_lean.h"
#include "ride/vehicle_audio.h"
#include "world/level_data.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr double kCountdownPause = 0.5;   // seconds between two shrinking numbers
constexpr double kCountdownShrink = 0.5;  // seconds a number takes to shrink away

AudioSource* EngineSource() {
    VehicleAudio* engine = VehicleAudio::_Instance;
    if (!engine) return nullptr;
    // Its own start may not have run yet; the source sits on the same object.
    if (engine->BikeAudio) return engine->BikeAudio.get();
    return engine->object().GetComponent<AudioSource>();
}

}  // namespace

std::string SpeedReadout(float speed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f KM ", std::floor(static_cast<double>(speed)));
    return buf;
}

std::string DistanceReadout(double distance) {
    const double d = distance;
    char buf[48];
    // From a whole kilometre on (1000 itself included, which would otherwise read 0.1000).
    if (d >= 1000) {
        const auto km = static_cast<long long>(std::floor(d / 1000));
        const auto hundredths = static_cast<long long>(std::floor(d / 10)) % 100;
        std::snprintf(buf, sizeof buf, "%lld.%02lld KM", km, hundredths);
    } else {
        std::snprintf(buf, sizeof buf, "0.%03lld KM", static_cast<long long>(std::floor(d)));
    }
    return buf;
}

void BikeController::Wake() {
    instance = this;
    if (auto* body = object().GetComponent<RigidBody>()) body->SetKinematic(false);
    // Measured from where the bike was placed, not from the origin, so the first step reads no leap.
    previous = transform().position();
    // The world is kept near the origin around the bike.
    game().origin().SetFocus(&object());
}

void BikeController::OriginShifted(Vec3 offset) {
    previous += offset;
    lastPosition += offset;
}

void BikeController::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void BikeController::Start() {
    stopUpdate = true;
    if (AudioSource* engine = EngineSource()) engine->SetVolume(store().GetFloat(keys::kSfxVolume, 0.0f));
    StartRoutine(ScaleObject());
}

Routine BikeController::ScaleObject() {
    co_await WaitSeconds{kCountdownPause};
    if (!StartTimer) {  // no label to shrink: keep the same rhythm
        co_await WaitSeconds{kCountdownShrink};
        UpdateCounter();
        co_return;
    }
    SceneObject& label = StartTimer->object();
    label.transform().SetLocalScale({1, 1, 1});
    // The tween lives with the label, which may outlive this bike: call back only while it is here.
    Ref<BikeController> self(this);
    game().tweens().Scale(
        label, {0, 0, 0}, kCountdownShrink,
        [self] {
            if (self) self->UpdateCounter();
        },
        Ease::OutQuad);
}

void BikeController::UpdateCounter() {
    --countdown;
    if (StartTimer) StartTimer->text = countdown == 0 ? "GO !" : std::to_string(countdown);
    if (countdown >= 0) {
        StartRoutine(ScaleObject());
    } else {
        log().Debug("Counter reached 0");
        StartRoutine(StartCountdown());
    }
}

Routine BikeController::StartCountdown() {
    co_await NextFrame{};
    if (GameManager* manager = GameManager::instance)
        if (manager->Canvas) manager->Canvas->SetActive(true);
    if (SteeringWheelLean::Instance) SteeringWheelLean::Instance->StartControlls = true;
    timer = true;
    if (AudioManager* audio = AudioManager::instance) {
        audio->PlayMusic("PlayBG");
        audio->PlaySFX("Bike");
    }
    if (AudioSource* engine = EngineSource()) engine->Play();
    if (CounterPanel) CounterPanel->SetActive(false);
    stopUpdate = false;
    lastPosition = transform().position();
    if (AnimationClipState* clip = HandClip()) clip->speed = animSpeed;
    rigid = object().GetComponent<RigidBody>();
    if (rigid) {
        if (COM) rigid->SetCenterOfMass(COM->transform().localPosition());
        rotationTemp = rigid->rotation();
    }
    moveSpeedTemp = moveSpeed;
}

void BikeController::Update() {
    if (stopUpdate) return;
    const float dt = time().dt();
    const float frames = time().referenceFrames();
    Transform& car = carTransform ? carTransform->transform() : transform();

    // 1. Distance.
    const Vec3 position = car.position();
    distanceTravelled += static_cast<double>(glm::length(position - lastPosition));
    lastPosition = position;

    // 2. Height hold.
    if (!Approximately(position.y, distanceFromRoad)) car.SetPosition({position.x, distanceFromRoad, position.z});

    // 3 and 4. Read-outs.
    UpdateReadouts();

    // 5. Forward push.
    moveForce = moveSpeed + speedFactor;
    if (rigid) rigid->AddForce(car.forward() * moveForce * dt * kForceScale);

    // 6. Sideways push and lean, only while steering.
    if (steerInput != 0 && shouldRotate) {
        leanAmount = StepBeforePull(leanValue, kReferenceFrameTime * leanSpeed, frames);
        steerForce = steerInput * kSteerScale * dt * steerFactor;
        // A positive roll about forward tips the top toward -x: lean right is a negative roll.
        if (carBody) carBody->transform().Rotate(Vec3{0, 0, steerInput > 0 ? -leanAmount : leanAmount});
        if (rigid) rigid->AddForce(car.right() * steerForce);
    }

    // 7. The bike never turns.
    if (rigid) rigid->SetRotation(rotationTemp);

    // 8. Back toward upright.
    if (carBody && parentCar) {
        Transform& body = carBody->transform();
        body.SetRotation(Nlerp(body.rotation(), parentCar->transform().rotation(),
                                  ShareOver(kReferenceFrameTime * leanSpeed, frames)));
    }

    // 9. Throttle ramp: a physics step's worth per reference frame.
    const auto step = static_cast<float>(time().fixedDeltaTime) * frames;
    if (isThrottle) {
        speedFactor = std::min(speedFactor + step * kRampUp * pullFactor, kRampCeiling * moveSpeedTemp);
        if (AnimationClipState* clip = HandClip()) {
            clip->wrapMode = WrapMode::ClampForever;
            handANim->CrossFade(handClip);
        }
    } else if (isBrake) {
        speedFactor = std::max(speedFactor - step * kRampBrake, moveSpeedTemp);
    } else {
        speedFactor = std::max(speedFactor - step * kRampCoast, moveSpeedTemp);
    }

    // 10. Career distance goal.
    if (CurrentMode(store()) == kCareerMode && LevelData::Instance) Distance(LevelData::Instance->Distance);
}

AnimationClipState* BikeController::HandClip() {
    if (!handANim) return nullptr;
    if (handClip == -2) handClip = handANim->ClipIndex(handAnimString);
    return handANim->Clip(handClip);
}

void BikeController::UpdateReadouts() {
    // Whole km/h, and the distance in metres below a kilometre and tens of metres from there on.
    const double speed = std::floor(static_cast<double>(currentSpeed));
    const double distance = distanceTravelled >= 1000 ? std::floor(distanceTravelled / 10) * 10
                                                      : std::floor(distanceTravelled);
    if (speed != shownSpeed || speedTextValue.empty()) {
        shownSpeed = speed;
        speedTextValue = SpeedReadout(currentSpeed);
    }
    if (distance != shownDistance || distanceTextValue.empty()) {
        shownDistance = distance;
        distanceTextValue = DistanceReadout(distanceTravelled);
    }
    GameManager* manager = GameManager::instance;
    if (manager && manager->currentSpeedText) manager->currentSpeedText->text = speedTextValue;
    if (speedText) speedText->text = speedTextValue;
    if (manager && manager->distanceText) manager->distanceText->text = distanceTextValue;
}

void BikeController::PhysicsStep() {
    const Vec3 position = transform().position();
    currentSpeed = std::abs(position.z - previous.z) / static_cast<float>(time().fixedDeltaTime);
    previous = position;
}

void BikeController::Distance(int Value) {
    LevelData* data = LevelData::Instance;
    GameManager* manager = GameManager::instance;
    if (!data || !manager || !data->isDistanceLimited || distanceTravelled < static_cast<double>(Value)) return;
    if (data->SelectedType != LevelType::PassINDistance) {
        manager->BeforeComplete();
    } else {
        if (manager->Reason.size() > 1 && manager->Reason[1]) manager->Reason[1]->SetActive(true);
        manager->beForeFailed();
    }
}

void BikeController::StopUpdating() { stopUpdate = true; }

void BikeController::ChangeGearAnimation() {
    if (changeAnim_.IsValid()) StopRoutine(changeAnim_);
    changeAnim_ = StartRoutine(ChangeAnim());
}

Routine BikeController::ChangeAnim() {
    if (AnimationClipState* clip = HandClip()) {
        clip->wrapMode = WrapMode::ClampForever;
        clip->speed = -2.0f * animSpeed;  // backwards, twice as fast
        handANim->CrossFade(handClip);
    }
    co_await WaitSeconds{animDelay};
    if (AnimationClipState* clip = HandClip()) {
        clip->wrapMode = WrapMode::Once;
        clip->speed = animSpeed;
        handANim->CrossFade(handClip);
    }
}

}  // namespace ls
