#include "ride/first_person_view.h"

#include <string>

#include "core/game.h"
#include "core/keys.h"
#include "core/render_components.h"
#include "core/ui.h"
#include "ride/bike_factory.h"

namespace ls {

namespace {
// The parts of the bike's model that sit where the rider's eye is.
constexpr const char* kHiddenInHelmet[] = {"Rider/Helmet", "Rider/Body"};
}  // namespace

void FirstPersonView::Wake() { instance = this; }

void FirstPersonView::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void FirstPersonView::Start() {
    camera_ = object().GetComponent<Camera>();
    chasePosition_ = transform().localPosition();
    chaseRotation_ = transform().localRotation();
    if (camera_) {
        chaseFieldOfView_ = camera_->fieldOfView;
        chaseNearClip_ = camera_->nearClip;
        chaseHoldAspect_ = camera_->holdAspect;
    }
    StartRoutine(FindBike());
}

// The bike is created on wake; its parts are there by the end of the first frame.
Routine FirstPersonView::FindBike() {
    co_await EndOfFrame{};
    SceneObject* bike = game().FindWithTag("Player");
    if (!bike) co_return;
    SceneObject* body = bike->Find(kBikeBodyName);
    if (!body) co_return;
    eye_ = body->Find(kBikeEyeName);
    cockpit_ = body->Find(kBikeCockpitName);
    if (cockpit_) grips_ = cockpit_->Find(kBikeGripsName);
    bars_ = body->Find(std::string(kBikeHandlebarName) + "/Bars");
    for (size_t i = 0; i < std::size(kHiddenInHelmet); ++i) hidden_[i] = body->Find(kHiddenInHelmet[i]);
    SetFirstPerson(firstPerson);
}

void FirstPersonView::Toggle() {
    store().SetInt(keys::kCameraMode, firstPerson ? 0 : 1);
    SetFirstPerson(!firstPerson);
}

void FirstPersonView::SetFirstPerson(bool on) {
    const bool was = firstPerson;
    firstPerson = on;
    ShowRiderParts();
    if (choiceLabel) choiceLabel->text = on ? "HELMET" : "CHASE";
    if (camera_) {
        camera_->fieldOfView = on ? fieldOfView : chaseFieldOfView_;
        camera_->nearClip = on ? nearClip : chaseNearClip_;
        camera_->holdAspect = on ? holdAspect : chaseHoldAspect_;
    }
    // Back behind the bike where the chase camera's parts left it.
    if (was && !on) {
        transform().SetLocalPosition(chasePosition_);
        transform().SetLocalRotation(chaseRotation_);
    }
}

void FirstPersonView::ShowRiderParts() {
    for (const Ref<SceneObject>& part : hidden_)
        if (part) part->SetActive(!firstPerson);
    if (cockpit_) cockpit_->SetActive(firstPerson);
}

void FirstPersonView::AfterUpdate() {
    if (!firstPerson || !eye_) return;
    const Transform& eye = eye_->transform();
    // Every frame: the chase camera's placement sets its own view each frame too.
    if (camera_) {
        camera_->fieldOfView = fieldOfView;
        camera_->nearClip = nearClip;
        camera_->holdAspect = holdAspect;
    }
    transform().SetPosition(eye.position());
    transform().SetRotation(eye.rotation() * Euler(pitch, 0, 0));
    // The grips turn as the handlebar does.
    if (grips_ && bars_) grips_->transform().SetLocalRotation(bars_->transform().localRotation());
}

}  // namespace ls
