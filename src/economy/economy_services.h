#pragma once

#include <cstdint>
#include <vector>

#include "app/db/db_item.h"
#include "core/json/json_object.h"
#include "economy/game_counter_info.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "server/i_unique.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// Data item of a counter the game server keeps for the player.
class ScoreCounterInfo : public GameCounterInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Data item of a currency; its item name is the currency's key in a reply's
// "currenciesChanges".
class GameCurrencyInfo : public ScoreCounterInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// A price: a count of one currency. Stored by value in items and decoded from server data
// (JsonCodingUtils::ToDecoding finds its Decode); no virtual base, so data can make it.
struct PaymentData {
    int32_t count = 0;
    Engine::Ref<GameCurrencyInfo> gameResource;

    // "gameResource" names the currency item; "item" is read only when it names none.
    void Decode(Json::JsonView jsonObject);

    static void DescribeType(Engine::Reflect::Module& module);
};

// A currency reward held by the cosmetic items.
struct CurrencyRewardData {
    int32_t count = 0;
    Engine::Ref<ScoreCounterInfo> gameResource;

    static void DescribeType(Engine::Reflect::Module& module);
};

// An item that can be bought with any one of its prices.
class IBuyable : public virtual IUnique {
public:
    virtual const std::vector<PaymentData>& prices() const = 0;
};

class BuyableUtils {
public:
    BuyableUtils() = delete;

    // True when the item has no prices or any of its prices is 0 or less.
    static bool IsFreePayment(const IBuyable& item);
};

// Base of the components fed from the player's profile: Load on a login, Reload after
// changes; `loaded` once the first load ran.
class SyncComponent : public Engine::Behaviour {
public:
    bool loaded = false;
    virtual void Load(const ServerProfileData& data) = 0;
    virtual void Reload(const ServerProfileData& data) = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The registration block of the economy's services (a second call does nothing).
void RegisterEconomyServiceTypes();

}  // namespace Corvel::Brolt
