/*
 * Both overloads end in one balance check and one store step; the key version only supplies a
 * delivery that sets the owned flag.
 */
#include "menus/coin_purchase.h"

#include "core/keys.h"
#include "core/store.h"
#include "menus/main_menu.h"
#include "world/stored_choices.h"
#include "world/world_util.h"

namespace ls {

bool BuyWithCoins(Store& store, std::string_view ownedKey, int price, MainMenu* menu) {
    return BuyWithCoins(store, price, menu, [&] { keys::SetFlag(store, ownedKey); });
}

bool BuyWithCoins(Store& store, int price, MainMenu* menu, const std::function<void()>& deliver) {
    const int coins = StoredCoins(store);
    if (coins < price) {
        if (menu) Show(menu->shopWindow, true);
        return false;
    }
    {
        StoreStep step(store);
        deliver();
        // Uses the balance read before `deliver` ran, so a delivery that changed the coins itself
        // would be overwritten.
        store.SetInt(keys::kCoins, coins - price);
    }
    if (menu) menu->RefreshCoins();
    return true;
}

}  // namespace ls
