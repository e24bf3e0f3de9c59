#pragma once
// The first screen of every launch: volumes for a first launch, the privacy consent once per
// install, then the loading panel into the main menu.
#include "core/behaviour.h"

namespace ls {

class SceneObject;
class Store;

class StartScreen : public Behaviour {
public:
    LS_COMPONENT(StartScreen)

    static constexpr float kFullVolume = 100.0f;  // applied clamped, so full volume

    Ref<SceneObject> loadingScreen;  // carries a LoadingScreen aimed at the main menu
    Ref<SceneObject> gdrp;           // the consent panel

    void VisitRefs(RefVisitor& v) override { v(loadingScreen, gdrp); }

    void AcceptPrivacyPolicy();

    // Full volume for a volume never set; one the player set on the sliders stays.
    static void WriteLaunchVolumes(Store& store);

    void Start() override;
};

// A second start-up class: its one operation loads the main menu at once.
class AppTrackingTransparencyExample : public Behaviour {
public:
    LS_COMPONENT(AppTrackingTransparencyExample)

    static constexpr int kMainMenuScene = 1;

    void LoadScene();
};

}  // namespace ls
