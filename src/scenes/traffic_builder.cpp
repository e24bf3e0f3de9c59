#include "scenes/traffic_builder.h"

#include "core/game.h"
#include "core/model_library.h"
#include "core/model_parts.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "scenes/build_util.h"
#include "world/destroy_by_distance.h"
#include "world/lane_changes.h"
#include "world/lane_drift.h"
#include "world/light_flasher.h"
#include "world/score_trigger.h"
#include "world/brake_lights.h"
#include "world/traffic_car.h"
#include "world/traffic_car_wheel.h"

namespace ls::scenes {

namespace {

const Color kHeadLight{1.0f, 0.96f, 0.85f, 1};
const Color kIndicator{1.0f, 0.55f, 0.05f, 1};
constexpr float kWheelRadius = 0.38f;
// Half a second's blink: on for one beat, off for the next, while the indicator shows.
constexpr float kBlinkBeat = 0.35f;
// Metres from a car's tail to where its pass strips begin: more than the bike travels in one
// physics step at top speed, so a bike that hits the tail is stopped before it reaches a strip.
constexpr float kClosePassTailGap = 2.5f;

const char* ModelName(CarShape shape) {
    switch (shape) {
        case CarShape::Sedan: return "car_sedan";
        case CarShape::Hatchback: return "car_hatchback";
        case CarShape::Taxi: return "car_taxi";
        case CarShape::Van: return "car_van";
        case CarShape::Truck: return "car_truck";
        case CarShape::Bus: return "car_bus";
    }
    return "car_sedan";
}

// The car's look from its model: the body in its paint with its lamps lit, the trim (a cab or a
// band) in its second colour, and the wheels.
void Body(Game& game, SceneObject* car, const Model& model, const CarTypeDef& type) {
    for (const ModelNode& n : model.nodes()) {
        if (!n.mesh || n.name.starts_with("Indicator") || n.name == "BrakeLights") continue;
        const bool trim = n.name == "Trim";
        AddModelNode(game, car, n, trim ? type.trim : type.body, n.name == "Wheel" ? Color{0, 0, 0, 1} : kModelLit);
    }
}

// The blinkers of one side, front and rear; hidden until a lane change.
SceneObject* Indicator(Game& game, SceneObject* car, const Model& model, const char* name, const char* node) {
    SceneObject* group = Node(game, car, name);
    AddModelNode(game, group, RequireNode(model, node), kIndicator, kModelLit, "Blinker");
    group->SetActive(false);
    return group;
}

Light* PointLight(Game& game, SceneObject* parent, const char* name, Vec3 at, Color color, float intensity, float range) {
    return Node(game, parent, name, at)->AddComponent<Light>([&](Light& l) {
        l.kind = LightKind::Point;
        l.color = color;
        l.intensity = intensity;
        l.range = range;
    });
}

// A light beside the blinkers that a flasher turns on and off while the indicator shows: its
// second light is left empty, so each turn is one beat lit and one dark.
void BlinkingLight(Game& game, SceneObject* indicator, float side, const Vec3& s) {
    Light* light = PointLight(game, indicator, "BlinkLight", {side * (s.x / 2 + 0.4f), 0.8f, 0}, kIndicator, 0,
                              s.z / 2 + 3);
    indicator->AddComponent<LightFlasher>([&](LightFlasher& f) {
        f.t1 = kBlinkBeat;
        f.t2 = kBlinkBeat;
        f.l1 = light;
    });
}

// Four wheel colliders under the front and rear axles, on unturned nodes so that each looks
// straight down, with travel enough to reach the road bed; and the pusher that drives them.
void WheelDrive(Game& game, SceneObject* car, const Vec3& s, const WheelDriveDef& drive) {
    SceneObject* com = Node(game, car, "COM", drive.centreOfMass);
    std::vector<Ref<WheelCollider>> wheels;
    const float x = s.x / 2 - 0.12f, z = s.z / 2 - 0.9f;
    for (const float axle : {z, -z})
        for (const float side : {-x, x})
            wheels.emplace_back(Node(game, car, "WheelCollider", {side, kWheelRadius, axle})
                                    ->AddComponent<WheelCollider>([](WheelCollider& w) {
                                        w.SetRadius(kWheelRadius);
                                        w.SetSuspensionDistance(kRoadBedDepth + 0.1f);
                                    }));
    car->AddComponent<TrafficCar_Wheel>([&](TrafficCar_Wheel& w) {
        w.moveSpeed = drive.push;
        w.COM = com;
        w.wheel_Colliders = std::move(wheels);
    });
}

SceneObject* TriggerBox(Game& game, SceneObject* car, const char* name, Vec3 centre, Vec3 size) {
    SceneObject* o = Node(game, car, name, centre);
    o->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetTrigger(true);
        c.SetSize(size);
    });
    return o;
}

}  // namespace

