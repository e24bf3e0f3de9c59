#pragma once
// The rewarded-video service of the desktop and headless builds: plays the service on the
// test ad network's worker thread, and plays each shown video for a length of real time. The
// test ad views draw the video with its countdown and close button: closing it before the end
// is a skip, reaching the end a completed view.
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ads/rewarded_ad_service.h"

namespace ls {

class TestAdNetwork;

class TestRewardedAdService : public RewardedAdService,
                              public std::enable_shared_from_this<TestRewardedAdService> {
public:
    explicit TestRewardedAdService(std::shared_ptr<TestAdNetwork> network);

    bool IsInitialized() const override { return initializeCalls_ > 0; }
    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<RewardedInitListener> listener) override;
    void Load(const std::string& adUnitId, std::weak_ptr<RewardedLoadListener> listener) override;
    void Show(const std::string& adUnitId, std::weak_ptr<RewardedShowListener> listener) override;

    // Main thread, once a frame after the network's Advance: ends a video that has played out.
    void Tick();
    // The player closes the video (a skip before its end).
    void CloseVideo();
    // The player taps the video itself.
    void ClickVideo();
    // The video is torn down without a known end (the app was sent away, say).
    void AbortVideo();

    bool videoPlaying() const { return video_.has_value(); }
    // Real seconds left of the playing video (0 when none).
    double videoSecondsLeft() const;
    const std::string& videoUnit() const;
    bool IsLoaded(const std::string& adUnitId) const { return loaded_.count(adUnitId) > 0; }
    int initializeCalls() const { return initializeCalls_; }
    int loadsAsked() const { return loadsAsked_; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }

private:
    struct Video {
        std::string unit;
        double endsAt;
        std::weak_ptr<RewardedShowListener> listener;
    };
    void FailShow(const std::string& unit, std::weak_ptr<RewardedShowListener> listener, RewardedShowError error,
                  std::string message);
    void EndVideo(ShowCompletionState state);

    std::shared_ptr<TestAdNetwork> network_;
    int initializeCalls_ = 0;
    int loadsAsked_ = 0;
    bool ready_ = false;  // the start has completed
    std::string gameId_;
    bool testMode_ = false;
    std::set<std::string> loaded_;  // units with a video waiting to be shown
    std::optional<Video> video_;
};

}  // namespace ls
