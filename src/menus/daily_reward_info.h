#pragma once
// One day of the daily reward table, as the designer made it.
#include <string>

namespace ls {

struct AudioClip;

struct DailyRewardInfo {
    std::string DayInfo = "Day 1";                    // the day's title on its card
    std::string RewardImage;                          // built-in picture shown on the card
    int RewardAmount = 100;                           // coins paid when the day is claimed
    const AudioClip* RewardCollectAudioClip = nullptr;  // played when the day is claimed
};

}  // namespace ls
