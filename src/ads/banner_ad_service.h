#pragma once
// The banner and full-screen (interstitial) ad network as the game sees it. On a phone an
// implementation forwards to the network's SDK; on the desktop and headless the test ad
// service plays the network. Every callback runs on the main thread: implementations whose
// SDK answers on its own threads hand the callbacks over through the game's MainThreadQueue.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ls {

enum class BannerSize { Standard };       // the network's standard phone banner, 320 x 50 points
enum class BannerPosition { Top };         // centred at the top edge of the screen

// What one ad request asks for: the keywords that target it.
class AdRequest {
public:
    class Builder {
    public:
        Builder& AddKeyword(std::string keyword) {
            keywords_.insert(std::move(keyword));
            return *this;
        }
        AdRequest Build() const { return AdRequest(keywords_); }

    private:
        std::set<std::string> keywords_;
    };
    const std::set<std::string>& keywords() const { return keywords_; }

private:
    explicit AdRequest(std::set<std::string> keywords) : keywords_(std::move(keywords)) {}
    std::set<std::string> keywords_;
};

// Why a load failed, as the network tells it.
struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
};

// Which source served an ad, for the log.
struct AdResponseInfo {
    std::string responseId;
    std::string adapter;
};

// Texts for the log.
std::string Describe(const AdError& error);
std::string Describe(const AdResponseInfo& info);

// One banner slot. Loading fills it; a loaded banner is visible unless hidden.
class BannerView {
public:
    virtual ~BannerView() = default;
    // Main thread, once for each load: no error when the banner filled, or why it did not.
    std::function<void(const std::optional<AdError>& error)> onLoadAnswered;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

// One loaded full-screen ad; it can be shown once.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    // Loaded, not yet shown and not destroyed.
    virtual bool CanShowAd() const = 0;
    // Covers the game with the ad until the player closes it.
    virtual void Show() = 0;
    // Releases the ad; a page already open stays until it is closed.
    virtual void Destroy() = 0;
    virtual AdResponseInfo GetResponseInfo() const = 0;
};

// Either an ad or an error (the ad empty).
using InterstitialLoadCallback =
    std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error)>;

class BannerAdService {
public:
    virtual ~BannerAdService() = default;
    // Starts the network; `onComplete` runs once it is ready.
    virtual void Initialize(std::function<void()> onComplete) = 0;
    virtual std::shared_ptr<BannerView> CreateBanner(const std::string& unitId, BannerSize size,
                                                     BannerPosition position) = 0;
    virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                  InterstitialLoadCallback onLoaded) = 0;
};

}  // namespace ls
