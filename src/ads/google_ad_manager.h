#pragma once
// Banner and full-screen ads.
// Owned by the ads code, which fleshes it out around the ad SDK; the ride core calls only
// ShowInterstitialAd() and ShowBanner() through `Instance`, the pause menu HideBanner().
#include "core/behaviour.h"

namespace ls {

class GoogleAdManager : public Behaviour {
public:
    LS_COMPONENT(GoogleAdManager)

    static inline GoogleAdManager* Instance = nullptr;

    // Decides itself whether an ad is shown (network, "RemoveAds").
    void ShowInterstitialAd();
    void ShowBanner();
    void HideBanner();

    void Wake() override { Instance = this; }

protected:
    void OnRemoved() override {
        if (Instance == this) Instance = nullptr;
    }
};

}  // namespace ls
