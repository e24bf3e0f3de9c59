/*
 * Runs one banner and one interstitial through the ad service picked up in Wake, which Start then
 * initialises; its completion loads the first interstitial. The service's answers come back
 * through callbacks that hold a Ref to the manager and do nothing once it is gone. A failed banner
 * load starts a routine that loads again after a growing wait, while a failed interstitial load is
 * only logged and tried again on the next show request. Without a service the views stay empty and
 * the calls do nothing but log.
 */
#include "ads/google_ad_manager.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_services.h"
#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/store.h"

namespace ls {

void GoogleAdManager::Wake() {
    // A duplicate returns before it takes a service, so its sdk_ stays empty and Start would do
    // nothing on it.
    if (Instance && Instance != this) {
        game().Remove(&object());
        return;
    }
    Instance = this;
    game().KeepAcrossLoads(&object());
    if (const AdServices* services = game().FindObjectOfType<AdServices>()) sdk_ = services->banner;
}

void GoogleAdManager::OnRemoved() {
    // A duplicate is removed too, and must not clear the pointer to the instance that was kept.
    if (Instance == this) Instance = nullptr;
}

void GoogleAdManager::Start() {
    if (!sdk_) return;
    sdk_->Initialize([self = Ref<GoogleAdManager>(this)] {
        if (self) self->LoadInterstitialAd();
    });
}

AdRequest GoogleAdManager::BuildRequest() const { return AdRequest::Builder().AddKeyword(requestKeyword).Build(); }

// Read from the store on each call, so a changed flag counts from the next show request on.
bool GoogleAdManager::AdsRemoved() const { return keys::IsFlagSet(keys::kRemoveAds, store().GetInt(keys::kRemoveAds)); }

void GoogleAdManager::CreateBannerView() {
    log().Debug("Creating banner view");
    _bannerView = sdk_ ? sdk_->CreateBanner(bannerID, BannerSize::Standard, BannerPosition::Top) : nullptr;
    // The handler is attached before LoadBanner asks for an ad, so the first answer is not missed.
    if (_bannerView)
        _bannerView->onLoadAnswered = [self = Ref<GoogleAdManager>(this)](const std::optional<AdError>& error) {
            if (self) self->OnBannerAnswered(error);
        };
}

void GoogleAdManager::OnBannerAnswered(const std::optional<AdError>& error) {
    if (!error) return;
    // With the defaults, successive failures wait 5, 10, 20, 40, 80 and then 120 s: after 80 the
    // doubled 160 is cut to the maximum.
    const double wait = std::min(bannerRetryWait_ > 0 ? bannerRetryWait_ : bannerRetrySeconds, bannerRetryMaxSeconds);
    bannerRetryWait_ = std::min(wait * bannerRetryFactor, bannerRetryMaxSeconds);
    log().Error("banner ad failed to load an ad with error : " + Describe(*error) + "; loading again in " +
                std::to_string(static_cast<int>(std::lround(wait))) + " s");
    StartRoutine(RetryBanner(wait));
}

// Real time: the wait runs out while the game stands still (paused, or under an ad).
Routine GoogleAdManager::RetryBanner(double seconds) {
    co_await WaitRealSeconds{seconds};
    if (!_bannerView) co_return;
    log().Debug("Loading banner ad.");
    _bannerView->LoadAd(BuildRequest());
}

void GoogleAdManager::LoadBanner() {
    // An existing view is only shown again, without a new request; after a failed load the retry
    // routine does the loading.
    if (_bannerView) {
        _bannerView->Show();
        return;
    }
    CreateBannerView();
    const AdRequest request = BuildRequest();
    log().Debug("Loading banner ad.");
    if (_bannerView) _bannerView->LoadAd(request);
}

void GoogleAdManager::HideBanner() {
    if (!_bannerView) return;
    log().Debug("Destroying banner ad.");
    // The view is kept, so a later LoadBanner can show it without creating another.
    _bannerView->Hide();
}

void GoogleAdManager::ShowBanner() {
    if (AdsRemoved()) HideBanner();
    else LoadBanner();
}

void GoogleAdManager::LoadInterstitialAd() {
    // The old ad goes before the new one is requested. Until the answer arrives interstitialAd is
    // empty, and a show request counts as not ready.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    log().Debug("Loading the interstitial ad.");
    const AdRequest request = BuildRequest();
    if (!sdk_) return;
    sdk_->LoadInterstitial(interstitialID, request,
                           [self = Ref<GoogleAdManager>(this)](std::shared_ptr<InterstitialAd> ad,
                                                               std::optional<AdError> error) {
                               if (!self) return;
                               if (!ad || error) {
                                   self->log().Error("interstitial ad failed to load an ad with error : " +
                                                     (error ? Describe(*error) : std::string("no ad")));
                                   return;
                               }
                               self->log().Debug("Interstitial ad loaded with response : " +
                                                 Describe(ad->GetResponseInfo()));
                               self->interstitialAd = std::move(ad);
                           });
}

void GoogleAdManager::ShowInterstitialAd() {
    if (game().device().reachability() == Reachability::NotReachable || AdsRemoved()) return;
    StartRoutine(ShowInterstitial());
}

Routine GoogleAdManager::ShowInterstitial() {
    // Nothing is shown for this request, but it starts the load that can serve the next one.
    if (!interstitialAd || !interstitialAd->CanShowAd()) {
        log().Error("Interstitial ad is not ready yet.");
        LoadInterstitialAd();
        co_return;
    }
    if (AdLoadingPanel) AdLoadingPanel->SetActive(true);
    co_await WaitRealSeconds{kPanelBeforeAd};
    log().Debug("Showing interstitial ad.");
    // A second request within these seconds may have shown and released the ad already.
    if (interstitialAd) interstitialAd->Show();
    co_await WaitRealSeconds{kPanelAfterAd};
    if (AdLoadingPanel) AdLoadingPanel->SetActive(false);
    // The panel goes up at 0 s, the ad is shown at 2 s, and at 3 s the panel goes down and this
    // call releases the used ad and requests its successor.
    LoadInterstitialAd();
}

}  // namespace ls
