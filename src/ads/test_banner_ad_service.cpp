/*
 * Plays banner and interstitial loads: a request is counted at once, its outcome is drawn in a job
 * scheduled after the latency, and Raise delivers the answer. The views' and the service's own
 * state is changed outside the scheduled job, either in the direct calls or inside Raise.
 * Interstitials write to a TestAdScreen shared with the service, from which the views learn what
 * is open and Capped learns when the last one was shown. With `neverAnswer`, requests are counted
 * but nothing follows.
 */
#include "ads/test_banner_ad_service.h"

#include "ads/test_ad_network.h"

namespace ls {

TestBannerView::TestBannerView(std::shared_ptr<TestAdNetwork> network, std::string unitId, BannerSize size,
                               BannerPosition position)
    : network_(std::move(network)), unitId_(std::move(unitId)), size_(size), position_(position) {}

void TestBannerView::LoadAd(const AdRequest& request) {
    ++loadsAsked_;
    lastKeywords_ = request.keywords();
    if (network_->settings().neverAnswer) return;
    // Weak, so a waiting load does not keep a dropped banner alive; its answer is then discarded.
    // This needs the view to be owned by a shared_ptr, as CreateBanner makes it.
    std::weak_ptr<TestBannerView> self = weak_from_this();
    TestAdNetwork* network = network_.get();
    network_->Schedule(network_->settings().latency, [network, self] {
        // An error leaves `loaded_` as it was, so a banner loaded earlier stays visible when a
        // later load fails.
        std::optional<AdError> error = network->DrawLoadOutcome();
        network->Raise([self, error] {
            auto view = self.lock();
            if (!view) return;
            if (!error) view->loaded_ = true;
            if (view->onLoadAnswered) view->onLoadAnswered(error);
        });
    });
}

void TestInterstitialAd::Show() {
    if (!CanShowAd()) return;
    // An ad can be shown once: a second Show returns at CanShowAd.
    shown_ = true;
    if (auto screen = screen_.lock()) {
        screen->interstitialOpen = true;
        screen->interstitialUnit = unitId_;
        ++screen->interstitialsShown;
        if (auto network = network_.lock()) screen->lastShownAt = network->now();
    }
}

TestBannerAdService::TestBannerAdService(std::shared_ptr<TestAdNetwork> network) : network_(std::move(network)) {}

// Does not look at `failInit`, which applies to the start of the video service alone.
void TestBannerAdService::Initialize(std::function<void()> onComplete) {
    if (network_->settings().neverAnswer || !onComplete) return;
    network_->Answer(network_->settings().latency, std::move(onComplete));
}

std::shared_ptr<BannerView> TestBannerAdService::CreateBanner(const std::string& unitId, BannerSize size,
                                                              BannerPosition position) {
    // Entries are not removed, even after Destroy, so a pointer from VisibleBanner stays valid as
    // long as the service lives.
    banners_.push_back(std::make_shared<TestBannerView>(network_, unitId, size, position));
    return banners_.back();
}

void TestBannerAdService::LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                           InterstitialLoadCallback onLoaded) {
    ++interstitialLoadsAsked_;
    lastInterstitialKeywords_ = request.keywords();
    if (network_->settings().neverAnswer || !onLoaded) return;
    // Numbered when asked, failed loads included: if the second of three loads fails, the ads are
    // "test-1" and "test-3".
    const int response = ++responses_;
    std::weak_ptr<TestAdScreen> screen = screen_;
    std::weak_ptr<const TestAdNetwork> clock = network_;
    TestAdNetwork* network = network_.get();
    // Decided when the load is asked, not when it is answered. With a cap of 90 and a latency of
    // 1, a load asked 89 seconds after the last ad gets no fill although its answer comes at 90.
    const bool capped = Capped();
    network_->Schedule(network_->settings().latency, [network, clock, screen, unitId, response, capped, onLoaded] {
        std::optional<AdError> error = network->DrawLoadOutcome(capped);
        std::shared_ptr<InterstitialAd> ad;
        if (!error)
            ad = std::make_shared<TestInterstitialAd>(
                screen, clock, unitId, AdResponseInfo{"test-" + std::to_string(response), "TestAdNetwork"});
        network->Raise([onLoaded, ad, error] { onLoaded(ad, error); });
    });
}

bool TestBannerAdService::Capped() const {
    const InterstitialCap& cap = network_->settings().cap;
    if (cap.seconds <= 0) return false;
    if (cap.beforeFirstRide && !rideStarted_) return true;
    // The count is tested because `lastShownAt` starts at 0, which would otherwise pass for an ad
    // shown at time 0. The interval runs from the showing, so closing the ad does not restart it.
    return screen_->interstitialsShown > 0 && network_->now() - screen_->lastShownAt < cap.seconds;
}

const TestBannerView* TestBannerAdService::VisibleBanner() const {
    for (const auto& banner : banners_)
        if (banner->visible()) return banner.get();
    return nullptr;
}

void TestBannerAdService::CloseInterstitial() { screen_->interstitialOpen = false; }

}  // namespace ls
