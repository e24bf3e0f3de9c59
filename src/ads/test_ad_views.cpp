/*
 * Puts the test ad network on screen and drives it frame by frame. InstallTestAdServices creates
 * one network, the two services that share it and a host object carrying the views. Update gives
 * the network the time and lets the video service end its video, then AfterUpdate copies the
 * services' state into the widgets. Control runs the other way through the buttons, which call the
 * services and leave the widgets alone until the next Sync.
 */
#include "ads/test_ad_views.h"

#include <cmath>
#include <functional>
#include <string>

#include "ads/ad_services.h"
#include "ads/test_ad_network.h"
#include "ads/test_banner_ad_service.h"
#include "ads/test_rewarded_ad_service.h"
#include "core/device.h"
#include "core/game.h"
#include "core/screen_cover.h"
#include "core/ui.h"
#include "ride/game_manager.h"

namespace ls {

namespace {

constexpr Color kBannerTint{0.98f, 0.84f, 0.25f, 1};
constexpr Color kPageTint{0.06f, 0.07f, 0.1f, 1};
constexpr Color kVideoTint{0.1f, 0.16f, 0.3f, 1};
constexpr Color kInk{0.08f, 0.08f, 0.1f, 1};
constexpr Color kWhite{1, 1, 1, 1};

SceneObject* Box(Game& game, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiRect>([&](UiRect& r) { r.Place(anchor, position, size); });
    return o;
}

SceneObject* Page(Game& game, SceneObject* parent, const char* name, Color tint) {
    SceneObject* o = game.CreateObject(name, parent);
    o->AddComponent<UiRect>([](UiRect& r) { r.Fill(); });
    o->AddComponent<Image>([&](Image& i) { i.tint = tint; });
    o->AddComponent<ScreenCover>();  // a full-screen ad holds the game still, as on a phone
    return o;
}

Label* Text(Game& game, SceneObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
            const std::string& text, float fontSize, Color color, bool bold = true) {
    return Box(game, parent, name, anchor, position, size)->AddComponent<Label>([&](Label& l) {
        l.text = text;
        l.fontSize = fontSize;
        l.color = color;
        l.bold = bold;
    });
}

// A page's backdrop takes the taps that miss its buttons, as a full-screen ad does.
void Backdrop(SceneObject* page, std::function<void()> onTap) {
    page->AddComponent<Button>([&](Button& b) {
        // Same colour pressed or not, so a tap on the page does not look like a button press.
        b.pressedColor = b.normalColor;
        // With no handler the button is still added, so it takes the tap and does nothing with it.
        if (onTap) b.AddListener(std::move(onTap));
    });
}

void CloseButton(Game& game, SceneObject* page, const char* name, std::function<void()> onClose) {
    SceneObject* o = Box(game, page, name, {1, 1}, {-60, -60}, {84, 84});
    o->AddComponent<Image>([](Image& i) {
        i.tint = {0.85f, 0.2f, 0.2f, 1};
        i.pictureName = "rounded";
    });
    Text(game, o, "Caption", {0.5f, 0.5f}, {0, 0}, {84, 84}, "X", 44, kWhite);
    o->AddComponent<Button>([&](Button& b) { b.AddListener(std::move(onClose)); });
}

}  // namespace

void TestAdViews::Wake() { Build(); }

// Creates all three views up front; from then on they are only switched on and off. `banner` and
// `rewarded` must be set before this runs, because the button handlers copy them: replacing a
// field later would leave the buttons calling the old service.
void TestAdViews::Build() {
    Game& g = game();
    SceneObject* root = &object();

    // The standard banner, 320 x 50 points, as it sits on a landscape phone.
    SceneObject* strip = Box(g, root, kBannerName, {0.5f, 1}, {0, -50}, {512, 100});
    strip->AddComponent<Image>([](Image& i) { i.tint = kBannerTint; });
    Text(g, strip, "Badge", {0, 0.5f}, {62, 0}, {100, 64}, "TEST AD", 22, kInk);
    bannerText_ = Text(g, strip, "Text", {0.5f, 0.5f}, {50, 0}, {390, 80}, "", 24, kInk, false);
    bannerStrip_ = strip;

    // A local copy lets the handler hold the service itself and not `this`.
    std::shared_ptr<TestBannerAdService> bannerService = banner;
    SceneObject* interstitial = Page(g, root, kInterstitialName, kPageTint);
    // Taps beside the close button do nothing here, whereas on the video page they count as clicks
    // on the ad.
    Backdrop(interstitial, nullptr);
    Text(g, interstitial, "Title", {0.5f, 0.5f}, {0, 90}, {900, 120}, "TEST AD", 96, kBannerTint);
    Text(g, interstitial, "Text", {0.5f, 0.5f}, {0, -20}, {900, 60}, "Full-screen ad from the test ad network", 30, kWhite,
         false);
    CloseButton(g, interstitial, kInterstitialCloseName, [bannerService] {
        if (bannerService) bannerService->CloseInterstitial();
    });
    interstitialPage_ = interstitial;

    std::shared_ptr<TestRewardedAdService> videoService = rewarded;
    SceneObject* video = Page(g, root, kVideoName, kVideoTint);
    Backdrop(video, [videoService] {
        if (videoService) videoService->ClickVideo();
    });
    Text(g, video, "Title", {0.5f, 0.5f}, {0, 120}, {900, 110}, "TEST VIDEO", 88, kWhite);
    Text(g, video, "Text", {0.5f, 0.5f}, {0, 40}, {900, 50}, "Watch to the end for the reward", 30, kWhite, false);
    countdown_ = Text(g, video, kVideoCountdownName, {0.5f, 0.5f}, {0, -70}, {300, 140}, "", 110, kBannerTint);
    CloseButton(g, video, kVideoCloseName, [videoService] {
        if (videoService) videoService->CloseVideo();
    });
    videoPage_ = video;
    // Hides whatever has nothing to show yet, so the new pages do not wait for the first
    // AfterUpdate.
    Sync();
}

void TestAdViews::Update() {
    // Comes first because the services compare against the network's clock: the end of a video is
    // then judged by this frame's time.
    if (network) network->Advance(time().realtime);
    // The frequency cap waits for the first ride: its race manager has started.
    if (banner && !banner->rideStarted() && GameManager::instance && GameManager::instance->started())
        banner->NoteRideStarted();
    // Must follow Advance; run before it, a video that has played out would stay until the next
    // frame.
    if (rewarded) rewarded->Tick();
}

// After the frame's call pass, so what its answers changed is drawn in the same frame.
void TestAdViews::AfterUpdate() { Sync(); }

// Derives every view from the services' current state, so a missed or repeated call does no harm.
// `shownBanner_` and `shownSeconds_` remember what the labels were last written for.
void TestAdViews::Sync() {
    const TestBannerView* shown = banner ? banner->VisibleBanner() : nullptr;
    if (bannerStrip_) bannerStrip_->SetActive(shown != nullptr);
    // Texts change only when what they show does, so a steady frame allocates nothing.
    if (shown && bannerText_ && shown != shownBanner_) bannerText_->text = "Banner  " + shown->unitId();
    // Also stored when null, so a banner that returns after being hidden has its text written
    // again. The pointer is only compared, never followed.
    shownBanner_ = shown;
    if (interstitialPage_) interstitialPage_->SetActive(banner && banner->screen().interstitialOpen);
    const bool playing = rewarded && rewarded->videoPlaying();
    if (videoPage_) videoPage_->SetActive(playing);
    // Rounded up so that 4.2 seconds left reads "5" and the last fraction still reads "1". -1
    // stands for no video and differs from a real 0, so the label is emptied once when the video
    // ends.
    const int secondsLeft = playing ? static_cast<int>(std::ceil(rewarded->videoSecondsLeft())) : -1;
    if (countdown_ && secondsLeft != shownSeconds_) countdown_->text = secondsLeft >= 0 ? std::to_string(secondsLeft) : "";
    shownSeconds_ = secondsLeft;
}

const std::string& TestAdViews::countdownText() const {
    // The function returns a reference, so before Build has made the label it needs an empty
    // string that outlives the call.
    static const std::string kNone;
    return countdown_ ? countdown_->text : kNone;
}

void TestAdViews::SetOffline(bool offline) {
    if (network) network->SetOffline(offline);
    // The cast gives null for any other kind of device, whose reachability is then left alone.
    // Coming back online sets a local area connection, whatever the headless device had before.
    if (auto* headless = dynamic_cast<HeadlessDevice*>(&game().device()))
        headless->reachable = offline ? Reachability::NotReachable : Reachability::ViaLocalArea;
}

// Nothing here calls ResolveCap, so `settings.cap` must already hold the cap the run is to apply.
TestAdViews* InstallTestAdServices(Game& game, const TestAdSettings& settings) {
    auto network = std::make_shared<TestAdNetwork>(game.mainThread(), settings);
    auto bannerService = std::make_shared<TestBannerAdService>(network);
    auto rewardedService = std::make_shared<TestRewardedAdService>(network);
    // Only the offline case is written; otherwise the device keeps the reachability it was given.
    if (settings.offline)
        if (auto* headless = dynamic_cast<HeadlessDevice*>(&game.device())) headless->reachable = Reachability::NotReachable;

    SceneObject* host = game.CreateObject("TestAdNetwork");
    // The services and their views have to outlast a scene, or an ad loaded in one could not be
    // shown in the next.
    game.KeepAcrossLoads(host);
    host->AddComponent<UiCanvas>([](UiCanvas& c) { c.sortOrder = TestAdViews::kSortOrder; });
    host->AddComponent<AdServices>([&](AdServices& s) {
        s.banner = bannerService;
        s.rewarded = rewardedService;
    });
    // The fields are filled in the setup callback because Build copies the services into the
    // button handlers; filled after AddComponent returns, they could come too late for that.
    return host->AddComponent<TestAdViews>([&](TestAdViews& v) {
        v.network = network;
        v.banner = bannerService;
        v.rewarded = rewardedService;
    });
}

}  // namespace ls
