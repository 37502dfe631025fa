#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "economy/counters/game_counter_info.h"
#include "engine/core/ref.h"
#include "server/i_unique.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A price: a count of one currency, free at 0 or less. Stored by value in items and decoded
// from server data (JsonCodingUtils::ToDecoding finds its Decode); no virtual base, so data
// can make it.
struct PaymentData {
    int32_t count = 0;
    Engine::Ref<GameCurrencyInfo> gameResource;

    // "gameResource" names the currency item; "item" is read only when it names none.
    void Decode(Json::JsonView jsonObject);

    static void DescribeType(Engine::Reflect::Module& module);
};

// An item that can be bought with any one of its prices.
class IBuyable : public virtual IUnique {
public:
    virtual const std::vector<PaymentData>& prices() const = 0;
};

// An item priced with one price.
class IPriceable {
public:
    virtual ~IPriceable() = default;
    virtual const PaymentData& price() const = 0;
};

class ICompletableEntry;

// An item whose completion the player's profile records; its entry may be none (read as
// not completed).
class ICompletable : public virtual IUnique {
public:
    virtual std::shared_ptr<ICompletableEntry> GetEntry() const = 0;
};

class ICompletableEntry {
public:
    virtual ~ICompletableEntry() = default;
    virtual const ICompletable* info() const = 0;
    virtual bool completed() const = 0;
};

// A data item holding one price.
class GamePriceInfo : public DB::DBItem, public IPriceable {
public:
    PaymentData price_;

    const PaymentData& price() const override { return price_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

class PaymentDataUtils {
public:
    PaymentDataUtils() = delete;

    static bool IsFreePrice(const PaymentData& price) { return price.count <= 0; }
    // The balance of the price's currency covers it (equal is enough).
    static bool CanBuy(const PaymentData& price);
    // The price on the common value scale; 0 without a currency.
    static float GetAbsolutePrice(const PaymentData& price);
    static float GetAbsolutePrice(int32_t price, const GameCurrencyInfo* currency);
};

class PriceableUtils {
public:
    PriceableUtils() = delete;

    static bool CanBuy(const IPriceable& item) { return PaymentDataUtils::CanBuy(item.price()); }
    static float GetAbsolutePrice(const IPriceable& item) { return PaymentDataUtils::GetAbsolutePrice(item.price()); }
    static bool IsFreePrice(const IPriceable& item) { return PaymentDataUtils::IsFreePrice(item.price()); }
};

class BuyableUtils {
public:
    BuyableUtils() = delete;

    // True when the item has no prices or any of its prices is 0 or less.
    static bool IsFreePayment(const IBuyable& item);
    // The sum of its prices on the common value scale.
    static float GetAbsolutePrice(const IBuyable& item);
    // The purchases module's bought state; false without the module.
    static bool IsBought(const IBuyable& item);
    static bool IsUnbought(const IBuyable& item) { return !IsBought(item); }
};

class CompletableUtils {
public:
    CompletableUtils() = delete;

    static bool IsCompleted(const ICompletable& item);
    static bool IsUncompleted(const ICompletable& item) { return !IsCompleted(item); }
};

}  // namespace Corvel::Brolt
