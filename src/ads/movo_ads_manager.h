#pragma once
// Rewarded videos. Owned by the ads code, which fleshes it out around the video SDK; the menus
// call only ShowAd() through `Instance`, and a watched video pays through
// MainMenu::GetFreeCoins or BikeSelect::UnlockBikeOnWatchAD.
#include "core/behaviour.h"

namespace ls {

enum class RewardType { freeCoins = 0, bikeUnlock = 1 };

class MovoAdsManager : public Behaviour {
public:
    LS_COMPONENT(MovoAdsManager)

    static inline MovoAdsManager* Instance = nullptr;

    RewardType _rewardType = RewardType::freeCoins;

    // Asks the SDK to play a video that pays `type` when watched to the end.
    void ShowAd(RewardType type);

    void Wake() override { Instance = this; }

protected:
    void OnRemoved() override {
        if (Instance == this) Instance = nullptr;
    }
};

}  // namespace ls
