#include "ride/bike_factory.h"

#include <string>

#include "core/animation.h"
#include "core/game.h"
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

constexpr float kWheelRadius = 0.33f;
constexpr float kWheelBase = 1.44f;
constexpr float kWheelSpinPerFrame = 12.0f;  // degrees
const Color kTyre{0.08f, 0.08f, 0.08f, 1};
const Color kMetal{0.55f, 0.56f, 0.58f, 1};
const Color kVisor{0.05f, 0.07f, 0.1f, 1};

SceneObject* Part(Game& game, SceneObject* parent, const char* name, Vec3 position, Vec3 euler = {0, 0, 0}) {
    SceneObject* o = game.CreateObject(name, parent);
    o->transform().SetLocalPosition(position);
    o->transform().SetLocalEulerAngles(euler);
    return o;
}

// A primitive mesh of `size` (unit meshes scaled) at a local placement.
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

SceneObject* Wheel(Game& game, SceneObject* body, const char* name, float z, const Color& hub) {
    // The unit cylinder stands along y; turned about z its axle lies along x.
    SceneObject* wheel = Mesh(game, body, name, PrimitiveMesh::Cylinder, {0, kWheelRadius, z},
                              {2 * kWheelRadius, 0.16f, 2 * kWheelRadius}, kTyre, {0, 0, 90});
    // A spoke bar, so the spin shows.
    Mesh(game, wheel, "Spoke", PrimitiveMesh::Box, {0, 0, 0}, {0.95f, 1.1f, 0.12f}, hub);
    return wheel;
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

struct Model {
    SceneObject* frontWheel;
    SceneObject* rearWheel;
    SceneObject* bars;
    ClipAnimation* hand;
};

// Bike and rider from primitives, on the body that leans (its origin on the road).
Model BuildModel(Game& game, SceneObject* body, const BikeDef& bike, SceneObject* handlebar) {
    const BikeColors& c = bike.colors;
    Model m{};
    m.frontWheel = Wheel(game, body, "FrontWheel", kWheelBase / 2, c.trim);
    m.rearWheel = Wheel(game, body, "RearWheel", -kWheelBase / 2, c.trim);
    Mesh(game, body, "Frame", PrimitiveMesh::Box, {0, 0.55f, 0}, {0.22f, 0.28f, 1.1f}, c.body);
    Mesh(game, body, "Engine", PrimitiveMesh::Box, {0, 0.4f, 0.05f}, {0.3f, 0.3f, 0.38f}, kMetal);
    Mesh(game, body, "Tank", PrimitiveMesh::Box, {0, 0.8f, 0.18f}, {0.36f, 0.22f, 0.48f}, c.body);
    Mesh(game, body, "Seat", PrimitiveMesh::Box, {0, 0.8f, -0.32f}, {0.3f, 0.1f, 0.55f}, c.trim);
    Mesh(game, body, "Tail", PrimitiveMesh::Box, {0, 0.84f, -0.66f}, {0.24f, 0.14f, 0.32f}, c.body);
    Mesh(game, body, "Fairing", PrimitiveMesh::Box, {0, 0.92f, 0.56f}, {0.4f, 0.34f, 0.22f}, c.body, {-15, 0, 0});
    Mesh(game, body, "Fork", PrimitiveMesh::Box, {0, 0.62f, 0.66f}, {0.08f, 0.6f, 0.08f}, kMetal, {-20, 0, 0});
    Mesh(game, body, "Exhaust", PrimitiveMesh::Cylinder, {0.2f, 0.3f, -0.45f}, {0.1f, 0.5f, 0.1f}, kMetal,
         {80, 0, 0});

    m.bars = Mesh(game, handlebar, "Bars", PrimitiveMesh::Box, {0, 0, 0}, {0.72f, 0.05f, 0.05f}, c.trim);

    SceneObject* rider = Part(game, body, "Rider", {0, 0.86f, -0.22f});
    Mesh(game, rider, "Torso", PrimitiveMesh::Box, {0, 0.32f, 0.12f}, {0.38f, 0.55f, 0.24f}, c.rider, {38, 0, 0});
    Mesh(game, rider, "Helmet", PrimitiveMesh::Sphere, {0, 0.7f, 0.4f}, {0.3f, 0.3f, 0.32f}, c.helmet);
    Mesh(game, rider, "Visor", PrimitiveMesh::Box, {0, 0.7f, 0.55f}, {0.22f, 0.08f, 0.04f}, kVisor);
    Mesh(game, rider, "ArmLeft", PrimitiveMesh::Box, {-0.21f, 0.42f, 0.45f}, {0.09f, 0.09f, 0.5f}, c.rider,
         {20, 0, 0});
    SceneObject* arm = Mesh(game, rider, "ArmRight", PrimitiveMesh::Box, {0.21f, 0.42f, 0.45f},
                            {0.09f, 0.09f, 0.5f}, c.rider, {20, 0, 0});
    Mesh(game, rider, "LegLeft", PrimitiveMesh::Box, {-0.2f, -0.06f, 0.12f}, {0.12f, 0.12f, 0.5f}, c.rider,
         {25, 0, 0});
    Mesh(game, rider, "LegRight", PrimitiveMesh::Box, {0.2f, -0.06f, 0.12f}, {0.12f, 0.12f, 0.5f}, c.rider,
         {25, 0, 0});
    // The throttle hand: its clip turns the grip.
    m.hand = Part(game, arm, "Hand", {0, 0, 0.5f})->AddComponent<ClipAnimation>([](ClipAnimation& a) {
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
    const Model model = BuildModel(game, body, bike, handlebar);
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
        w.direction = {0, -1, 0};  // about each axle, so the tops roll toward +z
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
