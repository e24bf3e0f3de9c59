#include "scenes/ride_scene.h"

#include <algorithm>
#include <string>

#include "core/animation.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/physics/collider.h"
#include "ride/audio_manager.h"
#include "ride/bike_controller.h"
#include "ride/bike_factory.h"
#include "ride/camera_follow.h"
#include "ride/camera_lean.h"
#include "ride/camera_placement.h"
#include "ride/camera_shake.h"
#include "ride/first_person_view.h"
#include "ride/game_manager.h"
#include "ride/input_system.h"
#include "ride/wheelie.h"
#include "ride/sound_synth.h"
#include "ride/vehicle_audio.h"
#include "scenes/ads_builder.h"
#include "scenes/build_util.h"
#include "scenes/patch_builder.h"
#include "scenes/records_builder.h"
#include "scenes/ride_ui.h"
#include "scenes/road_builder.h"
#include "scenes/traffic_builder.h"
#include "scenes/two_way_builder.h"
#include "world/brake_lights.h"
#include "world/cleaning_volumes.h"
#include "world/collision_controller.h"
#include "world/early_traffic.h"
#include "world/enviroment_pooling.h"
#include "world/level_data.h"
#include "world/level_manager.h"
#include "world/loading_screen.h"
#include "world/finished_ride_pause.h"
#include "world/pause_menu.h"
#include "world/ride_effects.h"
#include "world/popup_follow.h"
#include "world/ride_summary.h"
#include "world/score_animation.h"
#include "world/pass_bonuses.h"
#include "world/spawn_point.h"
#include "world/stored_choices.h"
#include "world/stage_captions.h"
#include "world/timed_object_destroyer.h"
#include "world/traffic_density.h"
#include "world/vehicle_object_pooler.h"
#include "world/vehicle_spawner.h"

