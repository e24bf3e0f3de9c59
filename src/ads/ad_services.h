#pragma once
// The ad services of this run of the app, on an object kept across scene loads. The frontend
// puts them there at start-up (the test ad services on the desktop and headless, the SDK
// bridges on a phone); the ad managers find them when they wake.
#include <memory>

#include "ads/banner_ad_service.h"
#include "ads/rewarded_ad_service.h"
#include "core/component.h"

namespace ls {

class AdServices : public Component {
public:
    LS_COMPONENT(AdServices)
    std::shared_ptr<BannerAdService> banner;
    std::shared_ptr<RewardedAdService> rewarded;
};

}  // namespace ls
