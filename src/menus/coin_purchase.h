#pragma once
// The garage's rule for anything bought with coins (a bike, a road, an upgrade): exactly
// enough coins buys, one short opens the coin shop instead.
#include <functional>
#include <string_view>

namespace ls {

class MainMenu;
class Store;

// Marks `ownedKey` owned and takes `price` from "Coins", both in one store step, when the
// balance covers the price; otherwise shows the menu's coin shop. True when bought. Callers
// that write more with the purchase (the choice of what was bought) hold their own StoreStep
// around this call so that it all reaches the save together.
bool BuyWithCoins(Store& store, std::string_view ownedKey, int price, MainMenu* menu);
// The same rule for any purchase: `deliver` writes what was bought, in the step that takes
// the coins.
bool BuyWithCoins(Store& store, int price, MainMenu* menu, const std::function<void()>& deliver);

}  // namespace ls
