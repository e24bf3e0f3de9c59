#include "ads/movo_ads_manager.h"

namespace ls {

void MovoAdsManager::ShowAd(RewardType type) { _rewardType = type; }

}  // namespace ls
