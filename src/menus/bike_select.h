#pragma once
// The garage: browse bikes 0 to 4 on the stand, buy one with coins or unlock it with
// rewarded videos; an owned bike becomes the one to ride the moment it is shown, and its
// engine, brakes and handling can be upgraded with coins.
#include <functional>
#include <vector>

#include "core/behaviour.h"
#include "core/ui.h"
#include "ride/bike_upgrades.h"

namespace ls {

class Game;
class MainMenu;
class SceneObject;

class BikeSelect : public Behaviour {
public:
    LS_COMPONENT(BikeSelect)

    Ref<MainMenu> mainMenu;                // found on start
    std::vector<Ref<SceneObject>> bikes;   // templates tagged "Player", index = bike number
    // Builds bike n's template the first time it is shown, for a slot of `bikes` left empty:
    // a menu reads the model of no bike the player does not look at.
    std::function<SceneObject*(Game&, int)> makeBike;
    Ref<SceneObject> spawnPoint;           // where the shown copy stands
    Ref<SceneObject> buyButton, watchAdButton;
    int currentID = 0;
    std::vector<int> bikePrices;  // coins
    std::vector<int> bikeVideos;  // completed videos that unlock each bike
    Ref<Label> currentBikePrice;
    Ref<Label> currentBikeVideosText;  // rich text
    Ref<SceneObject> NextBTN, PrevBTN;  // each holds a button
    int value = 0;
    UpgradeCatalog upgrades;  // prices of each level, the same for every bike

    void VisitRefs(RefVisitor& v) override {
        v(mainMenu, spawnPoint, buyButton, watchAdButton, currentBikePrice, currentBikeVideosText, NextBTN, PrevBTN,
          bikes);
    }

    void Nextbtn();
    void Previousbtn();
    void BuyCurrentBike();
    void WatchVideoAd();
    void UnlockBikeOnWatchAD();
    // The next level of an upgrade of the shown bike, if it is owned and not at level 3:
    // exactly enough coins buys it, fewer open the coin shop. True when bought.
    bool BuyUpgrade(UpgradeKind kind);
    void BuyEngine() { BuyUpgrade(UpgradeKind::Engine); }
    void BuyBrakes() { BuyUpgrade(UpgradeKind::Brakes); }
    void BuyHandling() { BuyUpgrade(UpgradeKind::Handling); }
    bool ShownBikeOwned() const { return Owned(currentID); }

    void Start() override;

    // The copy on the stand (none before start).
    SceneObject* shownBike() const;

private:
    int LastBike() const;
    bool Owned(int n) const;
    int Price(int n) const;
    int VideosNeeded(int n) const;
    void ShowBike(int n);
    void SelectBike(int n);
    void ShowButtons(bool shown);
    void RefreshVideos(int n);
};

}  // namespace ls
