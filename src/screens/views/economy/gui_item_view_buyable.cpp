/*
 * Reads the view's data item as a buyable and publishes its prices and purchase state as reflected
 * properties. Each getter starts from info(), directly or through entry(), and casts the item
 * afresh, so this code caches nothing between reads. Price entries take a longer path: entry()
 * looks the buyable up in the GamePurchases module and priceEntries() copies what it finds.
 */
#include "screens/views/economy/gui_item_view_buyable.h"

#include "app/app_modules.h"
#include "economy/purchases/game_purchases.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

Engine::Ref<IBuyable> GUIItemViewBuyable::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    // A dynamic_cast of a null pointer gives null, so a missing item and one that is not an
    // IBuyable end the same way.
    return Engine::Ref<IBuyable>(dynamic_cast<IBuyable*>(item.get()));
}

BuyableEntry* GUIItemViewBuyable::entry() const {
    const GamePurchases* purchases = AppModules::GetInstance<GamePurchases>();
    const Engine::Ref<IBuyable> buyable = info();
    return purchases != nullptr && buyable ? purchases->GetBuyableEntry(buyable.get()) : nullptr;
}

bool GUIItemViewBuyable::bought() const {
    const Engine::Ref<IBuyable> buyable = info();
    // The test for none has to come first, because IsBought is handed the dereferenced buyable.
    return !buyable || BuyableUtils::IsBought(*buyable);
}

bool GUIItemViewBuyable::isFree() const {
    const Engine::Ref<IBuyable> buyable = info();
    return !buyable || BuyableUtils::IsFreePayment(*buyable);
}

std::vector<PaymentData> GUIItemViewBuyable::prices() const {
    const Engine::Ref<IBuyable> buyable = info();
    return buyable ? buyable->prices() : std::vector<PaymentData>();
}

std::optional<PaymentData> GUIItemViewBuyable::mainPrice() const {
    const Engine::Ref<IBuyable> buyable = info();
    // front() on an empty vector is undefined, so an item without prices has to leave here.
    if (!buyable || buyable->prices().empty()) return std::nullopt;
    return buyable->prices().front();
}

std::vector<BuyablePriceEntry> GUIItemViewBuyable::priceEntries() const {
    const BuyableEntry* found = entry();
    return found != nullptr ? found->prices() : std::vector<BuyablePriceEntry>();
}

void GUIItemViewBuyable::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewBuyable;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewBuyable")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("bought", &T::bought)
        .Property("isFree", &T::isFree)
        .Property("prices", &T::prices)
        .Property("mainPrice", &T::mainPrice)
        .Property("priceEntries", &T::priceEntries);
}

}  // namespace Corvel::Brolt
