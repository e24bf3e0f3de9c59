#pragma once
// The daily reward chest of the main menu: a row of day cards built from the reward table, of
// which one is the current day. Its chest opens once `msToWait` has passed since the last
// claim (before the first claim, since the menu first started); claiming pays the day's coins
// through the menu and moves on to the next day, back to day 1 after the last. The countdown,
// or "CLAIM", shows on the current card and on the chest button outside the panel.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/behaviour.h"
#include "core/ref.h"
#include "menus/daily_reward_info.h"

namespace ls {

class AudioSource;
class Button;
class DailyRewardCard;
class Label;
class SceneObject;

class Daily_Reward_Manager : public Behaviour {
public:
    LS_COMPONENT(Daily_Reward_Manager)

    // Designer-set.
    std::vector<DailyRewardInfo> TotalReward;  // day 1 first
    Ref<SceneObject> DailyRewardPanel;
    Ref<SceneObject> DailyRewardContainer;  // parent of the day cards only
    Ref<SceneObject> DailyRewardCard;       // the card template, with its card and a button
    Ref<Label> mainTimer;                   // the countdown on the chest button
    float msToWait = 5000;                  // milliseconds between claims
    const AudioClip* buttonClickSound = nullptr;

    const AudioClip* CurrentRewardAudioClip = nullptr;
    Ref<AudioSource> audioSource;
    std::vector<Ref<Button>> chestButton;  // the cards' buttons, in day order
    uint64_t LastChestOpen = 0;            // ticks of the last claim
    Ref<Label> chestTimer;                 // the current card's status label

    void OpenDailyReward();
    void CloseDailyReward();

    void Start() override;
    void Update() override;

    // The index of the current day: the stored "ChestsOpened", day 1 when it is outside the table.
    int CurrentDay() const;
    // Seconds until the chest opens (negative once it is ready), at the device's time now.
    double RemainingSeconds() const;
    bool ChestReady() const { return RemainingSeconds() < 0; }
    // " 1h 02m 05s": whole seconds, rounded once, split into hours, minutes and seconds.
    static std::string CountdownText(double remainingSeconds);
    // A stored claim time: its decimal digits as an unsigned 64-bit number, or none.
    static std::optional<uint64_t> ParseTicks(const std::string& text);

    void VisitRefs(RefVisitor& v) override {
        v(DailyRewardPanel, DailyRewardContainer, DailyRewardCard, mainTimer, audioSource, chestButton, chestTimer);
    }

private:
    void BuildCards();
    void RefreshCards();
    void DayInfo();
    void Claim();
    ls::DailyRewardCard* CardAt(int day) const;
    uint64_t NowTicks() const;
    void PlayOnce(const AudioClip* clip);
};

}  // namespace ls
