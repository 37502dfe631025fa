/*
 * Decodes prices and answers what they mean for the player: whether one is affordable, what it is
 * worth in absolute terms, and whether an item is free, bought or completed. Affordability comes
 * from the counters, worth from GameBalance and bought state from GamePurchases. BuyableEntry
 * takes the key and the free flag from its item once, at construction, so its later reloads need
 * only the profile.
 */
#include "economy/prices/payment_data.h"

#include "app/app_modules.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "economy/counters/game_counters.h"
#include "economy/prices/buyable_entry.h"
#include "economy/purchases/game_purchases.h"
#include "engine/reflect/engine_types.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

void PaymentData::Decode(Json::JsonView jsonObject) {
    gameResource = DB::JsonDBItemUtils::GetDBItem<GameCurrencyInfo>(jsonObject, "gameResource");
    // "item" is tried only when "gameResource" yields no currency. It is also the key
    // CurrencyPriceSerializer writes, so a price in that form decodes here too.
    if (!gameResource) gameResource = DB::JsonDBItemUtils::GetDBItem<GameCurrencyInfo>(jsonObject, "item");
    count = Json::JsonValuesUtils::GetInt32(jsonObject, "count", 0);
}

// The comparison is inclusive: with 100 held, a price of 100 can be bought and one of 101 cannot.
// The price must name a currency that has a counter, even when its count is 0, because GetCount
// runs first.
bool PaymentDataUtils::CanBuy(const PaymentData& price) {
    return GameCountersUtils::GetCount(price.gameResource.get()) >= price.count;
}

float PaymentDataUtils::GetAbsolutePrice(const PaymentData& price) {
    if (!price.gameResource) return 0;
    return GameBalance::GetAbsoluteCount(price.gameResource.get(), price.count);
}

float PaymentDataUtils::GetAbsolutePrice(int32_t price, const GameCurrencyInfo* currency) {
    return GameBalance::GetAbsoluteCount(currency, price);
}

// One free price is enough: an item priced at 100 coins or nothing is free. An item without prices
// is free too.
bool BuyableUtils::IsFreePayment(const IBuyable& item) {
    const std::vector<PaymentData>& prices = item.prices();
    if (prices.empty()) return true;
    for (const PaymentData& price : prices) {
        if (PaymentDataUtils::IsFreePrice(price)) return true;
    }
    return false;
}

// Adds up all the prices instead of picking one: prices worth 2 and 3.5 give 5.5, and an empty
// list gives 0.
float BuyableUtils::GetAbsolutePrice(const IBuyable& item) {
    float sum = 0;
    for (const PaymentData& price : item.prices()) sum += PaymentDataUtils::GetAbsolutePrice(price);
    return sum;
}

bool BuyableUtils::IsBought(const IBuyable& item) {
    const GamePurchases* purchases = AppModules::GetInstance<GamePurchases>();
    // Without the purchases module an item counts as not bought.
    return purchases != nullptr && purchases->IsItemBought(&item);
}

bool CompletableUtils::IsCompleted(const ICompletable& item) {
    const std::shared_ptr<ICompletableEntry> entry = item.GetEntry();
    return entry != nullptr && entry->completed();
}

// With two prices, indexes 0 and 1 give a price and 2 gives none. The result points into the
// item's own list, so it must not outlive that list.
const PaymentData* BuyablePriceEntry::price() const {
    if (buyableEntry == nullptr || !buyableEntry->info || index < 0) return nullptr;
    const std::vector<PaymentData>& prices = buyableEntry->info->prices();
    return static_cast<size_t>(index) < prices.size() ? &prices[static_cast<size_t>(index)] : nullptr;
}

BuyableEntry::BuyableEntry(Engine::Ref<IBuyable> info) : UniqueItemEntry<IBuyable>(std::move(info)) {
    // An entry without an item keeps an empty key, which Reload takes as not bought.
    if (!this->info) return;
    // The key first: a reload reads it, never the price entries.
    boughtKey_ = GetItemKey("isBought");
    free_ = BuyableUtils::IsFreePayment(*this->info);
    const size_t count = this->info->prices().size();
    prices_.reserve(count);
    for (size_t index = 0; index < count; ++index) prices_.emplace_back(this, static_cast<int32_t>(index));
}

// Moving the vector hands over its elements unchanged, so they still point at `other` until the
// loop below redirects them to this object.
BuyableEntry::BuyableEntry(BuyableEntry&& other) noexcept
    : UniqueItemEntry<IBuyable>(other.info),
      bought(other.bought),
      prices_(std::move(other.prices_)),
      boughtKey_(std::move(other.boughtKey_)),
      free_(other.free_) {
    for (BuyablePriceEntry& price : prices_) price.buyableEntry = this;
}

void PaymentData::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<PaymentData>("Corvel.Brolt.PaymentData")
        .Field("count", &PaymentData::count)
        .Field("gameResource", &PaymentData::gameResource);
}

void GamePriceInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<GamePriceInfo>(module, "Corvel.Brolt.GamePriceInfo")
        .Base<DB::DBItem>()
        .Field("price", &GamePriceInfo::price_);
}

}  // namespace Corvel::Brolt
