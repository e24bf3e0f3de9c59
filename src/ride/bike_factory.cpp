#include "ride/bike_factory.h"

#include <cmath>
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
#include "ride/needle.h"
#include "ride/sound_synth.h"
#include "ride/speed_dial.h"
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

const Color kTyre{0.08f, 0.08f, 0.08f, 1};
const Color kVisor{0.05f, 0.07f, 0.1f, 1};

// A primitive mesh of `size` (unit meshes scaled) at a local placement: the cockpit's parts,
// which only the helmet view shows.
SceneObject* Mesh(Game& game, SceneObject* parent, const char* name, PrimitiveMesh mesh, Vec3 position, Vec3 size,
                  Color color, Vec3 euler = {0, 0, 0}) {
    SceneObject* o = Part(game, parent, name, position, euler);
    o->transform().SetLocalScale(size);
    o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
        r.mesh = mesh;
        r.color = color;
    });
    return o;
}

void Backlit(SceneObject* part, float share) {
    auto* r = part->GetComponent<MeshRenderer>();
    r->emission = {r->color.r * share, r->color.g * share, r->color.b * share, 1};
}

// The dashboard's dial reads as the display's: ticks every 20 km/h up to 200 and a number every
// 40, where the needle points at that speed.
constexpr float kDashNeedleRest = 120;  // degrees about the dial's axis: eight o'clock
constexpr int kDashDialTop = 200, kDashTickStep = 20, kDashNumberStep = 40;
constexpr Vec3 kDashHub{0.07f, 0, -0.0225f};  // on the dial's face, in the dashboard's frame
constexpr float kDashTickRadius = 0.058f, kDashNumberRadius = 0.04f;  // metres from the hub
const Color kDialInk{0.08f, 0.09f, 0.1f, 1};

void DashboardDialFace(Game& game, SceneObject* dash, const Needle& needle) {
    for (int speed = 0; speed <= kDashDialTop; speed += kDashTickStep) {
        const float angle = kDashNeedleRest + needle.AngleAt(static_cast<float>(speed));
        const Vec3 along = Euler(0, 0, angle) * Vec3{0, 1, 0};
        const bool major = speed % kDashNumberStep == 0;
        Mesh(game, dash, "Tick", PrimitiveMesh::Box, kDashHub + along * kDashTickRadius,
             {0.003f, major ? 0.012f : 0.007f, 0.002f}, kDialInk, {0, 0, angle});
        if (!major) continue;
        Part(game, dash, "Mark", kDashHub + along * kDashNumberRadius + Vec3{0, 0, -0.001f})
            ->AddComponent<Text3D>([&](Text3D& t) {
                t.text = std::to_string(speed);
                t.characterSize = 0.013f;
                t.color = kDialInk;
            });
    }
}

