#pragma once
// Builds a bike template from its catalog entry: the controller, body, engine sound,
// handlebar, camera roll target, countdown label and a primitive model of bike and rider.
#include "ride/bike_catalog.h"

namespace ls {

class Game;
class SceneObject;

// Names of the template's parts, for scenes that wire or look them up.
inline constexpr const char* kBikeBodyName = "Body";          // leans (carBody)
inline constexpr const char* kBikeUprightName = "Upright";    // upright reference (parentCar)
inline constexpr const char* kBikeHandlebarName = "Handlebar";
inline constexpr const char* kBikeCameraPivotName = "CameraPivot";
inline constexpr const char* kBikeCameraRollName = "CameraRoll";
inline constexpr const char* kBikeHandClip = "Throttle";
inline constexpr const char* kBikeEyeName = "Eye";              // the rider's eye, on the body
// Shown in the helmet view only: the dashboard and the grips with the rider's gloves, which turn
// with the handlebar.
inline constexpr const char* kBikeCockpitName = "Cockpit";
inline constexpr const char* kBikeGripsName = "Grips";

// A template (outside the live scene) tagged "Player"; copy it with Game::Instantiate.
SceneObject* BuildBikeTemplate(Game& game, const BikeDef& bike);
// The model alone, for the garage's stand: tagged "Player", with no controller, body or sound.
SceneObject* BuildBikeModelTemplate(Game& game, const BikeDef& bike);

}  // namespace ls
