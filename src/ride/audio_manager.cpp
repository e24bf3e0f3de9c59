/*
 * Builds the sound rig and turns named requests into calls on three sources: music, effects and
 * horn. Start reads the saved volumes and hands them to the sliders and then to the sources. After
 * that the volume methods change the sources, and only the two SaveAndClose methods write slider
 * values back to the store. Sliders and sources may be absent, so they are tested before use.
 */
#include "ride/audio_manager.h"

#include "core/game.h"
#include "core/keys.h"
#include "ride/sound_synth.h"
#include "ride/vehicle_audio.h"

namespace ls {

// Registration comes first because clips are looked up by name here and their pointers kept; a
// clip missing at that moment stays null in its Sound.
AudioManager* BuildAudioManager(Game& game, SceneObject* parent) {
    RegisterGameSounds(game.audio());
    SceneObject* o = game.CreateObject("AudioManager", parent);
    AudioSource* music = o->AddComponent<AudioSource>([](AudioSource& s) { s.loop = true; });
    AudioSource* sfx = game.CreateObject("Effects", o)->AddComponent<AudioSource>();
    // The horn has its own looping source, so it sounds until StopHorn and StopSFX does not cut it
    // off.
    AudioSource* horn = game.CreateObject("Horn", o)->AddComponent<AudioSource>([&](AudioSource& s) {
        s.clip = game.audio().Find(std::string(kHornClipName));
        s.loop = true;
    });
    return o->AddComponent<AudioManager>([&](AudioManager& a) {
        a.MusicSounds = SoundsFromLibrary(game.audio(), kMusicNames);
        a.SFXSounds = SoundsFromLibrary(game.audio(), kSfxNames);
        a.musicSource = music;
        a.sfxSource = sfx;
        a.hornSource = horn;
    });
}

void AudioManager::Wake() {
    RegisterGameSounds(game().audio());
    if (!instance) instance = this;
}

// Only the holder clears the pointer; a second manager that goes away leaves the first in place.
void AudioManager::OnRemoved() {
    if (instance == this) instance = nullptr;
}

void AudioManager::Start() {
    const float music = store().GetFloat(keys::kMusicVolume, 1.0f);
    const float sfx = store().GetFloat(keys::kSfxVolume, 1.0f);
    if (musicVolume) musicVolume->SetValue(music);
    if (sfxVolume) sfxVolume->SetValue(sfx);
    // A slider tells its listeners only of a change, and one already at the saved value (0 is
    // where they start) would leave a muted player's music loud: set the sources themselves.
    MusicVolume(music);
    SFXVolume(sfx);
    // SFXVolume does not reach the horn, which follows the effects volume but has to be set
    // separately.
    if (hornSource) hornSource->SetVolume(sfx);
}

const Sound* AudioManager::Find(const std::vector<Sound>& sounds, const std::string& name) {
    for (const Sound& s : sounds)
        if (s.name == name) return &s;
    log().Error("Sound not found");
    return nullptr;
}

// An unknown name returns before the source is touched, so the current track plays on.
void AudioManager::PlayMusic(const std::string& name) {
    const Sound* s = Find(MusicSounds, name);
    if (!s || !musicSource) return;
    musicSource->clip = s->clip;
    musicSource->Play();
}

void AudioManager::StopMusic(const std::string& name) {
    const Sound* s = Find(MusicSounds, name);
    if (!s || !musicSource) return;
    // The source is left holding the named clip, even if another one was playing.
    musicSource->clip = s->clip;
    musicSource->Stop();
}

void AudioManager::PlaySFX(const std::string& name) {
    const Sound* s = Find(SFXSounds, name);
    if (s && sfxSource) sfxSource->PlayOneShot(s->clip);
}

void AudioManager::StopSFX(const std::string& name) {
    // One source carries every effect, so any stop silences them all.
    if (Find(SFXSounds, name) && sfxSource) sfxSource->Stop();
}

void AudioManager::MusicVolume(float volume) {
    if (musicSource) musicSource->SetVolume(volume);
}

void AudioManager::SFXVolume(float volume) {
    if (sfxSource) sfxSource->SetVolume(volume);
}

void AudioManager::MusicVolume() {
    if (musicVolume) MusicVolume(musicVolume->value());
}

void AudioManager::SFXVolume() {
    if (sfxVolume) SFXVolume(sfxVolume->value());
}

// Without a slider the stored value stays as it was.
void AudioManager::SaveSliders() {
    if (musicVolume) store().SetFloat(keys::kMusicVolume, musicVolume->value());
    if (sfxVolume) store().SetFloat(keys::kSfxVolume, sfxVolume->value());
}

void AudioManager::SaveAndCloseForPlay() {
    SaveSliders();
    // Read back from the store, so this also works without an effects slider: the horn and the
    // bike then get the earlier saved value, or 1.
    const float sfx = store().GetFloat(keys::kSfxVolume, 1.0f);
    if (hornSource) hornSource->SetVolume(sfx);
    if (VehicleAudio::_Instance && VehicleAudio::_Instance->BikeAudio)
        VehicleAudio::_Instance->BikeAudio->SetVolume(sfx);
}

void AudioManager::SaveAndCloseForHome() { SaveSliders(); }

void AudioManager::PlayHorn() {
    if (hornSource) hornSource->Play();
}

void AudioManager::StopHorn() {
    if (hornSource) hornSource->Stop();
}

}  // namespace ls