namespace ls::scenes {

namespace {

const Color kPopup{1.0f, 0.84f, 0.2f, 1};

// The career stages, hidden; the stage manager shows the chosen one. Made first, so that the
// manager has chosen the stage before anything else wakes and reads it.
void BuildStages(Game& game, const SceneContent& content, const RideUi& ui) {
    SceneObject* manager = game.CreateObject("StageManager");
    std::vector<Ref<SceneObject>> levels;
    for (size_t i = 0; i < content.stages.size(); ++i) {
        const StageDef& s = content.stages[i];
        SceneObject* stage = game.CreateObject("Stage" + std::to_string(i), manager);
        stage->AddComponent<LevelData>([&](LevelData& d) {
            d.Message = s.message;
            d.Distance = s.distance;
            d.Time = s.time;
            d.FastPasses = s.fastPasses;
            d.CheckPoints = s.checkPoints;
            d.SelectedType = s.type;
            d.isDistanceLimited = s.distanceLimited;
            d.isTimeLimited = s.timeLimited;
        });
        stage->SetActive(false);
        levels.emplace_back(stage);
    }
    manager->AddComponent<LevelManager>([&](LevelManager& m) {
        m.levels = std::move(levels);
        m.LevelMessage = ui.stageText;
        m.CounterText = ui.stageCounter;
        m.timerText = ui.stageTime;
    });
}

// What each stage's goal counter counts toward, as static captions beside the counter.
void BuildStageCaptions(Game& game, const SceneContent& content, const RideUi& ui) {
    std::vector<Ref<SceneObject>> captions;
    for (size_t i = 0; i < content.stages.size(); ++i) {
        const StageDef& s = content.stages[i];
        const bool passes = s.type == LevelType::PassINTime || s.type == LevelType::PassINDistance;
        if (!passes && s.type != LevelType::PointsINTime) {
            captions.emplace_back();
            continue;
        }
        // A checkpoint stage completes on one more than its number.
        const int goal = passes ? s.fastPasses : s.checkPoints + 1;
        SceneObject* caption = Node(game, ui.stageGoal, "Caption" + std::to_string(i));
        caption->AddComponent<UiRect>([](UiRect& r) { r.Fill(); });
        AddLabel(UiBox(game, caption, "Goal", {0, 0.5f}, {165, 9}, {100, 34}), "/ " + std::to_string(goal), 28,
                 {1, 1, 1, 1}, TextAlign::Left, true);
        AddLabel(UiBox(game, caption, "Unit", {0, 0.5f}, {165, -18}, {100, 20}), passes ? "PASSES" : "GATES", 16,
                 {1, 1, 1, 0.8f}, TextAlign::Left);
        caption->SetActive(false);
        captions.emplace_back(caption);
    }
    ui.stageMessage->AddComponent<StageCaptions>([&](StageCaptions& c) {
        c.goalBox = ui.stageGoal;
        c.captions = std::move(captions);
    });
}

void BuildLook(Game& game, const EnvironmentDef& env) {
    SceneObject* look = game.CreateObject("Environment");
    look->AddComponent<SceneLook>([&](SceneLook& l) {
        l.skyTop = env.look.skyTop;
        l.skyHorizon = env.look.skyHorizon;
        l.skyGround = env.look.skyGround;
        l.fogColor = env.look.fog;
        l.fogStart = env.look.fogStart;
        l.fogEnd = env.look.fogEnd;
        l.ambientSky = env.look.ambientSky;
        l.ambientGround = env.look.ambientGround;
        l.shadows = env.look.shadows;
        l.shadowDistance = env.look.shadowDistance;
        l.distant = env.look.distant;
        l.distantColor = env.look.distantColor;
        l.distantHeight = env.look.distantHeight;
        l.skyBody = env.look.skyBody;
    });
    Node(game, look, "Sun", {0, 0, 0}, env.sun.angles)->AddComponent<Light>([&](Light& l) {
        l.kind = LightKind::Directional;
        l.color = env.sun.color;
        l.intensity = env.sun.intensity;
    });
    // The colour grading the menu's settings switch, on for the ride too.
    Node(game, look, "ColourGrading")->AddComponent<ScreenEffect>([&](ScreenEffect& e) {
        e.enabled = keys::ReadFlag(game.store(), keys::kEffect);
    });
}


SceneObject* BuildScorePopup(Game& game, const RideDef& ride, const RoadDef& road) {
    SceneObject* popup = game.CreateTemplate("ScorePopup");
    popup->AddComponent<Text3D>([&](Text3D& t) {
        t.color = kPopup;
        t.characterSize = ride.popupSize;
    });
    popup->AddComponent<ScoreAnimation>([&](ScoreAnimation& a) { a.value = ride.popupRiseSpeed; });
    popup->AddComponent<PopupFollow>([&](PopupFollow& f) {
        f.minX = road.laneLeft() + 1.5f;
        f.maxX = road.laneRight() - 1.5f;
        // The pass reads at once: a white, larger flash that settles to gold.
        f.flashSeconds = ride.popupFlash;
        f.settled = kPopup;
        f.size = ride.popupSize;
    });
    // Popups take themselves away, so passes never pile up objects.
    popup->AddComponent<TimedObjectDestroyer>([&](TimedObjectDestroyer& d) { d.lifeTime = ride.popupLifeTime; });
    game.ReserveCopies(*popup, 12);  // a busy ride shows about five at once
    return popup;
}

// The pools of the ride's speed and crash effects, all hidden until used.
void BuildRideEffects(Game& game, const RideDef& ride, SceneObject* camera) {
    constexpr int kStreaks = 18;
    SceneObject* root = game.CreateObject("RideEffects");
    auto piece = [&](const char* name, PrimitiveMesh mesh, Vec3 size, Color color, Color glow) {
        SceneObject* o = game.CreateObject(name, root);
        o->transform().SetLocalScale(size);
        o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.mesh = mesh;
            r.color = color;
            r.emission = glow;
            r.enabled = false;
        });
        return Ref<SceneObject>(o);
    };
    std::vector<Ref<SceneObject>> streaks, marks, sparks;
    for (int i = 0; i < kStreaks; ++i)
        streaks.push_back(piece("Streak", PrimitiveMesh::Box, {0.035f, 0.035f, 4}, {1, 1, 1, 0}, {0.45f, 0.5f, 0.55f, 1}));
    for (int i = 0; i < ride.brakeMarks; ++i)
        marks.push_back(piece("TyreMark", PrimitiveMesh::Plane, {0.14f, 1, 1}, {0.03f, 0.03f, 0.03f, 0.6f}, {0, 0, 0, 1}));
    for (int i = 0; i < ride.sparks; ++i) {
        const bool debris = i % 4 == 0;  // as RideEffects deals them out
        sparks.push_back(debris ? piece("Debris", PrimitiveMesh::Box, {0.22f, 0.08f, 0.16f}, {0.12f, 0.12f, 0.13f, 1},
                                        {0, 0, 0, 1})
                                : piece("Spark", PrimitiveMesh::Box, {0.05f, 0.05f, 0.2f}, {1, 0.75f, 0.35f, 1},
                                        {1, 0.55f, 0.15f, 1}));
    }
    root->AddComponent<RideEffects>([&](RideEffects& fx) {
        fx.streaksFrom = ride.streaksFrom;
        fx.streaksFull = ride.streaksFull;
        fx.crashTime = ride.respawnTime;
        fx.camera = camera;
        fx.streaks = std::move(streaks);
        fx.marks = std::move(marks);
        fx.sparks = std::move(sparks);
    });
}

