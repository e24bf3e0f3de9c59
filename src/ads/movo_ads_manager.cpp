/*
 * Keeps a rewarded video moving through initialise, load, show and pay. Completed initialisation
 * loads the first video, and the end or failure of a show loads the next, while a failed load is
 * only logged. ShowAd stores the reward type that GrantReward reads when the video completes. Wake
 * must run before a listener is handed out, because the weak pointers given to the service depend
 * on alive_.
 */
#include "ads/movo_ads_manager.h"

#include "ads/ad_services.h"
#include "core/game.h"
#include "menus/bike_select.h"
#include "menus/main_menu.h"

namespace ls {

void MovoAdsManager::Wake() {
    if (Instance && Instance != this) {
        game().Remove(&object());
        return;
    }
    Instance = this;
    game().KeepAcrossLoads(&object());
    // The char is only a token: AsListener shares its count while pointing at the manager, so the
    // shared pointers never delete the manager itself.
    alive_ = std::make_shared<char>();
    if (const AdServices* services = game().FindObjectOfType<AdServices>()) sdk_ = services->rewarded;
}

void MovoAdsManager::OnRemoved() {
    if (Instance == this) Instance = nullptr;
    // Dropping the one lasting owner makes the weak listeners held by the service expire.
    alive_.reset();
}

void MovoAdsManager::Start() { InitializeAds(); }

void MovoAdsManager::InitializeAds() {
    _adUnitId = _androidAdUnitId;
    _gameId = _androidGameId;
    if (!sdk_ || sdk_->IsInitialized()) return;
    sdk_->Initialize(_gameId, _testMode, AsListener<RewardedInitListener>());
}

void MovoAdsManager::LoadAd() {
    log().Debug("Loading Ad: " + _gameId);
    if (sdk_) sdk_->Load(_adUnitId, AsListener<RewardedLoadListener>());
}

void MovoAdsManager::ShowAd(RewardType type) {
    // Stored before the show begins, since the completion callback carries no reward type.
    _rewardType = type;
    if (sdk_) sdk_->Show(_adUnitId, AsListener<RewardedShowListener>());
}

void MovoAdsManager::OnInitializationComplete() {
    log().Debug("Movo Ads initialization complete.");
    LoadAd();
}

void MovoAdsManager::OnInitializationFailed(RewardedInitError error, const std::string& message) {
    log().Debug("Movo Ads Initialization Failed: " + std::string(Name(error)) + " - " + message);
}

void MovoAdsManager::OnAdLoaded(const std::string& /*adUnitId*/) { log().Debug("Ad Loaded: " + _adUnitId); }

void MovoAdsManager::OnAdFailedToLoad(const std::string& adUnitId, RewardedLoadError error,
                                      const std::string& message) {
    log().Debug("Error loading Ad Unit " + adUnitId + ": " + std::string(Name(error)) + " - " + message);
}

void MovoAdsManager::OnShowFailure(const std::string& adUnitId, RewardedShowError error,
                                   const std::string& message) {
    log().Debug("Error showing Ad Unit " + adUnitId + ": " + std::string(Name(error)) + " - " + message);
    // A show also fails when no video was loaded, so a fresh one is requested here.
    LoadAd();
}

void MovoAdsManager::OnShowStart(const std::string& /*adUnitId*/) {}
void MovoAdsManager::OnShowClick(const std::string& /*adUnitId*/) {}

void MovoAdsManager::OnShowComplete(const std::string& adUnitId, ShowCompletionState state) {
    // Only a completed view of this manager's own unit pays; a skipped one still goes on to load
    // the next video.
    if (adUnitId == _adUnitId && state == ShowCompletionState::Completed) {
        log().Debug("Movo Ads Rewarded Ad Completed");
        GrantReward();
    }
    LoadAd();
}

// Pays through whichever menu object the current scene holds; when there is none, the call has no
// effect.
void MovoAdsManager::GrantReward() {
    switch (_rewardType) {
        case RewardType::bikeUnlock:
            if (BikeSelect* garage = game().FindObjectOfType<BikeSelect>()) garage->UnlockBikeOnWatchAD();
            break;
        case RewardType::freeCoins:
            if (MainMenu* menu = game().FindObjectOfType<MainMenu>()) menu->GetFreeCoins();
            break;
    }
}

}  // namespace ls
