#pragma once
// Rewarded videos: starts the video service once per run of the app, keeps one video loaded,
// shows it when the main menu asks for free coins or the garage for a bike-unlock view, and
// pays through the current scene's MainMenu or BikeSelect when the video was watched to the
// end. Kept across scene loads as the single instance; a copy in a later scene removes itself.
// The manager is the service's listener; the service calls it on the main thread only.
#include <memory>
#include <string>

#include "ads/rewarded_ad_service.h"
#include "core/behaviour.h"

namespace ls {

enum class RewardType { freeCoins = 0, bikeUnlock = 1 };

class MovoAdsManager : public Behaviour,
                       public RewardedInitListener,
                       public RewardedLoadListener,
                       public RewardedShowListener {
public:
    LS_COMPONENT(MovoAdsManager)

    static inline MovoAdsManager* Instance = nullptr;

    // Designer-set.
    std::string _androidGameId;
    std::string _iOSGameId;
    std::string _androidAdUnitId = "Rewarded_Android";
    std::string _iOSAdUnitId = "Rewarded_iOS";
    bool _testMode = true;

    std::string _adUnitId;
    std::string _gameId;
    RewardType _rewardType = RewardType::freeCoins;

    // Plays a video that pays `type` when watched to the end; the service answers when no
    // video is ready.
    void ShowAd(RewardType type);
    void InitializeAds();
    void LoadAd();

    void Wake() override;
    void Start() override;

    void OnInitializationComplete() override;
    void OnInitializationFailed(RewardedInitError error, const std::string& message) override;
    void OnAdLoaded(const std::string& adUnitId) override;
    void OnAdFailedToLoad(const std::string& adUnitId, RewardedLoadError error, const std::string& message) override;
    void OnShowFailure(const std::string& adUnitId, RewardedShowError error, const std::string& message) override;
    void OnShowStart(const std::string& adUnitId) override;
    void OnShowClick(const std::string& adUnitId) override;
    void OnShowComplete(const std::string& adUnitId, ShowCompletionState state) override;

protected:
    void OnRemoved() override;

private:
    void GrantReward();
    // This manager as the service's listener, held weakly by the service: it expires when the
    // manager goes, so a late answer finds nobody instead of a removed manager.
    template <class Listener>
    std::weak_ptr<Listener> AsListener() {
        return std::shared_ptr<Listener>(alive_, static_cast<Listener*>(this));
    }

    std::shared_ptr<RewardedAdService> sdk_;  // found on wake; none: no video ever loads
    std::shared_ptr<void> alive_;             // set on wake, cleared on removal
};

}  // namespace ls
