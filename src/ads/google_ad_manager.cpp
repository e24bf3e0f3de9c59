#include "ads/google_ad_manager.h"

#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"

namespace ls {

// The ad SDK's slot: until it is wired in no interstitial ever loads, so a request that
// passes the checks ends as an unloaded one does.
void GoogleAdManager::ShowInterstitialAd() {
    if (game().device().reachability() == Reachability::NotReachable) return;
    if (keys::IsFlagSet(keys::kRemoveAds, store().GetInt(keys::kRemoveAds))) return;
    log().Error("Interstitial ad is not ready yet.");
}

// The ad SDK's slot: no banner to show yet.
void GoogleAdManager::ShowBanner() {}
void GoogleAdManager::HideBanner() {}

}  // namespace ls
