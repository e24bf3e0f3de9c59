#pragma once
// The five bikes of the garage and the ride, and the upgrades the garage sells for them, as
// the designer set them in assets/content/bikes.json.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/content_file.h"
#include "core/math.h"
#include "ride/bike_upgrades.h"

namespace ls {

struct BikeColors {
    Color body, trim, rider, helmet;
};

struct BikeDef {
    std::string name;
    int price = 0;         // coins
    int unlockVideos = 0;  // rewarded videos that unlock it
    float moveSpeed = 0;   // base forward force
    float mass = 1;        // kilograms
    float drag = 0;        // per second
    float sideGrip = 0;    // share of the sideways speed the tyres take away per second
    std::array<bool, 3> freezePosition{};  // x, y, z
    std::array<bool, 3> freezeRotation{};
    Vec3 centerOfMass{0, 0, 0};  // local position of the COM marker
    Vec3 colliderCenter{0, 0, 0}, colliderSize{1, 1, 1};
    // Local positions of the child objects, on the bike's root unless said otherwise.
    Vec3 leanBody{0, 0, 0};    // the body that leans (its origin on the road)
    Vec3 upright{0, 0, 0};     // the upright reference it returns to
    Vec3 handlebar{0, 0, 0};   // on the lean body
    Vec3 cameraRoll{0, 0, 0};  // the camera-roll target
    // Engine sound: pitch follows speed between these (metres per second).
    float engineMinSpeed = 0, engineMaxSpeed = 1, engineMinPitch = 1, engineMaxPitch = 1;
    BikeColors colors;
    std::string model = "bike_sport";  // its look: assets/models/NAME.glb
    // Wheelies, for the bikes whose data have them: the front's lift (degrees), how fast it
    // comes up and down (degrees a second), the least speed (m/s) and the coins a second.
    bool canWheelie = false;
    float wheelieLift = 0, wheelieLiftSpeed = 60, wheelieSpeed = 43;
    int wheelieBonusPerSecond = 0;
};

inline constexpr int kBikeCount = 5;  // the garage browses bikes 0 to 4

struct BikeCatalog {
    std::vector<BikeDef> bikes;
    UpgradeCatalog upgrades;  // the same for every bike
};

// bikes.json in the content folder.
std::filesystem::path DefaultBikeCatalogPath();
// Loads and checks the catalog; throws ContentError naming the file and the field, for the
// app to catch where it loads content.
BikeCatalog LoadBikeCatalog(const std::filesystem::path& path = DefaultBikeCatalogPath());
// The same for text already read; `fileName` is the name the messages use.
BikeCatalog ParseBikeCatalog(std::string_view text, std::string_view fileName = "bikes.json");

}  // namespace ls
