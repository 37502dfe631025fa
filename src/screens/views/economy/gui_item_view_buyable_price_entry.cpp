/*
 * Shows one price of a buyable and starts its purchase. The view's item is a BuyablePriceEntry
 * value with a raw pointer to its owner, and entry() is the gate that checks this pointer against
 * the GamePurchases module. The other getters go through entry(), so each read repeats the check,
 * and Buy() builds its request from buyable() and price().
 */
#include "screens/views/economy/gui_item_view_buyable_price_entry.h"

#include "app/app_modules.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::optional<BuyablePriceEntry> GUIItemViewBuyablePriceEntry::entry() const {
    const Engine::Any held = item();
    const BuyablePriceEntry* value = held.GetIf<BuyablePriceEntry>();
    if (value == nullptr || value->buyableEntry == nullptr) return std::nullopt;
    // The owner is read only while the live module holds it: a stale entry is never followed.
    const GamePurchases* purchases = AppModules::GetInstance<GamePurchases>();
    if (purchases == nullptr) return std::nullopt;
    for (const BuyableEntry& owner : purchases->entries()) {
        // Only addresses are compared, so a stale pointer is not dereferenced here. The loop
        // variable must stay a reference: a copied element would have an address of its own and
        // never match.
        if (&owner == value->buyableEntry) return *value;
    }
    return std::nullopt;
}

const BuyableEntry* GUIItemViewBuyablePriceEntry::buyableEntry() const {
    const std::optional<BuyablePriceEntry> found = entry();
    // The pointer leads to the module's entry, not into the local copy, so it outlives `found`. It
    // should be used at once and not stored.
    return found ? found->buyableEntry : nullptr;
}

Engine::Ref<IBuyable> GUIItemViewBuyablePriceEntry::buyable() const {
    const BuyableEntry* owner = buyableEntry();
    return owner != nullptr ? owner->info : Engine::Ref<IBuyable>();
}

std::optional<PaymentData> GUIItemViewBuyablePriceEntry::price() const {
    const std::optional<BuyablePriceEntry> found = entry();
    const PaymentData* price = found ? found->price() : nullptr;
    // An entry can pass the owner check and still have no price, so this second test is needed
    // before the dereference.
    if (price == nullptr) return std::nullopt;
    return *price;
}

int32_t GUIItemViewBuyablePriceEntry::index() const {
    const std::optional<BuyablePriceEntry> found = entry();
    return found ? found->index : -1;
}

void GUIItemViewBuyablePriceEntry::Buy() {
    GamePurchases* purchases = AppModules::GetInstance<GamePurchases>();
    const Engine::Ref<IBuyable> item = buyable();
    const std::optional<PaymentData> cost = price();
    // Without the module, a checked owner or a price, the press does nothing. Only the item and
    // the price's currency are passed on, not the amount.
    if (purchases == nullptr || !item || !cost) return;
    purchases->BuyBuyableItem(item, cost->gameResource);
}

void GUIItemViewBuyablePriceEntry::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewBuyablePriceEntry;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBuyablePriceEntry")
        .Base<GUIItemView>()
        .Property("entry", &T::entry)
        .Property("buyable", &T::buyable)
        .Property("price", &T::price)
        .Property("index", &T::index)
        .Method("Buy", &T::Buy);
}

}  // namespace Corvel::Brolt
