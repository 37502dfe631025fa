#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/shared/reward_records.h"
#include "economy/battle_pass/battle_pass_season.h"
#include "forms/binding/item_models.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Kalv::BattlePass {

// The battle-pass screens' models. Each holds one model object as its item and redraws on the
// item's changes; without an item every value is its default.

class ItemModelBattlePassSeason : public Forms::Binding::ItemModelIChangeable {
public:
    std::shared_ptr<BattlePassSeason> battlePassSeason() const;
    int32_t season() const;
    int32_t level() const;
    int32_t nextLevel() const { return level() + 1; }
    int32_t points() const;
    int32_t maxLevel() const;
    std::vector<std::shared_ptr<BattlePassSeasonLevel>> levels() const;
    bool hasPass() const;
    std::shared_ptr<Shared::IPrice> passPrice() const;
    float timeLeft() const;
    bool hasReward() const;
    bool completed() const;
    // The level just reached; none before level 1.
    std::shared_ptr<BattlePassSeasonLevel> currentLevelData() const;
    // The level worked towards; none once completed.
    std::shared_ptr<BattlePassSeasonLevel> nextLevelData() const;
    // Completed, or a level-up is due.
    bool currentLevelIsCompleted() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

class ItemModelBattlePassSeasonLevel : public Forms::Binding::ItemModelIChangeable {
public:
    std::shared_ptr<BattlePassSeasonLevel> battlePassSeasonLevel() const;
    int32_t level() const;
    int32_t points() const;
    bool hasPrevLevel() const;
    bool hasNextLevel() const;
    bool isCurrent() const;
    bool completed() const;
    bool hasPass() const;
    std::shared_ptr<Balance::BattlePassLevelReward> freeReward() const;
    std::shared_ptr<Balance::BattlePassLevelReward> passReward() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

class ItemModelBattlePassLevelReward : public Forms::Binding::ItemModelIChangeable {
public:
    std::shared_ptr<Balance::BattlePassLevelReward> reward() const;
    int32_t level() const;
    bool isFree() const;
    bool completed() const;
    bool hasPass() const;
    bool claimed() const;
    std::shared_ptr<Shared::IRewardItem> rewardItemPreview() const;
    bool hasReward() const { return completed() && !claimed(); }
    bool canClaim() const { return hasReward() && (isFree() || hasPass()); }
    bool needPass() const { return !isFree() && !hasPass(); }
    bool needPassToClaim() const { return hasReward() && needPass(); }
    // Asks the battle-pass module to claim this reward, whatever canClaim says (the screen
    // decides when to offer it); nothing without the module or a reward.
    void Claim();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Kalv::BattlePass
