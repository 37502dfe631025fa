#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "economy/counters/game_counter_info.h"
#include "economy/prices/buyable_entry.h"
#include "economy/prices/payment_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// Buys buyable items for a game currency and converts one currency into another, one
// request at a time, and keeps the bought state of every buyable item. Nothing changes here
// when a request goes out: balances and bought states come back only through the reply's
// profile changes, which reach Reload before the request's callback runs.
class GamePurchases : public Engine::Behaviour, public IProfileLoader {
public:
    // Set from data.
    Engine::Ref<GameServerCommandInfo> buyItemCommand;
    Engine::Ref<GameServerCommandInfo> convertGameResourceCommand;

    static inline Engine::Event<PaymentData> cantReleasePrice;
    static inline Engine::Event<Engine::Ref<IBuyable>> startItemBuy;
    static inline Engine::Event<Engine::Ref<IBuyable>> itemBought;
    static inline Engine::Event<Engine::Ref<IBuyable>> itemBuyFailed;
    static inline Engine::Event<> startConvertGameResource;
    static inline Engine::Event<> convertGameResourceSucceed;
    static inline Engine::Event<> convertGameResourceFaield;

    // True while a buy or a conversion waits for its reply; one flag serialises both.
    bool itemBuying() const { return itemBuying_; }

    // The item's entry, or none. Valid while this module lives.
    BuyableEntry* GetBuyableEntry(const IBuyable* item) const;
    // False for an item without an entry.
    bool IsItemBought(const IBuyable* item) const;
    bool IsItemUnbought(const IBuyable* item) const { return !IsItemBought(item); }

    // The buy command with its item's own loading-screen setting, or the given one. The
    // command's routine; none when refused (another request waits, no server or command).
    Engine::RoutineHandle BuyBuyableItem(const Engine::Ref<IBuyable>& item,
                                         const Engine::Ref<GameCurrencyInfo>& currency);
    Engine::RoutineHandle BuyBuyableItem(const Engine::Ref<IBuyable>& item,
                                         const Engine::Ref<GameCurrencyInfo>& currency, bool useLoadingScreen);
    // Converts `price` units of the paying currency into the target currency.
    Engine::RoutineHandle ConvertResource(int32_t price, const Engine::Ref<GameCurrencyInfo>& priceGameResource,
                                          const Engine::Ref<GameCurrencyInfo>& targetGameResource);
    // A price the player cannot pay goes to the game GUI, then cantReleasePrice is raised.
    void CantReleasePrice(const PaymentData& price, std::function<void()> release);

    // Every entry, on the login load and on each change set alike.
    void Reload(bool reset, const ServerProfileData& data) override;

    // In item order; an entry stays where it is for the module's life.
    const std::vector<BuyableEntry>& entries() const { return entries_; }

    // Clears every static event (tests).
    static void ResetEvents();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::RoutineHandle BuyItem(const Engine::Ref<IBuyable>& item, const Engine::Ref<GameCurrencyInfo>& currency,
                                  const Engine::Ref<GameServerCommandInfo>& commandInfo, bool useLoadingScreen);

    bool itemBuying_ = false;
    // One entry per buyable data item, in item order; made once, when the module is created,
    // in one block that a reload walks in order. Never grown afterwards: byItem_ points into it.
    std::vector<BuyableEntry> entries_;
    std::unordered_map<const IBuyable*, BuyableEntry*> byItem_;
};

// The registration block of the purchases module (a second call does nothing).
void RegisterPurchaseTypes();

}  // namespace Corvel::Brolt
