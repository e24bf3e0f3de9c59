#pragma once
// The rewarded-video ad service as the game sees it. On a phone an implementation forwards to
// the service's SDK; on the desktop and headless the test ad service plays it. Listeners are
// held weakly (a listener gone by the time its answer arrives is skipped) and are called on
// the main thread only: implementations hand callbacks over through the game's MainThreadQueue.
#include <memory>
#include <string>
#include <string_view>

namespace ls {

enum class RewardedInitError { Unknown, InternalError, InvalidArgument, AdBlocked };
enum class RewardedLoadError { Unknown, NotInitialized, InternalError, InvalidArgument, NoFill, NoConnection, Timeout };
enum class RewardedShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection,
                               AlreadyShowing, InternalError, Timeout };
// How a shown video ended.
enum class ShowCompletionState { Skipped, Completed, Unknown };

std::string_view Name(RewardedInitError error);
std::string_view Name(RewardedLoadError error);
std::string_view Name(RewardedShowError error);
std::string_view Name(ShowCompletionState state);

class RewardedInitListener {
public:
    virtual ~RewardedInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(RewardedInitError error, const std::string& message) = 0;
};

class RewardedLoadListener {
public:
    virtual ~RewardedLoadListener() = default;
    virtual void OnAdLoaded(const std::string& adUnitId) = 0;
    virtual void OnAdFailedToLoad(const std::string& adUnitId, RewardedLoadError error, const std::string& message) = 0;
};

class RewardedShowListener {
public:
    virtual ~RewardedShowListener() = default;
    virtual void OnShowFailure(const std::string& adUnitId, RewardedShowError error, const std::string& message) = 0;
    virtual void OnShowStart(const std::string& adUnitId) = 0;
    virtual void OnShowClick(const std::string& adUnitId) = 0;
    virtual void OnShowComplete(const std::string& adUnitId, ShowCompletionState state) = 0;
};

class RewardedAdService {
public:
    virtual ~RewardedAdService() = default;
    // True once Initialize has been called in this run of the app.
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<RewardedInitListener> listener) = 0;
    // Fetches one video for the unit and answers once.
    virtual void Load(const std::string& adUnitId, std::weak_ptr<RewardedLoadListener> listener) = 0;
    // Plays the unit's loaded video full screen; without one it answers with a show failure.
    virtual void Show(const std::string& adUnitId, std::weak_ptr<RewardedShowListener> listener) = 0;
};

}  // namespace ls
