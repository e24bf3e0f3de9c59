#pragma once
// The designer data of the game's scenes, read from assets/content: environments.json,
// traffic.json, stages.json, ride.json, menus.json and the ride engineer's bikes.json.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ads/test_ad_settings.h"
#include "core/content_file.h"
#include "core/math.h"
#include "core/render_components.h"
#include "ride/bike_catalog.h"
#include "ride/engine_mix.h"
#include "world/level_data.h"

namespace ls::scenes {

enum class PropKind { Building, Tree, Pine, Bush, Fence, Lamp, Pole, Crane, Rock, Cactus, Hill };
enum class PropSide { Left, Right, Both };

// A row of road-side scenery repeated along a segment.
struct PropRow {
    PropKind kind = PropKind::Building;
    PropSide side = PropSide::Both;
    float every = 10;     // metres between two props of the row
    float distance = 0;   // metres from the barrier's outer face to the prop's near side
    Vec3 size{1, 1, 1};   // width (across the road), height, depth (along it), metres
    Vec3 jitter{0, 0, 0};  // up to this much is added to each size axis
    std::vector<Color> colors;
};

struct SegmentDef {
    std::string name;
    std::optional<float> gate;    // checkpoint gate, metres from the segment's start
    std::optional<Color> ground;  // the environment's ground colour unless set
    std::optional<SurfaceTexture> groundTexture;  // the environment's ground pattern unless set
    std::vector<PropRow> props;
};

struct LookDef {
    Color skyTop, skyHorizon, skyGround, fog, ambientSky, ambientGround;
    float fogStart = 80, fogEnd = 600;
    bool shadows = true;
    float shadowDistance = 70;
    DistantKind distant = DistantKind::None;  // the far layer above the horizon
    Color distantColor{0.4f, 0.45f, 0.5f, 1};
    float distantHeight = 4;  // degrees above the horizon of its tallest parts
    SkyBody skyBody = SkyBody::Sun;
};

struct SunDef {
    Color color;
    float intensity = 1;
    Vec3 angles{45, 0, 0};  // Euler degrees of the light's direction
};

struct Palette {
    Color asphalt, shoulder, laneMark, edgeLine, barrier, barrierTop, ground, gate;
};

// The road of an environment, across it in metres: the lanes are centred on x = 0.
struct RoadDef {
    float laneWidth = 4;
    int lanes = 4;
    float leftShoulder = 4, rightShoulder = 0.6f;
    float barrierThickness = 0.6f, barrierHeight = 1.1f;
    float dashLength = 4, dashGap = 8;
    float triggerOffset = 30;
    float laneLeft() const { return -laneWidth * static_cast<float>(lanes) / 2; }
    float laneRight() const { return laneWidth * static_cast<float>(lanes) / 2; }
    float left() const { return laneLeft() - leftShoulder; }    // inner face of the left barrier
    float right() const { return laneRight() + rightShoulder; }  // inner face of the right barrier
    float centre() const { return (left() + right()) / 2; }
    float laneCentre(int lane) const { return laneLeft() + laneWidth * (static_cast<float>(lane) + 0.5f); }
    // Where a ride starts: on the lane line nearest the middle of the road, between two lanes of
    // traffic (the middle of the lane on a one-lane road).
    float startLine() const {
        return lanes == 1 ? 0 : laneLeft() + laneWidth * static_cast<float>(lanes / 2);
    }
};

// The traffic of one environment: which car types its pool holds and how often cars come.
struct EnvironmentTrafficDef {
    // Indices into TrafficDef::types, in the order the spawner hands them out; a type listed
    // twice gets two templates, so it comes twice as often and has twice the copies.
    std::vector<size_t> mix;
    int poolSizePerTemplate = 6;
    float minSpawnTime = 1, maxSpawnTime = 3;  // seconds between two cars
};

enum class PatchShape { Patch, Disc };

// One kind of patch on the road surface: a rectangle (repairs, sand) or a disc (manhole
// covers, puddles, oil stains), flat on the asphalt.
struct PatchKindDef {
    PatchShape shape = PatchShape::Patch;
    float width = 2, length = 1.5f;  // metres across and along the road (a disc: its diameters)
    Color color;
};

// The patches of an environment: roughly one every `every` metres, in a random lane.
struct PatchesDef {
    float every = 0;  // metres; 0: no patches
    std::vector<PatchKindDef> kinds;
};

// Light baked into light-maps when the scene is built: pools under the lamp heads and the glow
// of lit windows on the ground, on the road surface and everything low beside it.
struct BakedLightDef {
    float texelsPerMetre = 1;
    Color lampColor{1, 0.86f, 0.62f, 1};
    float lampIntensity = 1.5f;  // linear light straight under a lamp head
    Color windowColor{0.95f, 0.78f, 0.45f, 1};
    float windowGlow = 0.4f;  // linear light at the foot of a lit window
};

struct EnvironmentDef {
    std::string name;
    float segmentLength = 500;  // every segment of an environment has the same length
    LookDef look;
    SunDef sun;
    bool lampLights = false;  // lamp heads carry point lights (dusk and night)
    bool carLights = false;   // traffic lights the road ahead and its indicators blink (night)
    Palette palette;
    SurfaceTexture groundTexture = SurfaceTexture::Paving;
    RoadDef road;  // ride.json's road with this environment's own lane count
    std::vector<SegmentDef> segments;
    EnvironmentTrafficDef traffic;
    PatchesDef patches;
    std::optional<BakedLightDef> bakedLight;  // none: lit live only
};

enum class CarShape { Sedan, Hatchback, Taxi, Van, Truck, Bus };

// A vehicle that also rolls on four wheel colliders, driven by a wheel pusher.
struct WheelDriveDef {
    float push = 0;               // the pusher's force each frame, and its largest wheel torque
    Vec3 centreOfMass{0, 0.5f, 0};  // metres from the car's origin, at road level
};

struct CarTypeDef {
    std::string name;
    CarShape shape = CarShape::Sedan;
    Vec3 size{1.9f, 1.45f, 4.4f};  // metres
    float mass = 1500, drag = 1;
    float minForce = 0, maxForce = 0;  // cruising push factor range
    Color body, trim;
    std::optional<WheelDriveDef> wheelDrive;
    float drift = 0;  // metres the car wanders either side of its lane's middle
};

struct TrafficDef {
    int poolSizePerTemplate = 6;
    float distanceFromPlayer = 1000, minSpawnTime = 1, maxSpawnTime = 3;
    // Traffic placed at scene start: the nearest car this far ahead, gaps from the spawn waits.
    float earlyFrom = 80, earlyClosingSpeed = 40;
    float raycastLength = 30, raycastUpdate = 0.2f;
    float sideMovingRandomize = 7, sideMoveAmount = 4;
    // Lane changes after the first: one every `changeEvery` seconds (a range), each signalled
    // `changeSignal` seconds before the car moves. No interval: the first change only.
    std::optional<std::array<float, 2>> changeEvery;
    float changeSignal = 0;
    // Wandering within the lane: sideways speed (m/s), and how long a car keeps to one place.
    float driftSpeed = 0;
    std::array<float, 2> driftHold{2, 4};
    // Endless rides: the spawn waits shrink with the distance ridden, to half over
    // `densityDistance` metres (0: never), and never below `densityFloor` of their own.
    float densityDistance = 0, densityFloor = 1;
    float sensorReach = 3.6f, sensorExtraLength = 3;
    float closePassMargin = 1.2f;
    int awardedScore = 105;
    float scoreSpeed = 43;
    // Bonuses on top of the pass's own coins: a chain of passes, a pass at high speed.
    float comboWindow = 3;   // seconds from one pass to the next
    int comboLinkBonus = 50;  // coins per link, times the link's place in the chain
    float highSpeed = 100;   // read-out speed above which a pass pays highSpeedBonus
    int highSpeedBonus = 50;
    float destroyDistance = 1400;
    // Two-way rides: riding an oncoming lane at `bonusSpeed` (m/s) or more pays
    // `bonusPerSecond` coins a second.
    float twoWayBonusSpeed = 43;
    int twoWayBonusPerSecond = 25;
    std::vector<CarTypeDef> types;
};

struct StageDef {
    LevelType type = LevelType::DistanceINTime;
    std::string message;
    int distance = 0;
    float time = 0;
    int fastPasses = 0;
    int checkPoints = 0;
    bool distanceLimited = false, timeLimited = false;
};


struct RideDef {
    float bikeX = 0;  // metres right of the road's start line (RoadDef::startLine)
    float bikeStartOffset = 10;
    float steerSpeed = 2;  // how fast the arrow buttons move the bike's steering input
    float cameraHeight = 3.4f, cameraBehind = 14, cameraPitch = 9, fieldOfView = 62, farClip = 900;
    float holdAspect = 16.0f / 9;  // narrower screens keep this shape's horizontal view
    float shakeDivider = 14000;
    float recyclerBehind = 34, recyclerDepth = 8;
    float deadVelocity = 15, respawnTime = 3;
    float popupLifeTime = 1.6f, popupRiseSpeed = 2.5f, popupHeight = 2.4f, popupAhead = 4;
    float popupSize = 0.7f;   // metres a line of the popup's text stands
    float popupFlash = 0;     // seconds the popup flashes white and large as it appears
    // The camera on a tall screen, and what it does at speed and behind tall traffic.
    struct CameraSpotDef {
        float height = 4.6f, behind = 13, pitch = 13, fieldOfView = 62, holdAspect = 16.0f / 9;
    } portrait;
    float fovWiden = 0, fovFromSpeed = 25, fovFullSpeed = 80, fovEase = 1.5f;
    float riseMax = 0, riseEase = 3, riseClearance = 0.4f;
    // Speed streaks (metres per second where they start and are full), tyre marks and sparks kept.
    float streaksFrom = 45, streaksFull = 80;
    int brakeMarks = 0, sparks = 0;
    int checkpointTime = 30;
    EngineMixTuning engine;  // how every bike's engine is mixed (its load, level and gears)
};

// One day of the daily reward chest (menus.json "dailyRewards").
struct DailyRewardDef {
    std::string title;    // on the day's card
    int amount = 100;     // coins
    std::string picture;  // built-in picture on the card
    std::string sound;    // claim chime
};

struct MenuDef {
    int startingScore = 0;  // coins granted on the first start
    // Store link prefixes: the store app's scheme on Android, its web pages elsewhere.
    std::string androidAppLink, androidDeveloperLink, webAppLink, webDeveloperLink;
    std::string appId, developerId;  // what the store links open
    std::vector<int> environmentPrices;  // one per environment, shown on the environment list
    std::string privacyText;             // the start screen's consent panel
    std::vector<DailyRewardDef> dailyRewards;  // day 1 first
    std::optional<float> chestWaitMs;          // milliseconds between claims; none: the chest's default
};

// ads.json: the ad units of the banner network and of the rewarded-video service.
struct AdsDef {
    std::string bannerID, interstitialID, requestKeyword;
    // After a failed banner load: seconds before the next, the factor each failure multiplies
    // them by, and the most seconds.
    double bannerRetrySeconds = 5, bannerRetryFactor = 2, bannerRetryMaxSeconds = 120;
    // The test ad network's frequency cap of interstitials (desktop and headless).
    InterstitialCap testNetworkCap{90, true};
    std::string androidGameId, iOSGameId, androidAdUnitId, iOSAdUnitId;
    bool testMode = true;
};

// promo.json: the cross-promotion's settings.
struct PromoDef {
    std::string feedUrl;   // the promotion server's feed, path "/ad/1.json"
    std::string bundleId;  // this app's package: its own entries are no main banner
    std::array<std::string, 2> packagePrefixes;  // the publisher's package names, each ending in "."
    std::vector<int32_t> includedScreenIDs;      // main banners whose pictures load; empty: all
    std::array<bool, 5> isAd{};                  // screens 1 to 5 rotate their pick across runs
    int pictureMaxWidth = 512, pictureMaxHeight = 512;  // the largest a banner is drawn at, pixels
    int memoryCacheMiB = 16;                             // decoded pictures kept in memory
    int diskCacheMiB = 32, diskCacheFiles = 64;          // picture files kept in the data folder
    int diskFreeMarginMiB = 64;                          // left free on the disk for the save
};

struct SceneContent {
    BikeCatalog bikes;
    std::vector<EnvironmentDef> environments;
    TrafficDef traffic;
    std::vector<StageDef> stages;
    RideDef ride;
    MenuDef menu;
    AdsDef ads;
    PromoDef promo;
};

inline constexpr int kStageCount = 10;

// Reads every content file of the folder; throws ContentError naming the file and the field.
SceneContent LoadSceneContent(const std::filesystem::path& dir = ContentDir());

}  // namespace ls::scenes
