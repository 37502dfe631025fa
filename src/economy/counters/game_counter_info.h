#pragma once

#include <cstdint>
#include <string>

#include "app/db/db_item.h"
#include "app/shared/reward_records.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel {
class ItemColorInfo;
}

namespace Corvel::Brolt {

// Names a kind of counter.
class GameCounterType : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Data item of anything the game counts for the player; its template carries the counter.
class GameCounterInfo : public DB::DBItem {
public:
    // Names the counter's kind; no code path reads it.
    Engine::Ref<GameCounterType> conuterType;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Data item of a counter the game server keeps for the player as one integer.
class ScoreCounterInfo : public GameCounterInfo {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

// Data item of a currency; its item name is the currency's key in a reply's
// "currenciesChanges". `absoluteRatio` units of it make one unit of the common value scale.
class GameCurrencyInfo : public ScoreCounterInfo, public virtual IRewardableItem, public virtual Shared::ICurrencyInfo {
public:
    float absoluteRatio = 0;
    // The currency converted into this one when the player lacks it (none: the shop).
    Engine::Ref<GameCurrencyInfo> convertResource;
    Engine::Ref<ItemColorInfo> itemColorInfo_;
    Engine::Ref<RewardItemType> type_;

    const std::string& name() const override { return DB::DBItem::name(); }
    Engine::Ref<RewardItemType> type() const override { return type_; }
    Engine::Ref<ItemColorInfo> itemColorInfo() const override { return itemColorInfo_; }

    static void DescribeType(Engine::Reflect::Module& module);
};

// A number of uses that refills to a maximum; `customMax`'s current count is the maximum
// when set.
class RefreshableGameCounterInfo : public GameCounterInfo {
public:
    Engine::Ref<GameCounterInfo> customMax;
    int32_t max = 0;
    // Seconds.
    float usageCooldown = 0;
    float refreshCooldown = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// A counter with a fixed value.
class GameCounterConstantInfo : public GameCounterInfo {
public:
    int32_t count = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// Names a kind of points (the score unit of a leaderboard or a playable module).
class PointType : public DB::DBItem {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
