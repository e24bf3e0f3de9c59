/*
 * Puts the promotion settings on one manager object, then gives each banner place in the menu a
 * handler and binds the place's button to it. Main and back-screen places are numbered separately
 * from 1, so the same number occurs in both lists and the back-screen flag tells them apart.
 */
#include "scenes/promo_builder.h"

#include "core/game.h"
#include "core/ref.h"
#include "core/ui.h"
#include "promo/vum_handler.h"
#include "promo/vum_manager.h"
#include "scenes/main_menu_scene.h"

namespace ls::scenes {

namespace {

void AddBanner(SceneObject* place, int bannerID, bool backscreen) {
    if (!place) return;
    auto* handler = place->AddComponent<VUM_Handler>([&](VUM_Handler& h) {
        h.bannerID = bannerID;
        h.backscreen_ad = backscreen;
    });
    if (auto* button = place->GetComponent<Button>()) {
        // The listener outlives this call, so it holds a Ref and tests it at each press.
        Ref<VUM_Handler> ref(handler);
        button->AddListener([ref] {
            if (ref) ref->FncBtnPress();
        });
    }
    place->SetActive(true);  // clear until its picture arrives
}

}  // namespace

void BuildPromotion(Game& game, const MainMenuScene& menu, const PromoDef& promo) {
    game.CreateObject("VUM_Manager")->AddComponent<VUM_Manager>([&](VUM_Manager& m) {
        m.BundleID = promo.bundleId;
        m.VUM_AdURL = promo.feedUrl;
        m.VUM_AdURL_Backscreen = promo.feedUrl;
        // Read by index: the settings must hold at least two prefixes and five flags.
        m.firstPackagePrefix = promo.packagePrefixes[0];
        m.secondPackagePrefix = promo.packagePrefixes[1];
        m.includedScreenIDs = promo.includedScreenIDs;
        m.isAd1 = promo.isAd[0];
        m.isAd2 = promo.isAd[1];
        m.isAd3 = promo.isAd[2];
        m.isAd4 = promo.isAd[3];
        m.isAd5 = promo.isAd[4];
        m.pictureMaxWidth = promo.pictureMaxWidth;
        m.pictureMaxHeight = promo.pictureMaxHeight;
        m.memoryCacheBytes = size_t(promo.memoryCacheMiB) << 20;
        // Widened before the shift: 4096 MiB is 4294967296 bytes, too many for 32 bits.
        m.diskCache.maxBytes = uint64_t(promo.diskCacheMiB) << 20;
        m.diskCache.maxFiles = size_t(promo.diskCacheFiles);
        m.diskCache.freeMarginBytes = uint64_t(promo.diskFreeMarginMiB) << 20;
    });
    for (size_t i = 0; i < menu.mainBanners.size(); ++i) AddBanner(menu.mainBanners[i], int(i + 1), false);
    for (size_t i = 0; i < menu.backBanners.size(); ++i) AddBanner(menu.backBanners[i], int(i + 1), true);
}

}  // namespace ls::scenes