// The bike's own lamps: a tail light always, and at night a headlight that lights the road ahead.
void AddBikeLights(Game& game, SceneObject& bike, bool night) {
    SceneObject* body = bike.Find(kBikeBodyName);
    if (!body) return;
    const Color tail{0.9f, 0.05f, 0.04f, 1}, head{1, 0.95f, 0.82f, 1};
    auto lamp = [&](const char* name, Vec3 at, Vec3 size, Color color, float glow) {
        SceneObject* o = Node(game, body, name, at);
        o->transform().SetLocalScale(size);
        return o->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
            r.color = color;
            r.emission = {color.r * glow, color.g * glow, color.b * glow, 1};
        });
    };
    // Brighter while the brake is held.
    MeshRenderer* tailLight = lamp("TailLight", {0, 0.9f, -0.83f}, {0.16f, 0.07f, 0.03f}, tail, night ? 1.0f : 0.45f);
    tailLight->object().AddComponent<BrakeLights>([&](BrakeLights& b) {
        b.lamp = tailLight;
        b.glow = tailLight->emission;
        b.bike = bike.GetComponent<BikeController>();
        b.bright = night ? 2.5f : 2.2f;
    });
    lamp("HeadLamp", {0, 0.98f, 0.69f}, {0.16f, 0.1f, 0.03f}, head, night ? 1.0f : 0.3f);
    if (night)
        Node(game, &bike, "Headlight", {0, 1.6f, 7})->AddComponent<Light>([](Light& l) {
            l.kind = LightKind::Point;
            l.color = {1, 0.94f, 0.8f, 1};
            l.intensity = 1.5f;
            l.range = 14;
        });
}

// The bike the garage chose, with the ride's own parts: the crash and pass rules, the popup spot
// and the camera roll turned onto the scene's camera. It stands at its number in the list; the
// other bikes are not built (nor their models read), as the ride never shows them.
std::vector<Ref<SceneObject>> BuildBikes(Game& game, const SceneContent& content, const RoadDef& road,
                                         SceneObject* camera, bool night, const RideUi& ui) {
    const RideDef& ride = content.ride;
    SceneObject* popup = BuildScorePopup(game, ride, road);
    const std::vector<BikeDef>& defs = content.bikes.bikes;
    std::vector<Ref<SceneObject>> bikes(defs.size());
    const auto chosen = static_cast<size_t>(StoredBike(game.store(), static_cast<int>(defs.size())));
    if (chosen < defs.size()) {
        const BikeDef& def = defs[chosen];
        SceneObject* bike = BuildBikeTemplate(game, def);
        AddBikeLights(game, *bike, night);
        SceneObject* spot = Node(game, bike, "ScorePosition", {0, ride.popupHeight, ride.popupAhead});
        Animator* rider = bike->AddComponent<Animator>();
        bike->AddComponent<CollisionController>([&](CollisionController& c) {
            c.deadVelocity = ride.deadVelocity;
            c.respawnTime = ride.respawnTime;
            c.scorePopup = popup;
            c.scorePosition = spot;
            c.deadAnimation = rider;
        });
        if (auto* lean = bike->GetComponentInChildren<CameraLean>(true)) lean->target = camera;
        if (auto* wheelie = bike->GetComponent<Wheelie>()) {
            wheelie->button = ui.wheelieButton;
            wheelie->display = ui.wheelieBox;
            wheelie->amount = ui.wheelieAmount;
        }
        if (auto* engine = bike->GetComponent<VehicleAudio>()) engine->tuning = ride.engine;
        // The arrow buttons' feel: a lane in about half a second.
        if (auto* controller = bike->GetComponent<BikeController>()) controller->steerSpeed = ride.steerSpeed;
        bikes[chosen] = bike;
    }
    return bikes;
}

}  // namespace