SceneObject* BuildCarTemplate(Game& game, const CarTypeDef& type, const TrafficDef& traffic, const RoadDef& road,
                             bool carLights) {
    const Vec3 s = type.size;
    SceneObject* car = game.CreateTemplate(type.name);
    car->SetTag("Traffic Car");
    const Model& model = ModelLibrary::Shared().Get(ModelName(type.shape));
    Body(game, car, model, type);

    SceneObject* left = Indicator(game, car, model, "IndicateLeft", "IndicatorLeft");
    SceneObject* right = Indicator(game, car, model, "IndicateRight", "IndicatorRight");
    SceneObject* spot = Node(game, car, "RaycastSpot", {0, s.y / 2, s.z / 2 + 0.3f});
    SceneObject* tail = AddModelNode(game, car, RequireNode(model, "BrakeLights"), {1, 1, 1, 1}, kModelLit);
    if (carLights) {
        PointLight(game, car, "HeadBeam", {0, 0.9f, s.z / 2 + 5}, kHeadLight, 1.4f, 14);
        BlinkingLight(game, left, -1, s);
        BlinkingLight(game, right, 1, s);
    }

    // The lane beside the car, from its flank out to a little past the next lane's centre.
    const Vec3 sensorSize{traffic.sensorReach, s.y, s.z + 2 * traffic.sensorExtraLength};
    const float sensorX = s.x / 2 + traffic.sensorReach / 2 + 0.05f;
    TriggerBox(game, car, "SensorLeft", {-sensorX, s.y / 2, 0}, sensorSize)->AddComponent<AIMoveTrigger>();
    TriggerBox(game, car, "SensorRight", {sensorX, s.y / 2, 0}, sensorSize)
        ->AddComponent<AIMoveTrigger>([](AIMoveTrigger& t) { t.isRight = true; });

    // Two strips along the flanks, out to the margin: riding through one is passing close beside
    // the car. They start a little forward of the tail, so a bike that runs into the back of the
    // car meets the car first, and one volume carries both so that a car pays once.
    SceneObject* pass = Node(game, car, "ClosePass", {0, s.y / 2, 0});
    const float stripX = s.x / 2 + traffic.closePassMargin / 2;
    const float stripFrom = -s.z / 2 + kClosePassTailGap, stripTo = s.z / 2 + 0.5f;
    for (const float side : {-1.0f, 1.0f})
        pass->AddComponent<BoxCollider>([&](BoxCollider& c) {
            c.SetTrigger(true);
            c.SetCenter({side * stripX, 0, (stripFrom + stripTo) / 2});
            c.SetSize({traffic.closePassMargin, s.y + 1, stripTo - stripFrom});
        });
    pass->AddComponent<ScoreTrigger>([&](ScoreTrigger& t) {
        t.awardedScore = traffic.awardedScore;
        t.scoreSpeed = traffic.scoreSpeed;
    });

    car->AddComponent<RigidBody>([&](RigidBody& b) {
        b.SetMass(type.mass);
        b.SetDrag(type.drag);
        // Held on the road without a ground to stand on; pushed along z, moved across by its lane change.
        b.SetUseGravity(false);
        b.SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    });
    car->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetCenter({0, s.y / 2, 0});
        c.SetSize(s);
    });
    car->AddComponent<TrafficCar>([&](TrafficCar& t) {
        t.isActive = true;
        t.minForce = type.minForce;
        t.maxForce = type.maxForce;
        t.raycastSpot = spot;
        t.raycastLength = traffic.raycastLength;
        t.raycastUpdate = traffic.raycastUpdate;
        t.sideMovingRandomize = traffic.sideMovingRandomize;
        t.sideMoveAmount = traffic.sideMoveAmount;
        t.IndicateLeft = left;
        t.IndicateRight = right;
    });
    // Dim on the move, full while the car eases off behind the vehicle ahead.
    tail->AddComponent<BrakeLights>([&](BrakeLights& b) {
        b.lamp = tail->GetComponent<MeshRenderer>();
        b.glow = kModelLit;
        b.car = car->GetComponent<TrafficCar>();
        b.dim = 0.35f;
        b.bright = 1;
    });
    if (type.wheelDrive) WheelDrive(game, car, s, *type.wheelDrive);
    // After the car's own step, so a signal shows over the indicators it hides.
    if (traffic.changeEvery)
        car->AddComponent<LaneChanges>([&](LaneChanges& c) {
            c.everyMin = (*traffic.changeEvery)[0];
            c.everyMax = (*traffic.changeEvery)[1];
            c.signal = traffic.changeSignal;
            c.laneLeft = road.laneLeft();
            c.laneWidth = road.laneWidth;
            c.lanes = road.lanes;
        });
    if (type.drift > 0 && traffic.driftSpeed > 0)
        car->AddComponent<LaneDrift>([&](LaneDrift& d) {
            d.reach = type.drift;
            d.speed = traffic.driftSpeed;
            d.holdMin = traffic.driftHold[0];
            d.holdMax = traffic.driftHold[1];
            d.laneLeft = road.laneLeft();
            d.laneWidth = road.laneWidth;
            d.lanes = road.lanes;
        });
    car->AddComponent<DestroyByDistance>([&](DestroyByDistance& d) { d.distanceToDestroy = traffic.destroyDistance; });
    return car;
}

}  // namespace ls::scenes
