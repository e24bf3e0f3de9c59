#pragma once
// The player's stored choices and balance, read within what the game can use. A save that was
// edited or damaged may hold any int; each reader here turns it into the nearest value that
// plays, and nothing read here is written back unless the player changes it.
#include "core/store.h"
#include "ride/bike_catalog.h"  // kBikeCount: the garage and the ride know bikes 0 to 4

namespace ls {

inline constexpr int kModeCount = 4;      // career, endless, time trial, free ride
inline constexpr int kCareerStages = 10;  // stages 0 to 9; "UnlockedStage" 10 = all done

// "CurrentMode", the nearest of modes 0 to 3.
int StoredMode(const Store& store);
// "Coins"; a negative balance reads as 0.
int StoredCoins(const Store& store);
// "UnlockedStage", 0 to 10.
int StoredUnlockedStage(const Store& store);
// Whether career stage `stage` may be chosen and ridden: it is at or below "UnlockedStage".
bool StageOpen(const Store& store, int stage);
// "SelectedStage", the stage START rides: never past "UnlockedStage" (nor the last stage);
// a stored stage beyond it reads as "UnlockedStage".
int StoredSelectedStage(const Store& store);
// "CurrentBike" for a list of `bikeCount` bikes (at most kBikeCount): a stored bike outside
// it is bike 0, the one every career owns. The garage shows and the ride rides this bike.
int StoredBike(const Store& store, int bikeCount);
// "TrafficMode" 1: the road has oncoming traffic in its left lanes; any other value is one-way.
bool StoredTwoWay(const Store& store);
// "CameraMode" 1: the ride is seen from the rider's helmet; any other value is the chase camera.
bool StoredFirstPerson(const Store& store);

}  // namespace ls
