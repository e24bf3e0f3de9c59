#include "menus/start_screen.h"

#include <cmath>
#include <limits>

#include "core/game.h"
#include "core/keys.h"
#include "world/world_util.h"

namespace ls {

namespace {

// The store has no "has key" query: a NaN default tells a missing float from a stored one.
void WriteIfMissing(Store& store, std::string_view key, float value) {
    if (std::isnan(store.GetFloat(key, std::numeric_limits<float>::quiet_NaN()))) store.SetFloat(key, value);
}

}  // namespace

void StartScreen::WriteLaunchVolumes(Store& store) {
    WriteIfMissing(store, keys::kSfxVolume, kFullVolume);
    WriteIfMissing(store, keys::kMusicVolume, kFullVolume);
}

void StartScreen::Start() {
    WriteLaunchVolumes(store());
    if (keys::ReadFlag(store(), keys::kGdrp)) Show(loadingScreen, true);
    else Show(gdrp, true);
}

void StartScreen::AcceptPrivacyPolicy() {
    keys::SetFlag(store(), keys::kGdrp);
    Show(gdrp, false);
    Show(loadingScreen, true);
}

void AppTrackingTransparencyExample::LoadScene() { game().LoadScene(kMainMenuScene); }

}  // namespace ls
