/*
 * Resolves colliders to the objects and tags they stand for, forwards sound calls to the audio
 * manager, and switches the steering markers. Nothing is kept here: a sound call made while there
 * is no manager is dropped, not queued.
 */
#include "world/world_util.h"

#include "core/keys.h"
#include "core/physics/collider.h"
#include "core/physics/rigid_body.h"
#include "ride/audio_manager.h"
#include "world/stored_choices.h"

namespace ls {

int CurrentMode(const Store& store) { return StoredMode(store); }

SceneObject& BodyObject(const Collider& collider) {
    if (const RigidBody* body = collider.attachedRigidbody()) return body->object();
    return collider.object();
}

bool HasTag(const Collider& collider, std::string_view tag) {
    // The collider's own tag is tried first, trigger or not, so a trigger that carries the tag
    // itself still matches.
    if (collider.object().CompareTag(tag)) return true;
    return !collider.isTrigger() && BodyObject(collider).CompareTag(tag);
}

void PlaySfx(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->PlaySFX(name);
}

void StopSfx(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->StopSFX(name);
}

void PlayMusic(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->PlayMusic(name);
}

void StopMusic(const std::string& name) {
    if (AudioManager::instance) AudioManager::instance->StopMusic(name);
}

namespace {
void ShowMarker(const Ref<SceneObject>& button, bool shown) {
    if (button && button->childCount() > 0) button->GetChild(0)->SetActive(shown);
}
}  // namespace

void ShowSteerMarkers(const Ref<SceneObject>& tiltButton, const Ref<SceneObject>& arrowButton, int mode) {
    // Returning before either call keeps the markers a pair: mode 1 shows the tilt marker and
    // hides the arrow one, mode 0 the reverse.
    if (mode != 0 && mode != 1) return;
    ShowMarker(tiltButton, mode == 1);
    ShowMarker(arrowButton, mode == 0);
}

}  // namespace ls
