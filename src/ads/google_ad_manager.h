#pragma once
// Banner and full-screen ads: the one banner at the top of the screen and an interstitial kept
// loaded ahead of time, shown behind a loading panel. Kept across scene loads as the single
// instance; a copy in a later scene removes itself when it wakes. "RemoveAds" 1 turns all of
// it off, and no interstitial is asked for while the device is offline. A banner whose load
// fails is loaded again after a wait that grows with each failure, so a game started offline
// shows its banner once the network returns.
#include <memory>
#include <string>

#include "ads/banner_ad_service.h"
#include "core/behaviour.h"
#include "core/ref.h"

namespace ls {

class SceneObject;

class GoogleAdManager : public Behaviour {
public:
    LS_COMPONENT(GoogleAdManager)

    static inline GoogleAdManager* Instance = nullptr;

    // Designer-set. The loading panel is a child of the manager's object, so it is kept too.
    Ref<SceneObject> AdLoadingPanel;
    std::string bannerID;
    std::string interstitialID;
    std::string requestKeyword = "game";  // the one keyword of every request
    // The banner's back-off: seconds of real time before the first new load after a failure,
    // the factor each further failure multiplies it by, and the longest wait.
    double bannerRetrySeconds = 5;
    double bannerRetryFactor = 2;
    double bannerRetryMaxSeconds = 120;

    std::shared_ptr<BannerView> _bannerView;
    std::shared_ptr<InterstitialAd> interstitialAd;

    // Decide themselves whether an ad is shown (network, "RemoveAds").
    void ShowBanner();
    void HideBanner();
    void ShowInterstitialAd();

    void LoadBanner();
    void CreateBannerView();
    void LoadInterstitialAd();

    void Wake() override;
    void Start() override;
    void VisitRefs(RefVisitor& v) override { v(AdLoadingPanel); }

    // Seconds of real time the loading panel shows before the ad, and after it was shown.
    static constexpr double kPanelBeforeAd = 2;
    static constexpr double kPanelAfterAd = 1;

protected:
    void OnRemoved() override;

private:
    Routine ShowInterstitial();
    void OnBannerAnswered(const std::optional<AdError>& error);
    Routine RetryBanner(double seconds);
    AdRequest BuildRequest() const;
    bool AdsRemoved() const;

    std::shared_ptr<BannerAdService> sdk_;  // found on wake; none: no ad ever loads
    double bannerRetryWait_ = 0;              // the next back-off; 0: no load has failed yet
};

}  // namespace ls