// What the rider sees of the bike: the clocks behind the handlebar, facing the eye, with a
// needle that sweeps over ticks and numbers as the display's does and the speed in KM/H on the
// screen beside it, and the grips in the gloves. Hidden until the ride is seen from the helmet.
void BuildCockpit(Game& game, SceneObject* body, const BikeColors& c) {
    SceneObject* cockpit = Part(game, body, kBikeCockpitName, {0, 0, 0});
    SceneObject* grips = Part(game, cockpit, kBikeGripsName, {0, 1.12f, 0.46f});
    Mesh(game, grips, "Bar", PrimitiveMesh::Box, {0, 0, 0}, {0.74f, 0.035f, 0.035f}, c.trim);
    for (const float side : {-1.0f, 1.0f}) {
        Mesh(game, grips, "Grip", PrimitiveMesh::Box, {side * 0.37f, 0, 0}, {0.13f, 0.05f, 0.05f}, kTyre);
        Mesh(game, grips, "Glove", PrimitiveMesh::Box, {side * 0.35f, 0.02f, -0.01f}, {0.1f, 0.07f, 0.09f}, c.rider);
    }
    SceneObject* dash = Part(game, cockpit, "Dashboard", {0, 1.13f, 0.6f}, {30, 0, 0});
    Mesh(game, dash, "Plate", PrimitiveMesh::Box, {0, 0, 0}, {0.38f, 0.17f, 0.03f}, kVisor);
    Mesh(game, dash, "Trim", PrimitiveMesh::Box, {0, 0.09f, 0.005f}, {0.4f, 0.02f, 0.04f}, c.body);
    // The unit cylinder stands along y; turned about x its face looks at the rider.
    // Backlit, so the clocks read at night too.
    Backlit(Mesh(game, dash, "Dial", PrimitiveMesh::Cylinder, {0.07f, 0, -0.017f}, {0.14f, 0.008f, 0.14f},
                 {0.86f, 0.88f, 0.9f, 1}, {90, 0, 0}), 0.45f);
    Mesh(game, dash, "Hub", PrimitiveMesh::Cylinder, {0.07f, 0, -0.024f}, {0.02f, 0.008f, 0.02f}, kTyre, {90, 0, 0});
    SceneObject* pivot = Part(game, dash, "NeedlePivot", {0.07f, 0, -0.026f}, {0, 0, kDashNeedleRest});
    Backlit(Mesh(game, pivot, "Needle", PrimitiveMesh::Box, {0, 0.03f, 0}, {0.008f, 0.06f, 0.004f},
                 {1, 0.35f, 0.2f, 1}), 0.8f);
    const Needle* needle = pivot->AddComponent<Needle>([](Needle& n) {
        n.xAxisDegree = 0;
        n.rotationAxis = {0, 0, -2.4f};
    });
    DashboardDialFace(game, dash, *needle);
    // A lamp and a small screen beside the dial.
    Backlit(Mesh(game, dash, "Screen", PrimitiveMesh::Box, {-0.09f, 0.01f, -0.017f}, {0.13f, 0.07f, 0.005f},
                 {0.15f, 0.35f, 0.45f, 1}), 0.6f);
    Backlit(Mesh(game, dash, "Lamp", PrimitiveMesh::Box, {-0.09f, -0.05f, -0.017f}, {0.02f, 0.015f, 0.005f},
                 {0.2f, 0.85f, 0.3f, 1}), 1);
    // The speed on the screen, in whole km/h over its caption, as the display shows it.
    Text3D* figure = Part(game, dash, "SpeedText", {-0.09f, 0.021f, -0.03f})->AddComponent<Text3D>([](Text3D& t) {
        t.characterSize = 0.034f;
    });
    Part(game, dash, "SpeedUnit", {-0.09f, -0.013f, -0.03f})->AddComponent<Text3D>([](Text3D& t) {
        t.text = "KM/H";
        t.characterSize = 0.016f;
        t.color = {1, 1, 1, 0.75f};
    });
    dash->AddComponent<SpeedDial>([&](SpeedDial& d) { d.figureInWorld = figure; });
    cockpit->SetActive(false);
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
    Part(game, body, kBikeEyeName, {0, 1.5f, -0.05f});
    BuildCockpit(game, body, bike.colors);

    SceneObject* pivot = Part(game, root, kBikeCameraPivotName, {0, 0, 0});
    SceneObject* roll = Part(game, pivot, kBikeCameraRollName, bike.cameraRoll);
    pivot->AddComponent<CameraLean>([&](CameraLean& c) { c.target = roll; });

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
    // After the engine's own source, which the rest of the game finds as the bike's first.
    AudioSource* overrun = root->AddComponent<AudioSource>([&](AudioSource& s) {
        s.clip = game.audio().Find(std::string(kEngineOverrunClipName));
        s.loop = true;
    });
    root->AddComponent<VehicleAudio>([&](VehicleAudio& v) {
        v.BikeAudio = engine;
        v.OverrunAudio = overrun;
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
    root->AddComponent<Wheelie>([&](Wheelie& w) {
        w.carBody = body;
        w.upright = upright;
        w.canWheelie = bike.canWheelie;
        w.lift = bike.wheelieLift;
        w.liftSpeed = bike.wheelieLiftSpeed;
        w.targetSpeed = bike.wheelieSpeed;
        w.bonusPerSecond = bike.wheelieBonusPerSecond;
        // The rear wheel's distance from the body's origin, along the bike.
        w.halfWheelBase = std::abs(model.rearWheel->transform().localPosition().z);
    });
    root->AddComponent<BikeController>([&](BikeController& c) {
        c.CounterPanel = panel;
        c.StartTimer = startTimer;
        c.COM = com;
        c.moveSpeed = bike.moveSpeed;
        c.carBody = body;
        c.handANim = model.hand;
        c.handAnimString = kBikeHandClip;
        c.parentCar = upright;
        c.carTransform = root;
    });
    return root;
}

}  // namespace ls
