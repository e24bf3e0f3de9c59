/*
 * Plays the rewarded video service from start to finished view. Initialize sets `ready_` when its
 * answer succeeds, a successful Load puts the unit in `loaded_`, and Show takes it out again and
 * sets `video_` until EndVideo clears it. Starts and loads are answered after the latency, while
 * the events of a show go through the network's Answer with no delay. Listeners are held weakly
 * throughout, so one that has gone is skipped while the service's state still moves on.
 */
#include "ads/test_rewarded_ad_service.h"

#include "ads/test_ad_network.h"

namespace ls {

TestRewardedAdService::TestRewardedAdService(std::shared_ptr<TestAdNetwork> network) : network_(std::move(network)) {}

void TestRewardedAdService::Initialize(const std::string& gameId, bool testMode,
                                       std::weak_ptr<RewardedInitListener> listener) {
    // Makes IsInitialized true from the first call, even if the start fails; whether videos can be
    // shown depends on `ready_`.
    ++initializeCalls_;
    gameId_ = gameId;
    testMode_ = testMode;
    const TestAdSettings& s = network_->settings();
    if (s.neverAnswer) return;
    TestAdNetwork* network = network_.get();
    // An empty game id fails on a healthy network too, and is the error reported when `failInit`
    // is set as well.
    const bool fail = s.failInit || gameId.empty();
    std::weak_ptr<TestRewardedAdService> self = weak_from_this();
    network_->Schedule(s.latency, [self, network, listener, fail, empty = gameId.empty()] {
        network->Raise([self, listener, fail, empty] {
            auto service = self.lock();
            auto l = listener.lock();
            if (!service) return;
            if (fail) {
                if (l)
                    l->OnInitializationFailed(empty ? RewardedInitError::InvalidArgument : RewardedInitError::InternalError,
                                              empty ? "the game id is empty" : "the test network fails every start");
                return;
            }
            // Set before the listener is told, so a Show made from OnInitializationComplete
            // already passes the ready check.
            service->ready_ = true;
            if (l) l->OnInitializationComplete();
        });
    });
}

// Whether the service has started is checked when the answer arrives: a load asked while the start
// is still pending succeeds if the start completes first.
void TestRewardedAdService::Load(const std::string& adUnitId, std::weak_ptr<RewardedLoadListener> listener) {
    ++loadsAsked_;
    if (network_->settings().neverAnswer) return;
    TestAdNetwork* network = network_.get();
    std::weak_ptr<TestRewardedAdService> self = weak_from_this();
    network_->Schedule(network_->settings().latency, [self, network, adUnitId, listener] {
        const std::optional<AdError> error = network->DrawLoadOutcome();
        // Read together with the outcome, so the reported kind fits the connection at that moment
        // and not at the time of asking.
        const bool offline = network->offline();
        network->Raise([self, adUnitId, listener, error, offline] {
            auto service = self.lock();
            auto l = listener.lock();
            if (!service) return;
            if (!service->ready_) {
                if (l) l->OnAdFailedToLoad(adUnitId, RewardedLoadError::NotInitialized, "the service has not started");
                return;
            }
            if (error) {
                // Being offline outranks the error's own code; after that, code 3 becomes NoFill
                // and any other code InternalError.
                const RewardedLoadError kind = offline                      ? RewardedLoadError::NoConnection
                                               : error->code == 3          ? RewardedLoadError::NoFill
                                                                            : RewardedLoadError::InternalError;
                if (l) l->OnAdFailedToLoad(adUnitId, kind, error->message);
                return;
            }
            // A set, so loading a unit twice before showing it still gives one show. It is filled
            // before the listener is told, so OnAdLoaded may show the unit right away.
            service->loaded_.insert(adUnitId);
            if (l) l->OnAdLoaded(adUnitId);
        });
    });
}

void TestRewardedAdService::FailShow(const std::string& unit, std::weak_ptr<RewardedShowListener> listener,
                                     RewardedShowError error, std::string message) {
    network_->Answer(0, [unit, listener, error, message] {
        if (auto l = listener.lock()) l->OnShowFailure(unit, error, message);
    });
}

// The first check that fails decides the error. Taking the unit out of `loaded_` comes last
// because it uses up the video: a show refused for being offline, say, leaves the video loaded for
// another try.
void TestRewardedAdService::Show(const std::string& adUnitId, std::weak_ptr<RewardedShowListener> listener) {
    const TestAdSettings& s = network_->settings();
    if (video_) return FailShow(adUnitId, listener, RewardedShowError::AlreadyShowing, "a video is already playing");
    if (!ready_) return FailShow(adUnitId, listener, RewardedShowError::NotInitialized, "the service has not started");
    if (network_->offline()) return FailShow(adUnitId, listener, RewardedShowError::NoConnection, "the device is offline");
    if (s.failShow) return FailShow(adUnitId, listener, RewardedShowError::VideoPlayerError, "the test network fails every show");
    if (!loaded_.erase(adUnitId)) return FailShow(adUnitId, listener, RewardedShowError::NotReady, "no video is loaded for the unit");
    // Set at once, before OnShowStart is delivered, so a second Show in between gets
    // AlreadyShowing. With the network's clock at 100 and video=5, the video ends at 105.
    video_ = Video{adUnitId, network_->now() + s.videoSeconds, listener};
    network_->Answer(0, [adUnitId, listener] {
        if (auto l = listener.lock()) l->OnShowStart(adUnitId);
    });
}

double TestRewardedAdService::videoSecondsLeft() const {
    // The clock can pass `endsAt` before Tick has ended the video; the clamp keeps the countdown
    // from going negative.
    return video_ ? std::max(0.0, video_->endsAt - network_->now()) : 0.0;
}

const std::string& TestRewardedAdService::videoUnit() const {
    static const std::string kNone;
    return video_ ? video_->unit : kNone;
}

// The one way a video ends, whatever the reason. Without a video it does nothing, so a close and a
// Tick in the same frame report a single completion.
void TestRewardedAdService::EndVideo(ShowCompletionState state) {
    if (!video_) return;
    Video ended = std::move(*video_);
    // Cleared before the answer is queued, so the listener can show the next video from
    // OnShowComplete.
    video_.reset();
    network_->Answer(0, [ended, state] {
        if (auto l = ended.listener.lock()) l->OnShowComplete(ended.unit, state);
    });
}

void TestRewardedAdService::Tick() {
    if (video_ && network_->now() >= video_->endsAt) EndVideo(ShowCompletionState::Completed);
}

void TestRewardedAdService::CloseVideo() {
    // With `endsAt` at 105, closing at 104.9 is a skip, while closing at 105 or later, before Tick
    // has run, still counts as completed. The other branch is also reached with no video, where
    // EndVideo returns.
    if (video_ && network_->now() < video_->endsAt) EndVideo(ShowCompletionState::Skipped);
    else EndVideo(ShowCompletionState::Completed);
}

void TestRewardedAdService::ClickVideo() {
    if (!video_) return;
    // The click does not end the video. Unit and listener are copied because `video_` may be empty
    // by the time the answer runs.
    network_->Answer(0, [unit = video_->unit, listener = video_->listener] {
        if (auto l = listener.lock()) l->OnShowClick(unit);
    });
}

// Unknown keeps a torn-down video apart from both a skip and a completed view.
void TestRewardedAdService::AbortVideo() { EndVideo(ShowCompletionState::Unknown); }

}  // namespace ls
