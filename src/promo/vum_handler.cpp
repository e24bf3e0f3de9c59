#include "promo/vum_handler.h"

#include "core/game.h"
#include "core/scene_object.h"
#include "promo/vum_manager.h"

namespace ls {

void VUM_Handler::Wake() {
    TextureVum = object().GetComponent<Image>();
    // Clear until a picture arrives.
    if (!textureSet && TextureVum) TextureVum->tint = Color{1, 1, 1, 0};
}

void VUM_Handler::Start() {
    if (!textureSet) LoadTexture();
}

bool VUM_Handler::SetReady() const {
    const VUM_Manager* manager = VUM_Manager::Instance;
    return manager && (backscreen_ad ? manager->Backscreen_VUMReady() : manager->Main_VUMReady());
}

double VUM_Handler::SetReadyTime() const {
    const VUM_Manager* manager = VUM_Manager::Instance;
    if (!manager) return 0;
    return backscreen_ad ? manager->BackscreenLastUpdated() : manager->MainLastUpdated();
}

void VUM_Handler::LoadTexture() {
    VUM_Manager* manager = VUM_Manager::Instance;
    if (!SetReady() || !manager->GetAdTexture(bannerID, backscreen_ad)) return;
    if (TextureVum) {
        TextureVum->picture = manager->GetAdTexture(bannerID, backscreen_ad);
        TextureVum->tint = Color{1, 1, 1, 1};
    }
    textureSet = true;
}

void VUM_Handler::Update() {
    if (!textureSet) LoadTexture();
    // A newer ready time means the set was refreshed: load its new picture next frame.
    if (LastUpdated <= SetReadyTime()) {
        LastUpdated = time().time;
        textureSet = false;
    }
}

void VUM_Handler::FncBtnPress() {
    log().Debug(object().name() + ": I am clicked.");
    if (!SetReady()) return;
    const std::string link = VUM_Manager::Instance->GetAdURL(bannerID, backscreen_ad);
    // The device opens web and store links only, never through a shell.
    if (!link.empty()) game().device().OpenURL(link);
}

}  // namespace ls
