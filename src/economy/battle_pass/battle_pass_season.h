#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/shared/reward_records.h"
#include "app/stores/compressed_bool_array.h"
#include "core/components/changeable.h"
#include "core/json/json_object.h"
#include "core/security/i_sync_timer.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"
#include "engine/lang/shared_object.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt::BattlePass {

// The player's progress in one battle-pass season, as the server keeps it. Flags are indexed
// by a level's position in the season, not by its number.
class BattlePassProgress : public Engine::SharedObject {
public:
    int32_t season = 0;
    // Levels completed: the level at position p is completed when p is below it.
    int32_t levelIndex = 0;
    // Collected towards the next level.
    int32_t points = 0;
    bool hasPass = false;
    Extended::CompressedBoolArray freeClaimedRewards;
    Extended::CompressedBoolArray passClaimedRewards;

    // Every key with its default; each flag set is replaced by its array (none: no flags).
    void Reload(Json::JsonView json);
    // Drops trailing zero chunks of both flag sets, then writes every key.
    void Write(Json::JsonRef json);
    void Clear();
};

}  // namespace Corvel::Brolt::BattlePass

namespace Corvel::Kalv::BattlePass {

namespace Balance {

// One level of a season as the server defines it.
class BattlePassSeasonLevelReceipt : public Engine::SharedObject {
public:
    // The level's number.
    int32_t level = 0;
    // Needed to reach this level from the previous one.
    int32_t points = 0;
    std::vector<std::shared_ptr<Shared::IRewardItem>> freeRewardPreview;
    std::vector<std::shared_ptr<Shared::IRewardItem>> passRewardPreview;
};

}  // namespace Balance

// A season as the server defines it.
class BattlePassSeasonReceipt : public Engine::SharedObject {
public:
    int32_t season = 0;
    Engine::DateTime expiredAt = Engine::DateTime::MinValue;
    std::vector<std::shared_ptr<Balance::BattlePassSeasonLevelReceipt>> levels;
    // None when the season has no price for its pass.
    std::shared_ptr<Shared::IPrice> passPrice;
};

class BattlePassSeasonLevel;

namespace Balance {

// The free or the pass reward of one level. It refers to its level without owning it: once the
// level is gone it reads as level 0, not completed and not claimed.
class BattlePassLevelReward : public Engine::SharedObject, public Subscriptions::IChangeable {
public:
    BattlePassLevelReward(std::weak_ptr<BattlePassSeasonLevel> seasonLevel, bool isFree,
                          std::shared_ptr<Shared::IRewardItem> rewardItemPreview);

    Engine::Event<>& changed() override { return changed_; }
    void MarkAsChanged() override { changed_.Invoke(); }

