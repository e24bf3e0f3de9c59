#pragma once
// Plays the game's music and effects by name, and keeps the volume sliders' values.
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/behaviour.h"
#include "core/ui.h"

namespace ls {

// A named clip.
struct Sound {
    std::string name;
    const AudioClip* clip = nullptr;  // owned by the game's audio library
};

// Sounds for each of `names`, with the library's clip of that name (none when missing).
template <class Names>
std::vector<Sound> SoundsFromLibrary(const AudioLibrary& library, const Names& names) {
    std::vector<Sound> sounds;
    for (const auto& name : names) sounds.push_back({std::string(name), library.Find(std::string(name))});
    return sounds;
}

class AudioManager;
class Game;

// The standard audio rig: an object holding the music source (looping), with children for
// the effects and the looping horn, and an AudioManager over the game's own sounds.
AudioManager* BuildAudioManager(Game& game, SceneObject* parent = nullptr);

class AudioManager : public Behaviour {
public:
    LS_COMPONENT(AudioManager)

    // The live audio manager; the first to wake keeps the post until its scene goes.
    static inline AudioManager* instance = nullptr;

    Ref<Slider> musicVolume, sfxVolume;
    std::vector<Sound> MusicSounds;
    std::vector<Sound> SFXSounds;
    Ref<AudioSource> musicSource;
    Ref<AudioSource> sfxSource;
    Ref<AudioSource> hornSource;

    void VisitRefs(RefVisitor& v) override { v(musicVolume, sfxVolume, musicSource, sfxSource, hornSource); }

    void PlayMusic(const std::string& name);
    // Stops whatever music plays, as long as the name exists.
    void StopMusic(const std::string& name);
    void PlaySFX(const std::string& name);
    // Stops every effect that plays, as long as the name exists.
    void StopSFX(const std::string& name);

    void MusicVolume(float volume);
    void SFXVolume(float volume);
    void MusicVolume();  // with the music slider's value
    void SFXVolume();    // with the effects slider's value
    void SaveAndCloseForPlay();
    void SaveAndCloseForHome();
    void PlayHorn();
    void StopHorn();

    void Wake() override;
    void Start() override;

protected:
    void OnRemoved() override;

private:
    // First sound of the list with exactly this name; logs "Sound not found" when none.
    const Sound* Find(const std::vector<Sound>& sounds, const std::string& name);
    void SaveSliders();
};

}  // namespace ls
