#pragma once
// The banner and interstitial network of the desktop and headless builds: plays a network on
// the test ad network's worker thread and keeps what it would have on screen for the test ad
// views (a banner strip marked as a test ad, a full-screen test ad with a close button).
#include <memory>
#include <string>
#include <vector>

#include "ads/banner_ad_service.h"

namespace ls {

class TestAdNetwork;

// What the network has on screen, shared by the service and its ads (main thread only).
struct TestAdScreen {
    bool interstitialOpen = false;
    std::string interstitialUnit;
    int interstitialsShown = 0;
    double lastShownAt = 0;  // the network's real time of the last interstitial shown
};

class TestBannerView : public BannerView, public std::enable_shared_from_this<TestBannerView> {
public:
    TestBannerView(std::shared_ptr<TestAdNetwork> network, std::string unitId, BannerSize size, BannerPosition position);
    void LoadAd(const AdRequest& request) override;
    void Show() override { hidden_ = false; }
    void Hide() override { hidden_ = true; }
    void Destroy() override { destroyed_ = true; }

    const std::string& unitId() const { return unitId_; }
    BannerSize size() const { return size_; }
    BannerPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
    int loadsAsked() const { return loadsAsked_; }
    const std::set<std::string>& lastKeywords() const { return lastKeywords_; }

private:
    std::shared_ptr<TestAdNetwork> network_;
    std::string unitId_;
    BannerSize size_;
    BannerPosition position_;
    bool loaded_ = false, hidden_ = false, destroyed_ = false;
    int loadsAsked_ = 0;
    std::set<std::string> lastKeywords_;
};

class TestInterstitialAd : public InterstitialAd {
public:
    TestInterstitialAd(std::weak_ptr<TestAdScreen> screen, std::weak_ptr<const TestAdNetwork> network,
                       std::string unitId, AdResponseInfo info)
        : screen_(std::move(screen)), network_(std::move(network)), unitId_(std::move(unitId)), info_(std::move(info)) {}
    bool CanShowAd() const override { return !shown_ && !destroyed_; }
    void Show() override;
    void Destroy() override { destroyed_ = true; }
    AdResponseInfo GetResponseInfo() const override { return info_; }
    bool destroyed() const { return destroyed_; }

private:
    std::weak_ptr<TestAdScreen> screen_;
    std::weak_ptr<const TestAdNetwork> network_;  // the clock of the frequency cap
    std::string unitId_;
    AdResponseInfo info_;
    bool shown_ = false, destroyed_ = false;
};

class TestBannerAdService : public BannerAdService {
public:
    explicit TestBannerAdService(std::shared_ptr<TestAdNetwork> network);

    void Initialize(std::function<void()> onComplete) override;
    std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                             BannerPosition position) override;
    void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                          InterstitialLoadCallback onLoaded) override;

    // For the views and tests (main thread).
    // The first loaded banner that is not hidden, if any.
    const TestBannerView* VisibleBanner() const;
    const std::vector<std::shared_ptr<TestBannerView>>& banners() const { return banners_; }
    const TestAdScreen& screen() const { return *screen_; }
    // The player closes the full-screen ad.
    void CloseInterstitial();
    int interstitialLoadsAsked() const { return interstitialLoadsAsked_; }
    // The game's first ride has started: the cap's wait for it is over.
    void NoteRideStarted() { rideStarted_ = true; }
    bool rideStarted() const { return rideStarted_; }
    // Whether the frequency cap holds a load asked for now back.
    bool Capped() const;
    const std::set<std::string>& lastInterstitialKeywords() const { return lastInterstitialKeywords_; }

private:
    std::shared_ptr<TestAdNetwork> network_;
    std::shared_ptr<TestAdScreen> screen_ = std::make_shared<TestAdScreen>();
    std::vector<std::shared_ptr<TestBannerView>> banners_;
    int interstitialLoadsAsked_ = 0;
    int responses_ = 0;
    bool rideStarted_ = false;
    std::set<std::string> lastInterstitialKeywords_;
};

}  // namespace ls
