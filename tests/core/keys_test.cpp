/*
 * Pins down the names, flag values and types of the keys in the saved data. Most flags count as
 * set at 3, while GDRP and RemoveAds use 1, and any other number reads as not set. The tests check
 * writing and reading against the same literal values, so a change to both sides at once is still
 * caught. Each case uses a fresh MemoryStore, so nothing carries over from one to the next.
 */
#include "core/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/memory_store.h"

namespace ls::keys {
namespace {

TEST(KeysTest, NumberedKeysArePrefixAndDecimalNumber) {
    struct Case {
        std::function<std::string(int)> make;
        int n;
        const char* expected;
    };
    // The expected names are written out in full and not built from the prefixes, so that a
    // changed prefix fails here.
    const std::vector<Case> cases = {
        {BikeKey, 0, "Bike0"},
        {BikeKey, 4, "Bike4"},
        {LevelKey, 0, "Level0"},
        {LevelKey, 10, "Level10"},
        {BikeUnlockVideosKey, 3, "BikeUnlockVideos3"},
        {AdSlotKey, 0, "VUM_ADSlot_0"},
        {AdSlotKey, 4, "VUM_ADSlot_4"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.make(c.n), c.expected);
    EXPECT_EQ(BikeUpgradeKey(0, "Engine"), "Bike0Engine");
    EXPECT_EQ(BikeUpgradeKey(4, "Handling"), "Bike4Handling");
}

TEST(KeysTest, OnlyTheFlagValueOfTheKeyCountsAsSet) {
    struct Case {
        std::string key;
        std::optional<int> stored;  // nullopt: never written
        bool set;
    };
    // Flags are not truth values: 1 means set for GDRP but not for Vibrate, and 3 the other way
    // round.
    const std::vector<Case> cases = {
        {"Vibrate", std::nullopt, false},
        {"Vibrate", 0, false},
        {"Vibrate", 1, false},
        {"Vibrate", 2, false},
        {"Vibrate", 3, true},
        {"Vibrate", 4, false},
        {"Bike0", 3, true},
        {"Level0", 1, false},
        {"FirstRun", 3, true},
        {"GDRP", std::nullopt, false},
        {"GDRP", 1, true},
        {"GDRP", 2, false},
        {"GDRP", 3, false},
        {"RemoveAds", 1, true},
        {"RemoveAds", 3, false},
        {"RemoveAds", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + (c.stored ? std::to_string(*c.stored) : "missing"));
        MemoryStore store;
        if (c.stored) store.SetInt(c.key, *c.stored);
        EXPECT_EQ(ReadFlag(store, c.key), c.set);
        // A missing key is passed as 0, which is not the set value of either kind of flag, so both
        // functions have to agree.
        EXPECT_EQ(IsFlagSet(c.key, c.stored.value_or(0)), c.set);
    }
}

// The numbers would match if converted, 3.0 for Vibrate and "1" for GDRP, but a flag has to be
// stored as an int.
TEST(KeysTest, AFlagStoredAsAnotherTypeIsNotSet) {
    MemoryStore store;
    store.SetFloat("Vibrate", 3.0f);
    store.SetString("GDRP", "1");
    EXPECT_FALSE(ReadFlag(store, kVibrate));
    EXPECT_FALSE(ReadFlag(store, kGdrp));
}

TEST(KeysTest, SetFlagWritesWhatReadFlagAccepts) {
    struct Case {
        std::string key;
        int stored;
    };
    const std::vector<Case> cases = {
        {"FirstRun", 3}, {"Vibrate", 3}, {BikeKey(2), 3}, {"GDRP", 1}, {"RemoveAds", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MemoryStore store;
        SetFlag(store, c.key);
        // Checks the raw number as well, since a SetFlag and ReadFlag that were wrong in the same
        // way would still agree with each other.
        EXPECT_EQ(store.GetInt(c.key), c.stored);
        EXPECT_TRUE(ReadFlag(store, c.key));
    }
}

// The saved files and the store command depend on these spellings and types.
TEST(KeysTest, EveryGameKeyHasItsType) {
    struct Case {
        const char* key;
        std::optional<KeyType> type;
    };
    // Near misses must have no type at all: wrong case, a prefix without its number, leading zeros
    // or trailing letters.
    const std::vector<Case> cases = {
        {"Coins", KeyType::Int},          {"CurrentMode", KeyType::Int},
        {"SteerMode", KeyType::Int},      {"GDRP", KeyType::Int},
        {"MusicVolume", KeyType::Float},  {"SFXVolume", KeyType::Float},
        {"SteerSpeed", KeyType::Float},   {"NativeWidth", KeyType::Float},
        {"NativeHeight", KeyType::Float}, {"LastChestOpen", KeyType::String},
        {"ChestsOpened", KeyType::Int},   {"Bike0", KeyType::Int},
        {"Level12", KeyType::Int},        {"BikeUnlockVideos4", KeyType::Int},
        {"VUM_ADSlot_0", KeyType::Int},   {"coins", std::nullopt},   // keys are case-sensitive
        {"Bike", std::nullopt},           {"Bike01", std::nullopt},  // no leading zeros
        {"Bike-0", std::nullopt},         {"Bike2x", std::nullopt},
        {"TrafficMode", KeyType::Int},    {"CameraMode", KeyType::Int},
        {"Bike2Engine", KeyType::Int},    {"Bike0Brakes", KeyType::Int},
        {"Bike4Handling", KeyType::Int},  {"BikeEngine", std::nullopt},  // a bike number first
        {"Bike02Engine", std::nullopt},   {"Bike2engine", std::nullopt},
        {"SomethingElse", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(TypeOfKey(c.key), c.type);
    }
    // A negative number still makes a valid key, unlike "Bike-0" above, which is not how any
    // number is written.
    EXPECT_EQ(TypeOfKey(BikeKey(-1)), KeyType::Int);
}

}  // namespace
}  // namespace ls::keys
