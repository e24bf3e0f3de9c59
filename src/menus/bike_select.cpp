#include "menus/bike_select.h"

#include <algorithm>

#include "ads/movo_ads_manager.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/saturating.h"
#include "core/store.h"
#include "menus/coin_purchase.h"
#include "menus/main_menu.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr const char* kPlayerTag = "Player";

void SetClickable(const Ref<SceneObject>& holder, bool clickable) {
    if (!holder) return;
    if (Button* b = holder->GetComponentInChildren<Button>(true)) b->interactable = clickable;
}

int At(const std::vector<int>& list, int n) {
    return n >= 0 && n < static_cast<int>(list.size()) ? list[static_cast<size_t>(n)] : 0;
}

}  // namespace

// Five bikes at most, fewer when the designer gave fewer templates, so a short list never
// indexes past its end.
int BikeSelect::LastBike() const {
    const int listed = static_cast<int>(std::min({bikes.size(), bikePrices.size(), bikeVideos.size()}));
    return std::clamp(listed - 1, 0, kBikeCount - 1);
}

bool BikeSelect::Owned(int n) const { return keys::ReadFlag(store(), keys::BikeKey(n)); }
int BikeSelect::Price(int n) const { return At(bikePrices, n); }
int BikeSelect::VideosNeeded(int n) const { return At(bikeVideos, n); }

SceneObject* BikeSelect::shownBike() const { return game().FindWithTag(kPlayerTag); }

void BikeSelect::Start() {
    // The bike the ride would ride, by the same rule; a stored bike outside the list is not
    // written back.
    currentID = value = StoredBike(store(), LastBike() + 1);
    mainMenu = game().FindObjectOfType<MainMenu>();
    ShowButtons(!Owned(currentID));
    ShowBike(currentID);
    SetClickable(PrevBTN, value != 0);
    SetClickable(NextBTN, value != LastBike());
}

void BikeSelect::ShowButtons(bool shown) {
    Show(buyButton, shown);
    Show(watchAdButton, shown);
}

void BikeSelect::RefreshVideos(int n) {
    if (currentBikeVideosText)
        currentBikeVideosText->text = std::to_string(std::max(store().GetInt(keys::BikeUnlockVideosKey(n)), 0)) + "/" +
                                      std::to_string(VideosNeeded(n));
}

void BikeSelect::ShowBike(int n) {
    if (currentBikePrice) currentBikePrice->text = std::to_string(Price(n)) + " COINS";
    RefreshVideos(n);
    if (SceneObject* old = shownBike()) game().Remove(old);
    if (n >= 0 && n < static_cast<int>(bikes.size()) && !bikes[static_cast<size_t>(n)] && makeBike)
        bikes[static_cast<size_t>(n)] = makeBike(game(), n);
    if (n < static_cast<int>(bikes.size()) && bikes[static_cast<size_t>(n)]) {
        const Transform* at = spawnPoint ? &spawnPoint->transform() : nullptr;
        game().Instantiate(*bikes[static_cast<size_t>(n)], at ? at->position() : Vec3{0, 0, 0},
                           at ? at->rotation() : kIdentityQuat);
    }
}

// Browsing stays within the list: at either end the button does nothing, whoever presses it.
void BikeSelect::Nextbtn() {
    if (value >= LastBike()) return;
    SetClickable(PrevBTN, true);
    ++value;
    SelectBike(value);
    if (value == LastBike()) SetClickable(NextBTN, false);
}

void BikeSelect::Previousbtn() {
    if (value <= 0) return;
    SetClickable(NextBTN, true);
    --value;
    SelectBike(value);
    if (value == 0) SetClickable(PrevBTN, false);
}

void BikeSelect::SelectBike(int n) {
    currentID = n;
    ShowBike(n);
    if (Owned(n)) {
        store().SetInt(keys::kCurrentBike, n);
        ShowButtons(false);
    } else {
        ShowButtons(true);
    }
    currentID = value;
}

void BikeSelect::BuyCurrentBike() {
    if (Owned(currentID)) return;
    // The bike, its payment and its choice reach the save together or not at all.
    StoreStep step(store());
    if (!BuyWithCoins(store(), keys::BikeKey(currentID), Price(currentID), mainMenu.get())) return;
    // An owned bike is offered neither for coins nor for videos.
    ShowButtons(false);
    store().SetInt(keys::kCurrentBike, currentID);
}

bool BikeSelect::BuyUpgrade(UpgradeKind kind) {
    if (!Owned(currentID)) return false;
    // Read as the ride reads it: a damaged level beyond 3 is at the top and buys nothing.
    const int level = StoredUpgradeLevel(store(), currentID, kind);
    if (level >= kUpgradeMaxLevel) return false;
    const std::string key = keys::BikeUpgradeKey(currentID, UpgradeName(kind));
    return BuyWithCoins(store(), upgrades.PriceOfNext(kind, level), mainMenu.get(),
                        [&] { store().SetInt(key, level + 1); });
}

void BikeSelect::WatchVideoAd() {
    if (MovoAdsManager::Instance) MovoAdsManager::Instance->ShowAd(RewardType::bikeUnlock);
}

void BikeSelect::UnlockBikeOnWatchAD() {
    if (Owned(currentID)) return;
    StoreStep step(store());
    const std::string key = keys::BikeUnlockVideosKey(currentID);
    const int watched = SaturatingAdd(std::max(store().GetInt(key), 0), 1);
    store().SetInt(key, watched);
    RefreshVideos(currentID);
    if (watched >= VideosNeeded(currentID)) {
        keys::SetFlag(store(), keys::BikeKey(currentID));
        ShowButtons(false);
        store().SetInt(keys::kCurrentBike, currentID);
    }
}

}  // namespace ls
