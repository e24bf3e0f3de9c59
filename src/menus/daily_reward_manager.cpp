/*
 * Turns a stored claim time and a stored day index into the state of a row of cards. Start loads
 * or seeds the time, builds the cards and paints them; Update then rewrites the countdown until
 * the wait is over and enables the current card's button, whose listener runs Claim. Claim stores
 * the new time and day and repaints, which sets Update counting again. The button's interactable
 * flag doubles as the mark that the chest is already open.
 */
#include "menus/daily_reward_manager.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/audio.h"
#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/store.h"
#include "core/ui.h"
#include "menus/daily_reward_card.h"
#include "menus/main_menu.h"

namespace ls {

namespace {
// That makes one tick 100 nanoseconds.
constexpr uint64_t kTicksPerMillisecond = 10'000;
}

std::optional<uint64_t> Daily_Reward_Manager::ParseTicks(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be digits that fit: "12x" stops before the end, while "-5" or a number
    // beyond 64 bits gives an error, so each yields none.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string Daily_Reward_Manager::CountdownText(double remainingSeconds) {
    // Rounding comes before the split, so 59.6 shows as 0h 01m 00s and not as 60 seconds; a
    // negative time shows as zero.
    const long long total = std::max(0LL, std::llround(remainingSeconds));
    char text[48];
    std::snprintf(text, sizeof text, " %lldh %02lldm %02llds", total / 3600, total % 3600 / 60, total % 60);
    return text;
}

uint64_t Daily_Reward_Manager::NowTicks() const { return static_cast<uint64_t>(game().device().NowTicks()); }

double Daily_Reward_Manager::RemainingSeconds() const {
    // Unsigned: a clock set back before the last claim wraps to a huge elapsed time, so the
    // chest opens at once.
    const uint64_t elapsedMs = (NowTicks() - LastChestOpen) / kTicksPerMillisecond;
    // With 5000 to wait and 7000 gone this gives -2. Exactly 0 still counts as waiting, since the
    // chest opens only below zero.
    return (static_cast<double>(msToWait) - static_cast<double>(elapsedMs)) / 1000;
}

// An empty table also gives 0, which is then no valid index, so code that indexes a list with the
// result checks the size first.
int Daily_Reward_Manager::CurrentDay() const {
    const int stored = store().GetInt(keys::kChestsOpened);
    return stored >= 0 && stored < static_cast<int>(TotalReward.size()) ? stored : 0;
}

ls::DailyRewardCard* Daily_Reward_Manager::CardAt(int day) const {
    // Relies on a card's position among the children being its day, so another child placed ahead
    // of the cards would shift them all.
    if (!DailyRewardContainer || day < 0 || day >= DailyRewardContainer->childCount()) return nullptr;
    return DailyRewardContainer->GetChild(day)->GetComponent<ls::DailyRewardCard>();
}

void Daily_Reward_Manager::PlayOnce(const AudioClip* clip) {
    if (audioSource && clip) audioSource->PlayOneShot(clip);
}

void Daily_Reward_Manager::OpenDailyReward() {
    PlayOnce(buttonClickSound);
    if (DailyRewardPanel) DailyRewardPanel->SetActive(true);
}

void Daily_Reward_Manager::CloseDailyReward() {
    PlayOnce(buttonClickSound);
    if (DailyRewardPanel) DailyRewardPanel->SetActive(false);
}

void Daily_Reward_Manager::Start() {
    audioSource = object().GetComponent<AudioSource>();
    const std::string stored = store().GetString(keys::kLastChestOpen, "");
    // A value that is not a tick count (a hand-edited save) counts as missing, as on a first start.
    if (!ParseTicks(stored)) {
        const std::string now = std::to_string(NowTicks());
        store().SetString(keys::kLastChestOpen, now);
        log().Debug("1: " + store().GetString(keys::kLastChestOpen, ""));
        log().Debug("2: " + now);
    }
    LastChestOpen = ParseTicks(store().GetString(keys::kLastChestOpen, "")).value_or(NowTicks());
    // BuildCards goes first because RefreshCards walks the button list and the cards it makes.
    BuildCards();
    RefreshCards();
}

void Daily_Reward_Manager::BuildCards() {
    // Sized before the early return, so there is one slot per day, null where no button was built,
    // and Update and Claim can index it by day.
    chestButton.assign(TotalReward.size(), nullptr);
    if (!DailyRewardCard || !DailyRewardContainer) return;
    for (size_t i = 0; i < TotalReward.size(); ++i) {
        const DailyRewardInfo& day = TotalReward[i];
        SceneObject* copy = game().Instantiate(*DailyRewardCard, DailyRewardContainer.get());
        copy->transform().SetLocalScale({1, 1, 1});
        if (auto* card = copy->GetComponent<ls::DailyRewardCard>()) {
            if (card->dayText) card->dayText->text = day.DayInfo;
            if (card->rewardAmountText) card->rewardAmountText->text = std::to_string(day.RewardAmount);
            if (card->rewardSprite) card->rewardSprite->pictureName = day.RewardImage;
        }
        Button* button = copy->GetComponent<Button>();
        chestButton[i] = button;
        // The cards share one handler that carries no day: Claim works on CurrentDay, and Update
        // enables only that card's button.
        if (button) button->AddListener([this] { Claim(); });
    }
}

void Daily_Reward_Manager::DayInfo() {
    const int day = CurrentDay();
    const ls::DailyRewardCard* card = CardAt(day);
    // Update writes the countdown through this label, so DayInfo must run again whenever the
    // stored day changes, or the old card would go on counting.
    chestTimer = card ? card->claimStatus.get() : nullptr;
    CurrentRewardAudioClip = day < static_cast<int>(TotalReward.size()) ? TotalReward[size_t(day)].RewardCollectAudioClip
                                                                       : nullptr;
}

void Daily_Reward_Manager::RefreshCards() {
    DayInfo();
    const int current = CurrentDay();
    const ls::DailyRewardCard* currentCard = CardAt(current);
    for (int i = 0; i < static_cast<int>(chestButton.size()); ++i) {
        const ls::DailyRewardCard* card = CardAt(i);
        if (Button* button = chestButton[size_t(i)].get()) button->interactable = false;
        // The current day falls under COLLECTED as well, until the next Update writes the
        // countdown or CLAIM over it.
        if (card) card->SetStatus(i > current ? "COMING SOON" : "COLLECTED");
        if (currentCard) currentCard->SetStatusPicture(currentCard->CollectedSprite);
    }
}

void Daily_Reward_Manager::Update() {
    const int current = CurrentDay();
    if (current >= static_cast<int>(chestButton.size())) return;
    Button* button = chestButton[size_t(current)].get();
    // An enabled button means the chest was already opened, so the texts stay as they are until
    // Claim disables it. A card without a button passes this check each frame and is simply
    // rewritten.
    if (button && button->interactable) return;
    const ls::DailyRewardCard* card = CardAt(current);
    const double remaining = RemainingSeconds();
    if (remaining < 0) {
        if (chestTimer) chestTimer->text = "CLAIM";
        if (mainTimer) mainTimer->text = "CLAIM";
        if (card) card->SetStatusPicture(card->claimSprite);
        if (button) button->interactable = true;
        return;
    }
    const std::string text = CountdownText(remaining);
    if (chestTimer) chestTimer->text = text;
    if (mainTimer) mainTimer->text = text;
}

void Daily_Reward_Manager::Claim() {
    const int day = CurrentDay();
    if (day >= static_cast<int>(TotalReward.size())) return;
    // Holds the new claim time, whatever the menu stores for the bonus and the next day in one
    // step, so that the save does not get one without the others.
    StoreStep step(store());
    // Played before RefreshCards, which replaces the clip with the next day's.
    PlayOnce(CurrentRewardAudioClip);
    LastChestOpen = NowTicks();
    store().SetString(keys::kLastChestOpen, std::to_string(LastChestOpen));
    if (Button* button = chestButton[size_t(day)].get()) button->interactable = false;
    if (const ls::DailyRewardCard* card = CardAt(day)) card->SetStatusPicture(card->CollectedSprite);
    if (MainMenu* menu = game().FindObjectOfType<MainMenu>()) menu->GetDailyRewardBonus(TotalReward[size_t(day)].RewardAmount);
    const int last = static_cast<int>(TotalReward.size()) - 1;
    // Must be written before RefreshCards, which reads the day back from the store. With seven
    // days, index 5 stores 6 and index 6 stores 0.
    store().SetInt(keys::kChestsOpened, day < last ? day + 1 : 0);
    RefreshCards();
    DayInfo();
}

}  // namespace ls
