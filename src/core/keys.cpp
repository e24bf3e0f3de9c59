/*
 * Builds the names of numbered store keys, reads and sets flags, and tells which type a key's
 * value has. The builders append a number to a prefix, and TypeOfKey recognises the same shapes in
 * reverse, after trying a table of fixed names. A new kind of numbered key therefore needs both a
 * builder and a place in TypeOfKey's prefix lists.
 */
#include "core/keys.h"

#include <algorithm>
#include <array>
#include <utility>

namespace ls::keys {

namespace {

std::string Numbered(std::string_view prefix, int n) {
    std::string key(prefix);
    key += std::to_string(n);
    return key;
}

// Matches prefix followed by a number as Numbered() writes it.
bool IsNumbered(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) return false;
    std::string_view digits = key.substr(prefix.size());
    const bool negative = digits.starts_with('-');
    if (negative) digits.remove_prefix(1);
    // Refuses what std::to_string would not write: no digits at all, "-0" and leading zeros such
    // as "07". "0" and "-3" pass. The size of the number is not checked, so a run of digits too
    // long for an int matches too.
    if (digits.empty() || (digits[0] == '0' && (negative || digits.size() > 1))) return false;
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The size must follow the list. Too many entries won't compile, but too few leave blank ones at
// the end, and an empty key would then match them and get a type.
constexpr std::array<std::pair<std::string_view, KeyType>, 28> kFixedKeys{{
    {kCoins, KeyType::Int},          {kCurrentMode, KeyType::Int},
    {kCurrentLevel, KeyType::Int},   {kCurrentBike, KeyType::Int},
    {kSelectedStage, KeyType::Int},  {kUnlockedStage, KeyType::Int},
    {kUnlockedLevel, KeyType::Int},  {kSteerMode, KeyType::Int},
    {kThrottleMode, KeyType::Int},   {kVibrate, KeyType::Int},
    {kMusicVolume, KeyType::Float},  {kSfxVolume, KeyType::Float},
    {kSteerSpeed, KeyType::Float},   {kAspect, KeyType::Int},
    {kDriveType0, KeyType::Int},     {kSelectedDriveType, KeyType::Int},
    {kEffect, KeyType::Int},         {kNativeWidth, KeyType::Float},
    {kNativeHeight, KeyType::Float}, {kFirstRun, KeyType::Int},
    {kFirstHelp, KeyType::Int},      {kGdrp, KeyType::Int},
    {kRemoveAds, KeyType::Int},      {kLastChestOpen, KeyType::String},
    {kChestsOpened, KeyType::Int},   {kGhosts, KeyType::Int},
    {kTrafficMode, KeyType::Int},  {kCameraMode, KeyType::Int},
}};

}  // namespace

std::string BikeKey(int n) { return Numbered(kBikePrefix, n); }
std::string LevelKey(int n) { return Numbered(kLevelPrefix, n); }
std::string BikeUnlockVideosKey(int n) { return Numbered(kBikeUnlockVideosPrefix, n); }
std::string AdSlotKey(int k) { return Numbered(kAdSlotPrefix, k); }
std::string BestDistanceKey(int road) { return Numbered(kBestDistancePrefix, road); }
std::string BestPassesKey(int road) { return Numbered(kBestPassesPrefix, road); }
std::string BestTrialDistanceKey(int road) { return Numbered(kBestTrialDistancePrefix, road); }
std::string BestStageTimeKey(int stage) { return Numbered(kBestStageTimePrefix, stage); }
std::string BestStageCoinsKey(int stage) { return Numbered(kBestStageCoinsPrefix, stage); }
// The number sits in the middle here, between prefix and upgrade name, so TypeOfKey has to cut off
// the ending before it can test the rest.
std::string BikeUpgradeKey(int n, std::string_view upgrade) {
    std::string key = Numbered(kBikePrefix, n);
    key += upgrade;
    return key;
}

bool ReadFlag(const Store& store, std::string_view key) {
    // Which value counts as set is decided per key, so flags should go through this and SetFlag
    // and not be compared with a fixed number.
    return IsFlagSet(key, store.GetInt(key));
}

void SetFlag(Store& store, std::string_view key) { store.SetInt(key, FlagOnValue(key)); }

std::optional<KeyType> TypeOfKey(std::string_view key) {
    for (const auto& [name, type] : kFixedKeys) {
        if (name == key) return type;
    }
    // Only digits, with an optional minus, may follow a prefix, so a bike key with an upgrade name
    // on the end fails here and is left to the last loop.
    for (std::string_view prefix : {kBikePrefix, kLevelPrefix, kBikeUnlockVideosPrefix, kAdSlotPrefix,
                                    kBestPassesPrefix, kBestStageCoinsPrefix}) {
        if (IsNumbered(key, prefix)) return KeyType::Int;
    }
    for (std::string_view prefix : {kBestDistancePrefix, kBestTrialDistancePrefix, kBestStageTimePrefix}) {
        if (IsNumbered(key, prefix)) return KeyType::Float;
    }
    for (std::string_view upgrade : kBikeUpgradeNames) {
        // ends_with is tested first, which keeps the subtraction from going below zero on a key
        // shorter than the upgrade name.
        if (key.ends_with(upgrade) && IsNumbered(key.substr(0, key.size() - upgrade.size()), kBikePrefix))
            return KeyType::Int;
    }
    return std::nullopt;
}

}  // namespace ls::keys
