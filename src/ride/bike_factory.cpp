#include "ride/bike_factory.h"

#include <string>

#include "core/animation.h"
#include "core/game.h"
#include "core/model_library.h"
#include "core/model_parts.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "core/render_components.h"
#include "core/ui.h"
#include "ride/bike_controller.h"
#include "ride/camera_lean.h"
#include "ride/sound_synth.h"
#include "ride/steering_wheel_lean.h"
#include "ride/tyre_grip.h"
#include "ride/vehicle_audio.h"
#include "ride/wheel_rotator.h"
#include "ride/wheelie.h"

namespace ls {

namespace {

constexpr float kWheelSpinPerFrame = 12.0f;  // degrees
// The rider's hips on the lean body, and the throttle hand on the rider.
constexpr Vec3 kRiderSeat{0, 0.86f, -0.22f};
constexpr Vec3 kThrottleHand{0.3f, 0.17f, 0.82f};

SceneObject* Part(Game& game, SceneObject* parent, const char* name, Vec3 position, Vec3 euler = {0, 0, 0}) {
    SceneObject* o = game.CreateObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalEulerAngles(euler);
    return o;
}

Constraints ConstraintsOf(const BikeDef& bike) {
    const Constraints position[3] = {Constraints::FreezePositionX, Constraints::FreezePositionY,
                                     Constraints::FreezePositionZ};
    const Constraints rotation[3] = {Constraints::FreezeRotationX, Constraints::FreezeRotationY,
                                     Constraints::FreezeRotationZ};
    Constraints c = Constraints::None;
    for (int axis = 0; axis < 3; ++axis) {
        if (bike.freezePosition[axis]) c = c | position[axis];
        if (bike.freezeRotation[axis]) c = c | rotation[axis];
    }
    return c;
}

struct BikeParts {
    SceneObject* frontWheel;
    SceneObject* rearWheel;
    SceneObject* bars;
    ClipAnimation* hand;
};

// Bike and rider from their models, on the body that leans (its origin on the road): the body,
// the wheels the rotator spins, the bars the steering turns (under the handlebar pivot), and
// the rider with the helmet.
BikeParts BuildModel(Game& game, SceneObject* body, const BikeDef& bike, SceneObject* handlebar) {
    const BikeColors& c = bike.colors;
    const ls::Model& look = ModelLibrary::Shared().Get(bike.model);
    const ls::Model& person = ModelLibrary::Shared().Get("rider");
    BikeParts m{};
    AddModelNode(game, body, RequireNode(look, "Body"), c.body, kModelLit);
    m.frontWheel = AddModelNode(game, body, RequireNode(look, "FrontWheel"), c.trim);
    m.rearWheel = AddModelNode(game, body, RequireNode(look, "RearWheel"), c.trim);
    m.bars = AddModelNode(game, handlebar, RequireNode(look, "Handlebar"), c.trim, {0, 0, 0, 1}, "Bars");
    m.bars->transform().SetLocalPosition({0, 0, 0});  // the pivot is the handlebar object's

    SceneObject* rider = Part(game, body, "Rider", kRiderSeat);
    AddModelNode(game, rider, RequireNode(person, "Body"), c.rider);
    AddModelNode(game, rider, RequireNode(person, "Helmet"), c.helmet);
    // The throttle hand: its clip turns the grip.
    m.hand = Part(game, rider, "Hand", kThrottleHand)->AddComponent<ClipAnimation>([](ClipAnimation& a) {
        a.AddClip(kBikeHandClip, 0.3f);
    });
    return m;
}

}  // namespace

SceneObject* BuildBikeModelTemplate(Game& game, const BikeDef& bike) {
    SceneObject* root = game.CreateTemplate(bike.name);
    root->SetTag("Player");
    SceneObject* body = Part(game, root, kBikeBodyName, {0, 0, 0});
    BuildModel(game, body, bike, Part(game, body, kBikeHandlebarName, bike.handlebar));
    return root;
}

SceneObject* BuildBikeTemplate(Game& game, const BikeDef& bike) {
    RegisterGameSounds(game.audio());
    SceneObject* root = game.CreateTemplate(bike.name);
    root->SetTag("Player");

    SceneObject* com = Part(game, root, "COM", bike.centerOfMass);
    SceneObject* upright = Part(game, root, kBikeUprightName, bike.upright);
    SceneObject* body = Part(game, root, kBikeBodyName, bike.leanBody);
    SceneObject* handlebar = Part(game, body, kBikeHandlebarName, bike.handlebar);
    const BikeParts model = BuildModel(game, body, bike, handlebar);
    handlebar->AddComponent<SteeringWheelLean>([&](SteeringWheelLean& s) { s.target = model.bars; });

    SceneObject* pivot = Part(game, root, kBikeCameraPivotName, {0, 0, 0});
    SceneObject* roll = Part(game, pivot, kBikeCameraRollName, bike.cameraRoll);
    pivot->AddComponent<CameraLean>([&](CameraLean& c) { c.target = roll; });

    SceneObject* speedTag = Part(game, root, "SpeedText", {0, 1.9f, 0});
    Text3D* speedText = speedTag->AddComponent<Text3D>([](Text3D& t) { t.characterSize = 0.35f; });

    // The start countdown, on the bike's own screen layer.
    SceneObject* ui = Part(game, root, "CounterUi", {0, 0, 0});
    ui->AddComponent<UiCanvas>([](UiCanvas& c) { c.sortOrder = 10; });
    SceneObject* panel = Part(game, ui, "CounterPanel", {0, 0, 0});
    panel->AddComponent<UiRect>([](UiRect& r) { r.Fill(); });
    SceneObject* timerLabel = Part(game, panel, "StartTimer", {0, 0, 0});
    timerLabel->AddComponent<UiRect>([](UiRect& r) { r.Place({0.5f, 0.6f}, {0, 0}, {400, 200}); });
    Label* startTimer = timerLabel->AddComponent<Label>([](Label& l) {
        l.text = "3";  // shown first, before "2"
        l.fontSize = 140;
        l.bold = true;
    });

    root->AddComponent<RigidBody>([&](RigidBody& b) {
        b.SetMass(bike.mass);
        b.SetDrag(bike.drag);
        b.SetConstraints(ConstraintsOf(bike));
    });
    root->AddComponent<TyreGrip>([&](TyreGrip& g) { g.sideGrip = bike.sideGrip; });
    root->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetCenter(bike.colliderCenter);
        c.SetSize(bike.colliderSize);
    });
    AudioSource* engine = root->AddComponent<AudioSource>([&](AudioSource& s) {
        s.clip = game.audio().Find(std::string(kEngineClipName));
        s.loop = true;
    });
    root->AddComponent<VehicleAudio>([&](VehicleAudio& v) {
        v.BikeAudio = engine;
        v.minSpeed = bike.engineMinSpeed;
        v.maxSpeed = bike.engineMaxSpeed;
        v.minPitch = bike.engineMinPitch;
        v.maxPitch = bike.engineMaxPitch;
    });
    root->AddComponent<WheelRotator>([&](WheelRotator& w) {
        w.wheels = {model.frontWheel, model.rearWheel};
        w.speed = kWheelSpinPerFrame;
        w.direction = {1, 0, 0};  // about each axle, so the tops roll toward +z
    });
    root->AddComponent<Wheelie>([&](Wheelie& w) { w.carBody = body; });
    root->AddComponent<BikeController>([&](BikeController& c) {
        c.CounterPanel = panel;
        c.StartTimer = startTimer;
        c.COM = com;
        c.moveSpeed = bike.moveSpeed;
        c.carBody = body;
        c.speedText = speedText;
        c.handANim = model.hand;
        c.handAnimString = kBikeHandClip;
        c.parentCar = upright;
        c.carTransform = root;
    });
    return root;
}

}  // namespace ls
