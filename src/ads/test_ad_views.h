#pragma once
// What the test ad services put on screen, as UI widgets of a canvas kept across scene loads
// and drawn over everything: the banner strip marked as a test ad, the full-screen test
// interstitial with its close button, and the rewarded test video with its countdown and
// close button. It also tells the test ad network the time once a frame.
#include <memory>

#include "ads/test_ad_settings.h"
#include "core/behaviour.h"
#include "core/ref.h"

namespace ls {

class Game;
class Label;
class SceneObject;
class TestAdNetwork;
class TestBannerAdService;
class TestRewardedAdService;

class TestAdViews : public Behaviour {
public:
    LS_COMPONENT(TestAdViews)

    // Names of the views' parts, for scripts and tests.
    static constexpr const char* kBannerName = "TestAdBanner";
    static constexpr const char* kInterstitialName = "TestAdInterstitial";
    static constexpr const char* kInterstitialCloseName = "TestAdClose";
    static constexpr const char* kVideoName = "TestAdVideo";
    static constexpr const char* kVideoCloseName = "TestVideoClose";
    static constexpr const char* kVideoCountdownName = "TestVideoCountdown";
    static constexpr int kSortOrder = 1000;  // over every canvas of the game

    std::shared_ptr<TestAdNetwork> network;
    std::shared_ptr<TestBannerAdService> banner;
    std::shared_ptr<TestRewardedAdService> rewarded;

    void Wake() override;
    void Update() override;
    void AfterUpdate() override;

    SceneObject* bannerStrip() const { return bannerStrip_.get(); }
    SceneObject* interstitialPage() const { return interstitialPage_.get(); }
    SceneObject* videoPage() const { return videoPage_.get(); }
    // The countdown as shown, whole seconds rounded up.
    const std::string& countdownText() const;
    // The device loses or regains its network: the test network's answers and, headless, the
    // device's reachability follow.
    void SetOffline(bool offline);

    void VisitRefs(RefVisitor& v) override { v(bannerStrip_, interstitialPage_, videoPage_, bannerText_, countdown_); }

private:
    void Build();
    void Sync();

    Ref<SceneObject> bannerStrip_, interstitialPage_, videoPage_;
    Ref<Label> bannerText_, countdown_;
    const void* shownBanner_ = nullptr;  // what the texts show now
    int shownSeconds_ = -1;
};

// Starts the test ad network with `settings` and puts its two services and their views on an
// object kept across scene loads. An offline setting also takes the headless device offline;
// other frontends set their own device. Returns the views.
TestAdViews* InstallTestAdServices(Game& game, const TestAdSettings& settings);

}  // namespace ls
