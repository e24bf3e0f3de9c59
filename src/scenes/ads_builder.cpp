/*
 * Creates the objects that carry the ad managers and copies the ids and retry settings of the ad
 * definitions into them. The loading panel is built before its manager, because the manager is
 * handed a reference to it.
 */
#include "scenes/ads_builder.h"

#include "ads/google_ad_manager.h"
#include "ads/movo_ads_manager.h"
#include "core/game.h"
#include "core/screen_cover.h"
#include "scenes/build_util.h"

namespace ls::scenes {

void BuildBannerAdManager(Game& game, const AdsDef& ads) {
    SceneObject* root = game.CreateObject("GoogleAdManager");
    // The canvas is a child of the manager's object, so the panel stays with its manager when that
    // object is kept across scene loads.
    SceneObject* panel = UiFill(game, Canvas(game, root, "AdLoadingCanvas", kAdLoadingSortOrder), "AdLoadingPanel");
    AddImage(panel, {0.02f, 0.03f, 0.05f, 0.9f});
    panel->AddComponent<ScreenCover>();  // the ride stands still under the panel and its ad
    AddLabel(UiBox(game, panel, "Title", {0.5f, 0.5f}, {0, 30}, {800, 90}), "LOADING AD", 56, {1, 1, 1, 1},
             TextAlign::Center, true);
    AddLabel(UiBox(game, panel, "Hint", {0.5f, 0.5f}, {0, -40}, {800, 50}), "An ad will show in a moment", 28,
             {0.8f, 0.84f, 0.9f, 1});
    // The panel starts hidden; the manager holds the reference by which it can be shown.
    panel->SetActive(false);
    root->AddComponent<GoogleAdManager>([&](GoogleAdManager& m) {
        m.AdLoadingPanel = panel;
        m.bannerID = ads.bannerID;
        m.interstitialID = ads.interstitialID;
        m.requestKeyword = ads.requestKeyword;
        m.bannerRetrySeconds = ads.bannerRetrySeconds;
        m.bannerRetryFactor = ads.bannerRetryFactor;
        m.bannerRetryMaxSeconds = ads.bannerRetryMaxSeconds;
    });
}

void BuildRewardedAdManager(Game& game, const AdsDef& ads) {
    // The ids of both platforms are passed on, so no platform is chosen here.
    game.CreateObject("MovoAdsManager")->AddComponent<MovoAdsManager>([&](MovoAdsManager& m) {
        m._androidGameId = ads.androidGameId;
        m._iOSGameId = ads.iOSGameId;
        m._androidAdUnitId = ads.androidAdUnitId;
        m._iOSAdUnitId = ads.iOSAdUnitId;
        m._testMode = ads.testMode;
    });
}

}  // namespace ls::scenes