    std::shared_ptr<BattlePassSeasonLevel> seasonLevel() const { return seasonLevel_.lock(); }
    bool isFree() const { return isFree_; }
    // The first item of the level's preview list; none for an empty list.
    const std::shared_ptr<Shared::IRewardItem>& rewardItemPreview() const { return rewardItemPreview_; }
    int32_t level() const;
    bool completed() const;
    bool hasPass() const;
    bool claimed() const;

private:
    Engine::Event<> changed_;
    std::weak_ptr<BattlePassSeasonLevel> seasonLevel_;
    bool isFree_;
    std::shared_ptr<Shared::IRewardItem> rewardItemPreview_;
};

}  // namespace Balance

// One level of a season, over the season's shared progress record.
class BattlePassSeasonLevel : public Engine::SharedObject,
                              public Subscriptions::IChangeable,
                              public std::enable_shared_from_this<BattlePassSeasonLevel> {
public:
    using ProgressPtr = std::shared_ptr<Brolt::BattlePass::BattlePassProgress>;
    using ReceiptPtr = std::shared_ptr<Balance::BattlePassSeasonLevelReceipt>;

    // Makes the level with its two rewards.
    static std::shared_ptr<BattlePassSeasonLevel> Create(int32_t index, ProgressPtr progress, ReceiptPtr receipt,
                                                         bool hasPrev, bool hasNext);

    Engine::Event<>& changed() override { return changed_; }
    // The free reward's change, then the pass reward's, then its own.
    void MarkAsChanged() override;

    int32_t index() const { return index_; }
    const ProgressPtr& progress() const { return progress_; }
    const ReceiptPtr& receipt() const { return receipt_; }
    int32_t level() const { return receipt_->level; }
    int32_t points() const { return receipt_->points; }
    bool hasPass() const { return progress_->hasPass; }
    bool hasPrevLevel() const { return hasPrev_; }
    bool hasNextLevel() const { return hasNext_; }
    const std::shared_ptr<Balance::BattlePassLevelReward>& freeReward() const { return freeReward_; }
    const std::shared_ptr<Balance::BattlePassLevelReward>& passReward() const { return passReward_; }
    bool freeClaimed() const { return progress_->freeClaimedRewards.GetState(index_); }
    bool passClaimed() const { return progress_->passClaimedRewards.GetState(index_); }
    bool completed() const { return index_ < progress_->levelIndex; }
    // The level just reached.
    bool isCurrent() const { return progress_->levelIndex == receipt_->level; }
    // Completed, with the free reward unclaimed or (with the pass) the pass reward unclaimed.
    bool hasReward() const;

    BattlePassSeasonLevel(int32_t index, ProgressPtr progress, ReceiptPtr receipt, bool hasPrev, bool hasNext);

private:
    Engine::Event<> changed_;
    int32_t index_;
    ProgressPtr progress_;
    ReceiptPtr receipt_;
    bool hasPrev_;
    bool hasNext_;
    std::shared_ptr<Balance::BattlePassLevelReward> freeReward_;
    std::shared_ptr<Balance::BattlePassLevelReward> passReward_;
};

// One season: its definition, the player's progress and the levels built from them. Times are
// read on `timer`.
class BattlePassSeason : public Engine::SharedObject, public Subscriptions::IChangeable {
public:
    using LevelPtr = std::shared_ptr<BattlePassSeasonLevel>;

    BattlePassSeason(std::shared_ptr<const Security::ISyncTimer> timer,
                     std::shared_ptr<Brolt::BattlePass::BattlePassProgress> progress,
                     std::shared_ptr<BattlePassSeasonReceipt> receipt);

    Engine::Event<>& changed() override { return changed_; }
    // Every level's MarkAsChanged in order, then its own change.
    void MarkAsChanged() override;

    const std::shared_ptr<Brolt::BattlePass::BattlePassProgress>& progress() const { return progress_; }
    const std::shared_ptr<BattlePassSeasonReceipt>& receipt() const { return receipt_; }
    int32_t season() const { return receipt_->season; }
    int32_t level() const { return progress_->levelIndex; }
    int32_t nextLevel() const { return level() + 1; }
    int32_t points() const { return progress_->points; }
    int32_t maxLevel() const { return static_cast<int32_t>(levels_.size()); }
    std::span<const LevelPtr> levels() const { return levels_; }
    bool hasPass() const { return progress_->hasPass; }
    const std::shared_ptr<Shared::IPrice>& passPrice() const { return receipt_->passPrice; }
    // Seconds until the end on the timer; 0 once reached.
    float timeLeft() const;
    bool isCompleted() const { return progress_->levelIndex >= maxLevel(); }
    bool hasReward() const;
    // The level numbered from 1: position level - 1; none outside the season.
    LevelPtr GetLevelData(int32_t level) const;

    void AddPoints(int32_t points) { progress_->points += points; }
    // Not completed, and the points reach the next level's cost.
    bool HasLevelUp() const;
    // Only after HasLevelUp: one more level completed, its cost taken off the points.
    void LevelUp();

private:
    Engine::Event<> changed_;
    std::shared_ptr<const Security::ISyncTimer> timer_;
    std::shared_ptr<Brolt::BattlePass::BattlePassProgress> progress_;
    std::vector<LevelPtr> levels_;
    std::shared_ptr<BattlePassSeasonReceipt> receipt_;
};

}  // namespace Corvel::Kalv::BattlePass
