#pragma once
// Small helpers the road, traffic and ride-rule classes share.
#include <string>
#include <string_view>

#include "core/ref.h"
#include "core/scene_object.h"
#include "core/store.h"

namespace ls {

class Collider;

// Stored "CurrentMode" values that change what the world does.
inline constexpr int kCareerMode = 0;
inline constexpr int kTimeTrialMode = 2;

// The stored mode, the nearest of modes 0 to 3 (see stored_choices.h).
int CurrentMode(const Store& store);

// The audio manager may be missing in a scene: then nothing plays.
void PlaySfx(const std::string& name);
void StopSfx(const std::string& name);
void PlayMusic(const std::string& name);
void StopMusic(const std::string& name);

// The object that carries the collider's rigid body; the collider's own when it has none.
SceneObject& BodyObject(const Collider& collider);
// Whether a collider belongs to something tagged `tag`: its own object, or for a solid
// collider also the body it is part of. A trigger does not take its body's tag, so a car's
// sensors and close-pass volumes do not count as the car.
bool HasTag(const Collider& collider, std::string_view tag);

inline void Show(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// The markers (first children) of the two steering buttons for a stored "SteerMode": 0 the
// arrows', 1 the tilt's; any other value leaves both as they are.
void ShowSteerMarkers(const Ref<SceneObject>& tiltButton, const Ref<SceneObject>& arrowButton, int mode);

}  // namespace ls
