#pragma once
// The saved-game keys, spelled once. Every reader and writer of the store uses these.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/store.h"

namespace ls::keys {

inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kCurrentMode = "CurrentMode";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kCurrentBike = "CurrentBike";
inline constexpr std::string_view kSelectedStage = "SelectedStage";
inline constexpr std::string_view kUnlockedStage = "UnlockedStage";
inline constexpr std::string_view kUnlockedLevel = "UnlockedLevel";
inline constexpr std::string_view kSteerMode = "SteerMode";
inline constexpr std::string_view kThrottleMode = "ThrottleMode";
inline constexpr std::string_view kVibrate = "Vibrate";
inline constexpr std::string_view kMusicVolume = "MusicVolume";
inline constexpr std::string_view kSfxVolume = "SFXVolume";
inline constexpr std::string_view kSteerSpeed = "SteerSpeed";
inline constexpr std::string_view kAspect = "Aspect";
inline constexpr std::string_view kDriveType0 = "DriveType0";
inline constexpr std::string_view kSelectedDriveType = "SelectedDriveType";
inline constexpr std::string_view kEffect = "Effect";
inline constexpr std::string_view kNativeWidth = "NativeWidth";
inline constexpr std::string_view kNativeHeight = "NativeHeight";
inline constexpr std::string_view kFirstRun = "FirstRun";
inline constexpr std::string_view kFirstHelp = "FirstHelp";
inline constexpr std::string_view kGdrp = "GDRP";  // sic: the key has always been spelled so
inline constexpr std::string_view kRemoveAds = "RemoveAds";
inline constexpr std::string_view kLastChestOpen = "LastChestOpen";
inline constexpr std::string_view kChestsOpened = "ChestsOpened";
// 3 or never written: the record ride's ghost rides along; any other value: no ghosts.
inline constexpr std::string_view kGhosts = "Ghosts";
inline constexpr std::string_view kTrafficMode = "TrafficMode";  // 0 one-way, 1 two-way
inline constexpr std::string_view kCameraMode = "CameraMode";    // 0 chase, 1 first person

// Numbered keys: the prefix and the decimal number, no separator, no leading zeros.
inline constexpr std::string_view kBikePrefix = "Bike";
inline constexpr std::string_view kLevelPrefix = "Level";
inline constexpr std::string_view kBikeUnlockVideosPrefix = "BikeUnlockVideos";
inline constexpr std::string_view kAdSlotPrefix = "VUM_ADSlot_";
// Records, numbered by road (endless and time trial) or by career stage; 0 or never written: none.
inline constexpr std::string_view kBestDistancePrefix = "BestDistance";        // float, metres
inline constexpr std::string_view kBestPassesPrefix = "BestPasses";            // int
inline constexpr std::string_view kBestTrialDistancePrefix = "BestTrialDistance";  // float, metres
inline constexpr std::string_view kBestStageTimePrefix = "BestStageTime";      // float, seconds
inline constexpr std::string_view kBestStageCoinsPrefix = "BestStageCoins";    // int

std::string BikeKey(int n);              // 3 = bike n owned
std::string LevelKey(int n);             // 3 = environment n unlocked
std::string BikeUnlockVideosKey(int n);  // rewarded videos watched towards bike n
std::string AdSlotKey(int k);            // rotation position of house-ad screen k + 1
std::string BestDistanceKey(int road);       // the longest endless ride on the road
std::string BestPassesKey(int road);         // the most close passes in one endless ride on it
std::string BestTrialDistanceKey(int road);  // the longest time trial on the road
std::string BestStageTimeKey(int stage);     // the fastest completion of the stage
std::string BestStageCoinsKey(int stage);    // the most coins one completion of the stage earned
// "Bike" + n + the upgrade's name ("Bike2Engine"): the level, 0 to 3, of that upgrade of bike n.
std::string BikeUpgradeKey(int n, std::string_view upgrade);
inline constexpr std::array<std::string_view, 3> kBikeUpgradeNames{"Engine", "Brakes", "Handling"};

// The stored int that marks a flag as set, a bike or environment as owned or a one-time step
// as done. Any other value, including 1 and 2, means not set.
inline constexpr int kFlagOn = 3;
// "GDRP" (privacy consent) and "RemoveAds" mark their flag with 1 instead.
inline constexpr int kConsentFlagOn = 1;

constexpr int FlagOnValue(std::string_view key) {
    return key == kGdrp || key == kRemoveAds ? kConsentFlagOn : kFlagOn;
}
constexpr bool IsFlagSet(std::string_view key, int value) { return value == FlagOnValue(key); }
bool ReadFlag(const Store& store, std::string_view key);
void SetFlag(Store& store, std::string_view key);

enum class KeyType { Int, Float, String };

// The type a key of the game is used with, fixed and numbered keys alike; nullopt for a key
// the game does not know.
std::optional<KeyType> TypeOfKey(std::string_view key);

}  // namespace ls::keys