void BuildRideScene(Game& game, const SceneContent& content, int envIndex, int sceneIndex) {
    RegisterGameSounds(game.audio());
    ReadRideSounds(game.audio());
    const EnvironmentDef& env = content.environments.at(static_cast<size_t>(envIndex));
    const RideDef& ride = content.ride;
    const RoadDef& road = env.road;
    const float startZ = SegmentStart(env) + ride.bikeStartOffset;
    // First, so the race manager finds it when it wakes and asks for an interstitial.
    BuildBannerAdManager(game, content.ads);

    // The pause menu and the input system share an object; the screens bind to both.
    SceneObject* control = game.CreateObject("RideControl");
    PauseMenu* pause = control->AddComponent<PauseMenu>();
    control->AddComponent<FinishedRidePause>([&](FinishedRidePause& f) { f.pauseMenu = pause; });
    InputSystem* input = control->AddComponent<InputSystem>();
    AudioManager* audio = BuildAudioManager(game);
    const RideUi ui = BuildRideUi(game, *pause, *input, *audio);
    BuildStages(game, content, ui);
    BuildStageCaptions(game, content, ui);
    audio->musicVolume = ui.music;
    audio->sfxVolume = ui.sfx;

    pause->pauseMenu = ui.pause;
    pause->ArrowBtn = ui.arrowBtn;
    pause->TiltBtn = ui.tiltBtn;
    pause->LoadingScene = ui.loading;
    ui.loading->AddComponent<LoadingScreen>([&](LoadingScreen& l) {
        l.fillImg = ui.loadingFill;
        l.sceneNum = sceneIndex;  // retry and next reload this ride
    });
    input->throttleRight = ui.throttleRight;
    input->throttleSide = ui.throttleSide;
    input->steerButtons = ui.steerButtons;
    input->steeringWheel = ui.steeringWheel;
    input->controlsParent = ui.controls;

    GameManager* manager = game.CreateObject("GameManager")->AddComponent<GameManager>([&](GameManager& g) {
        g.LevelFailedPNL = ui.failed;
        g.LevelCompletePNL = ui.complete;
        g.healthImage = ui.health;
        g.Canvas = ui.hud;
        g.Display = ui.display;
        g.Controlls = ui.controls;
        g.Reason.assign(ui.reasons.begin(), ui.reasons.end());
        g.timeTrialMenu = ui.timeTrial;
        g.NewTimerMenu = ui.stageTimer;
        g.MessageMenu = ui.stageMessage;
        g.totalScoreText = ui.coins;
        // The display's speed figure is its speedometer's own, in km/h (see speed_dial.h).
        g.distanceText = ui.distance;
        g.FailedMenuScore = ui.failedScore;
        g.CompleteMenuScore = ui.completeScore;
        g.timeCountText = ui.timeCount;
        g.checkpointTime = ride.checkpointTime;
    });
    manager->object().AddComponent<PassBonuses>([&](PassBonuses& b) {
        b.comboWindow = content.traffic.comboWindow;
        b.comboLinkBonus = content.traffic.comboLinkBonus;
        b.highSpeed = content.traffic.highSpeed;
        b.highSpeedBonus = content.traffic.highSpeedBonus;
        b.comboBox = ui.comboBox;
        b.comboText = ui.comboText;
        b.comboValue = ui.comboValue;
        b.comboTimer = ui.comboTimer;
    });

    BuildLook(game, env);

    // Camera: the rig follows the bike along the road, the shake sits below it and the camera
    // below that, so the bike's camera roll settles back to the shake's (pitched) rotation.
    SceneObject* rig = Node(game, nullptr, kCameraRigName, {road.centre(), ride.cameraHeight, startZ - ride.cameraBehind});
    rig->AddComponent<CameraFollow>([&](CameraFollow& f) { f.zOffset = -ride.cameraBehind; });
    SceneObject* shake = Node(game, rig, "Shake", {0, 0, 0}, {ride.cameraPitch, 0, 0});
    shake->AddComponent<CameraShake>([&](CameraShake& s) { s.speedMultiplier = ride.shakeDivider; });
    // The view's own placement below the shake: the screen's shape, the rise over tall traffic
    // and the field of view at speed move the camera, never the rig and its volumes.
    SceneObject* placement = Node(game, shake, "Placement");
    SceneObject* camera = Node(game, placement, "Camera");
    Camera* view = camera->AddComponent<Camera>([&](Camera& c) {
        c.fieldOfView = ride.fieldOfView;
        c.holdAspect = ride.holdAspect;
        c.farClip = ride.farClip;
        c.background = env.look.fog;
    });
    placement->AddComponent<CameraPlacement>([&](CameraPlacement& p) {
        p.rig = {ride.cameraHeight, ride.cameraBehind, ride.cameraPitch, ride.fieldOfView, ride.holdAspect};
        p.landscape = p.rig;
        p.portrait = {ride.portrait.height, ride.portrait.behind, ride.portrait.pitch, ride.portrait.fieldOfView,
                      ride.portrait.holdAspect};
        p.fovWiden = ride.fovWiden;
        p.fovFromSpeed = ride.fovFromSpeed;
        p.fovFullSpeed = ride.fovFullSpeed;
        p.fovEase = ride.fovEase;
        p.riseMax = ride.riseMax;
        p.riseEase = ride.riseEase;
        p.riseClearance = ride.riseClearance;
        p.camera = view;
    });
    // After the placement, so that the helmet view has the last word on the camera.
    camera->AddComponent<FirstPersonView>([&](FirstPersonView& v) {
        v.firstPerson = StoredFirstPerson(game.store());
        v.choiceLabel = ui.cameraChoice;
    });
    // Passed cars return to the pool once they fall this far behind the bike.
    SceneObject* recycler =
        Node(game, rig, kRecyclerName, {0, 2 - ride.cameraHeight, ride.cameraBehind - ride.recyclerBehind});
    recycler->AddComponent<BoxCollider>([&](BoxCollider& c) {
        c.SetTrigger(true);
        c.SetSize({road.right() - road.left() + 12, 8, ride.recyclerDepth});
    });
    recycler->AddComponent<OPTScript>();
    // Patches on the road, cleared just behind the camera, out of the rider's sight.
    BuildPatches(game, env, road, rig, ride.cameraHeight, -2);
    // The solid road-side bodies: one long wall on each edge, from behind the recycler to past
    // the traffic spawner, travelling with the bike. A car's right-hand sensor stays inside it
    // all the way, where the ends of per-segment walls would read as a free lane.
    const float wallFrom = ride.cameraBehind - ride.recyclerBehind - 20;
    const float wallTo = ride.cameraBehind + content.traffic.distanceFromPlayer + 200;
    for (const float x : {road.left() - road.barrierThickness / 2, road.right() + road.barrierThickness / 2}) {
        SceneObject* wall = Node(game, rig, x < 0 ? "RoadEdgeLeft" : "RoadEdgeRight",
                                 {x - road.centre(), road.barrierHeight / 2 - ride.cameraHeight, (wallFrom + wallTo) / 2});
        wall->SetTag("Road");
        wall->AddComponent<BoxCollider>([&](BoxCollider& c) {
            c.SetSize({road.barrierThickness, road.barrierHeight, wallTo - wallFrom});
        });
    }
    if (StoredTwoWay(game.store())) BuildCentreLine(game, env, road, rig, ride.cameraHeight, wallFrom, wallTo);
    // The road bed under the asphalt, barrier to barrier, for wheel colliders to roll on.
    constexpr float kRoadBedThickness = 1;
    Node(game, rig, "RoadBed",
         {0, -kRoadBedDepth - kRoadBedThickness / 2 - ride.cameraHeight, (wallFrom + wallTo) / 2})
        ->AddComponent<BoxCollider>([&](BoxCollider& c) {
            c.SetSize({road.right() - road.left(), kRoadBedThickness, wallTo - wallFrom});
        });
    // Beyond each barrier, a metre clear of it: a car knocked off the road is gone for good,
    // and the pool makes a fresh copy in its place the next time it hands that type out.
    constexpr float kOffRoadGap = 1, kOffRoadWidth = 30;
    for (const float side : {-1.0f, 1.0f}) {
        const float face = side < 0 ? road.left() - road.barrierThickness : road.right() + road.barrierThickness;
        const float x = face + side * (kOffRoadGap + kOffRoadWidth / 2);
        SceneObject* offRoad = Node(game, rig, side < 0 ? "OffRoadLeft" : "OffRoadRight",
                                    {x - road.centre(), 2 - ride.cameraHeight, (wallFrom + wallTo) / 2});
        offRoad->AddComponent<BoxCollider>([&](BoxCollider& c) {
            c.SetTrigger(true);
            c.SetSize({kOffRoadWidth, 10, wallTo - wallFrom});
        });
        offRoad->AddComponent<DeadTrigger>();
    }

    // Road.
    const std::vector<SceneObject*> segments = BuildSegmentTemplates(game, env, road, envIndex);
    game.CreateObject("Road")->AddComponent<EnviromentPooling>([&](EnviromentPooling& p) {
        p.road_.assign(segments.begin(), segments.end());
    });
    BuildLeadIn(game, env, road);

    // Traffic: the pool sits on the spawner, and the lane markers travel with it, one in the
    // middle of each lane and one more a lane beyond the last, which the spawner never uses.
    SceneObject* spawner = Node(game, nullptr, kTrafficSpawnerName, {0, 0, startZ + content.traffic.distanceFromPlayer});
    std::vector<Ref<SceneObject>> lanes;
    for (int i = 0; i <= road.lanes; ++i)
        lanes.emplace_back(Node(game, spawner, "Lane" + std::to_string(i), {road.laneCentre(i), 0, 0}));
    std::vector<Ref<SceneObject>> cars;
    // Each entry of the environment's mix is a template of its own, so a type listed twice
    // keeps two sets of copies and comes round twice as often.
    const bool twoWay = StoredTwoWay(game.store());
    for (const size_t type : env.traffic.mix) {
        cars.emplace_back(BuildCarTemplate(game, content.traffic.types.at(type), content.traffic, road, env.carLights));
        if (twoWay) AddOncomingDriving(game, cars.back().get(), road);
    }
    if (twoWay) BuildOppositeLaneBonus(game, content.traffic, road, ui.display);
    spawner->AddComponent<VehicleObjectPooler>([&](VehicleObjectPooler& p) {
        p.templates = std::move(cars);
        p.poolSizePerTemplate = env.traffic.poolSizePerTemplate;
    });
    spawner->AddComponent<VehicleSpawner>([&](VehicleSpawner& s) {
        s.Lines = std::move(lanes);
        s.minSpwanTime = env.traffic.minSpawnTime;
        s.maxSpawnTime = env.traffic.maxSpawnTime;
        s.DistanceFromPlayer = content.traffic.distanceFromPlayer;
        s.isActive = true;
    });
    spawner->AddComponent<TrafficDensity>([&](TrafficDensity& d) {
        d.halfAfter = content.traffic.densityDistance;
        d.floor = content.traffic.densityFloor;
    });
    spawner->AddComponent<EarlyTraffic>([&](EarlyTraffic& e) {
        e.from = content.traffic.earlyFrom;
        e.closingSpeed = content.traffic.earlyClosingSpeed;
    });

    // The bike, created by the spawn point when the scene wakes.
    std::vector<Ref<SceneObject>> bikes = BuildBikes(game, content, road, camera, env.carLights, ui);
    BuildRideEffects(game, ride, camera);
    // At the height the controller holds the bike, so the ride begins without a jump.
    const auto chosen = std::find_if(bikes.begin(), bikes.end(), [](const Ref<SceneObject>& b) { return bool(b); });
    const float height = chosen == bikes.end() ? 0 : (*chosen)->GetComponent<BikeController>()->distanceFromRoad;
    Node(game, nullptr, "SpawnPoint", {road.startLine() + ride.bikeX, height, startZ})
        ->AddComponent<SpawnPoint>([&](SpawnPoint& p) {
            p.cars = std::move(bikes);
            p.upgrades = content.bikes.upgrades;
        });

    BuildRecordsAndGhost(game, content, envIndex, *manager, ui.failed->parent()->GetComponent<RideSummary>());
}

}  // namespace ls::scenes
