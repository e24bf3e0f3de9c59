// Log texts of the ad services' values.
#include "ads/banner_ad_service.h"
#include "ads/rewarded_ad_service.h"

namespace ls {

// A failed load with code 3 reads "Code: 3, Domain: lanesplit.testads, Message: No fill". An empty
// field leaves its label with nothing after it.
std::string Describe(const AdError& error) {
    return "Code: " + std::to_string(error.code) + ", Domain: " + error.domain + ", Message: " + error.message;
}

std::string Describe(const AdResponseInfo& info) {
    return "Response id: " + info.responseId + ", Adapter: " + info.adapter;
}

// The Name overloads return views of string literals, which stay valid for the whole run. Callers
// that join them to a std::string convert them first.
std::string_view Name(RewardedInitError error) {
    // Without a default case, a compiler can warn when a new enumerator has no text here.
    switch (error) {
        case RewardedInitError::Unknown: return "UNKNOWN";
        case RewardedInitError::InternalError: return "INTERNAL_ERROR";
        case RewardedInitError::InvalidArgument: return "INVALID_ARGUMENT";
        case RewardedInitError::AdBlocked: return "AD_BLOCKED";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "UNKNOWN";
}

std::string_view Name(RewardedLoadError error) {
    switch (error) {
        case RewardedLoadError::Unknown: return "UNKNOWN";
        case RewardedLoadError::NotInitialized: return "NOT_INITIALIZED";
        case RewardedLoadError::InternalError: return "INTERNAL_ERROR";
        case RewardedLoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case RewardedLoadError::NoFill: return "NO_FILL";
        case RewardedLoadError::NoConnection: return "NO_CONNECTION";
        case RewardedLoadError::Timeout: return "TIMEOUT";
    }
    return "UNKNOWN";
}

std::string_view Name(RewardedShowError error) {
    switch (error) {
        case RewardedShowError::NotInitialized: return "NOT_INITIALIZED";
        case RewardedShowError::NotReady: return "NOT_READY";
        case RewardedShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case RewardedShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case RewardedShowError::NoConnection: return "NO_CONNECTION";
        case RewardedShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case RewardedShowError::InternalError: return "INTERNAL_ERROR";
        case RewardedShowError::Timeout: return "TIMEOUT";
    }
    // RewardedShowError has no Unknown enumerator, so a value outside the list is reported as an
    // internal error instead.
    return "INTERNAL_ERROR";
}

// Skipped and Unknown are kept apart here for the text only; MovoAdsManager pays for Completed
// alone.
std::string_view Name(ShowCompletionState state) {
    switch (state) {
        case ShowCompletionState::Skipped: return "SKIPPED";
        case ShowCompletionState::Completed: return "COMPLETED";
        case ShowCompletionState::Unknown: return "UNKNOWN";
    }
    return "UNKNOWN";
}

}  // namespace ls
