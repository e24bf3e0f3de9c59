#pragma once
// Upgrades of an owned bike: engine (top speed and pull), brakes, and handling (steering and
// grip), each bought in three levels. Level 0 is the bike as bikes.json sets it; each level
// multiplies or adds to the numbers the bike rides with.
#include <array>
#include <string_view>

namespace ls {

class SceneObject;
class Store;
struct BikeDef;

enum class UpgradeKind { Engine, Brakes, Handling };
inline constexpr int kUpgradeKinds = 3;
inline constexpr int kUpgradeMaxLevel = 3;
inline constexpr std::array<UpgradeKind, kUpgradeKinds> kUpgradeKindsInOrder{UpgradeKind::Engine, UpgradeKind::Brakes,
                                                                              UpgradeKind::Handling};

// "Engine", "Brakes", "Handling": the stored keys' suffix and the garage's captions.
std::string_view UpgradeName(UpgradeKind kind);

// A bike's level of each upgrade, 0 to 3, by UpgradeKind.
struct UpgradeLevels {
    std::array<int, kUpgradeKinds> level{};
    int& operator[](UpgradeKind k) { return level[static_cast<size_t>(k)]; }
    int operator[](UpgradeKind k) const { return level[static_cast<size_t>(k)]; }
    bool operator==(const UpgradeLevels&) const = default;
};

// What the upgrades do to the bike's numbers; the defaults change nothing.
struct BikeTuning {
    float push = 1;       // times moveSpeed: the whole forward force, so top speed and pull
    float pull = 1;       // times the throttle's ramp up to full force
    float brakeGrip = 0;  // share of the forward speed held brakes take away per second
    float steer = 1;      // times the sideways push while steering
    float grip = 1;       // times the tyres' sideways grip
};

// bikes.json "upgrades": per kind the price of levels 1 to 3 (rising) and what each level sets.
struct UpgradeCatalog {
    std::array<std::array<int, kUpgradeMaxLevel>, kUpgradeKinds> prices{};
    std::array<float, kUpgradeMaxLevel> enginePush{1, 1, 1}, enginePull{1, 1, 1};
    std::array<float, kUpgradeMaxLevel> brakeGrip{0, 0, 0};
    std::array<float, kUpgradeMaxLevel> handlingSteer{1, 1, 1}, handlingGrip{1, 1, 1};

    // Coins for the level after `level` (0 to 2); none past the last level.
    int PriceOfNext(UpgradeKind kind, int level) const;
    BikeTuning TuningAt(const UpgradeLevels& levels) const;
};

// The stored levels of bike `bike` ("Bike<N>Engine" and so on), each read within 0 to 3 and
// never written back.
UpgradeLevels StoredUpgrades(const Store& store, int bike);
int StoredUpgradeLevel(const Store& store, int bike, UpgradeKind kind);

// Sets the tuning on a bike copy made from its template (its controller and tyres).
void ApplyTuning(SceneObject& bike, const BikeTuning& tuning);

// The garage's stat bars, in 0..1 of the best the catalog offers: top speed and pull from the
// forward force against mass and drag, handling from steering against grip.
struct BikeStats {
    float topSpeed = 0;  // metres per second the full force holds against drag
    float pull = 0;      // metres per second squared at full force, times the ramp's pull
    float handling = 0;  // the sideways push per unit of mass, times grip
};
BikeStats StatsOf(const BikeDef& bike, const BikeTuning& tuning);

}  // namespace ls
