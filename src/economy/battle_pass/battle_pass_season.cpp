/*
 * Models one battle-pass season over two shared records: the server's definition and a mutable
 * progress record that the season and its levels all point to. A change to the progress is
 * therefore visible at once through season, levels and rewards, but listeners hear of it only when
 * MarkAsChanged is called, which runs from the rewards up to the season. The season's constructor
 * makes its levels through Create, which also attaches their rewards. Completion and claimed flags
 * go by position from 0, while GetLevelData takes numbers from 1. HasLevelUp must hold before
 * LevelUp is called.
 */
#include "economy/battle_pass/battle_pass_season.h"

#include <utility>
#include <vector>

#include "core/json/json_base_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_timer_utils.h"

namespace Corvel::Brolt::BattlePass {

namespace {

// Each chunk as a 32-bit integer whatever number kind the text was read as; a value that is
// none (or out of range) holds no flags.
void ReadFlags(Json::JsonView json, std::string_view key, Extended::CompressedBoolArray& flags) {
    std::vector<int32_t> chunks;
    const Engine::Any* value = json ? json->Get(key) : nullptr;
    Json::JsonListView list;
    if (value != nullptr && Json::JsonListView::TryFrom(*value, list)) {
        chunks.reserve(static_cast<size_t>(list.Count()));
        for (int32_t i = 0; i < list.Count(); ++i) {
            int32_t chunk = 0;
            // A bad chunk becomes 0 instead of being skipped: dropping it would move the later
            // chunks forward and attach their flags to the wrong levels.
            if (!Json::JsonValuesUtils::ConvertToInt32(list.Get(i), chunk)) chunk = 0;
            chunks.push_back(chunk);
        }
    }
    // Reached also when the key is missing or is not a list; the empty vector then replaces the
    // old flags instead of leaving them in place.
    flags.SetChunks(chunks);
}

Engine::Any FlagList(const Extended::CompressedBoolArray& flags) {
    auto list = std::make_shared<Json::JsonList>();
    for (const int32_t chunk : flags.GetChunks()) list->push_back(Engine::Any(chunk));
    return Engine::Any(std::move(list));
}

}  // namespace

// Overwrites the record in place, so levels holding a pointer to it see the new values on their
// next read. A missing key resets its field rather than keeping the old value, and no change event
// is raised.
void BattlePassProgress::Reload(Json::JsonView json) {
    season = Json::JsonValuesUtils::GetInt32(json, "season", 0);
    levelIndex = Json::JsonValuesUtils::GetInt32(json, "level", 0);
    points = Json::JsonValuesUtils::GetInt32(json, "points", 0);
    hasPass = Json::JsonValuesUtils::GetBool(json, "hasPass", false);
    ReadFlags(json, "freeClaimed", freeClaimedRewards);
    ReadFlags(json, "passClaimed", passClaimedRewards);
}

void BattlePassProgress::Write(Json::JsonRef json) {
    Json::JsonBaseUtils::CheckJsonObject(json);
    // Trimming comes before the lists are built below, so the trailing zero chunks are left out of
    // the JSON. It alters this object, which is why Write is not const.
    freeClaimedRewards.Erase();
    passClaimedRewards.Erase();
    json->SetValue("season", Engine::Any(season));
    // The key is "level" though the field is levelIndex; Reload reads the same key, and the two
    // must stay in step.
    json->SetValue("level", Engine::Any(levelIndex));
    json->SetValue("points", Engine::Any(points));
    json->SetValue("hasPass", Engine::Any(hasPass));
    json->SetValue("freeClaimed", FlagList(freeClaimedRewards));
    json->SetValue("passClaimed", FlagList(passClaimedRewards));
}

void BattlePassProgress::Clear() {
    season = 0;
    levelIndex = 0;
    points = 0;
    hasPass = false;
    freeClaimedRewards.Clear();
    passClaimedRewards.Clear();
}

}  // namespace Corvel::Brolt::BattlePass

namespace Corvel::Kalv::BattlePass {

namespace Balance {

// The level owns its rewards, so the reference back is weak; a shared pointer here would form a
// cycle and neither would be freed.
BattlePassLevelReward::BattlePassLevelReward(std::weak_ptr<BattlePassSeasonLevel> seasonLevel, bool isFree,
                                             std::shared_ptr<Shared::IRewardItem> rewardItemPreview)
    : seasonLevel_(std::move(seasonLevel)), isFree_(isFree), rewardItemPreview_(std::move(rewardItemPreview)) {}

int32_t BattlePassLevelReward::level() const {
    // The locked pointer keeps the level alive for the rest of the call.
    const auto owner = seasonLevel();
    return owner ? owner->level() : 0;
}

bool BattlePassLevelReward::completed() const {
    const auto owner = seasonLevel();
    return owner && owner->completed();
}

bool BattlePassLevelReward::hasPass() const {
    const auto owner = seasonLevel();
    return owner && owner->hasPass();
}

bool BattlePassLevelReward::claimed() const {
    const auto owner = seasonLevel();
    if (!owner) return false;
    // Each level has one flag in each set, found by its position; isFree_ picks the set.
    return isFree_ ? owner->freeClaimed() : owner->passClaimed();
}

}  // namespace Balance

namespace {

std::shared_ptr<Shared::IRewardItem> FirstOf(const std::vector<std::shared_ptr<Shared::IRewardItem>>& items) {
    return items.empty() ? nullptr : items.front();
}

}  // namespace

// Leaves both rewards null, and MarkAsChanged dereferences them, so levels are to be made through
// Create.
BattlePassSeasonLevel::BattlePassSeasonLevel(int32_t index, ProgressPtr progress, ReceiptPtr receipt, bool hasPrev,
                                             bool hasNext)
    : index_(index),
      progress_(std::move(progress)),
      receipt_(std::move(receipt)),
      hasPrev_(hasPrev),
      hasNext_(hasNext) {}

std::shared_ptr<BattlePassSeasonLevel> BattlePassSeasonLevel::Create(int32_t index, ProgressPtr progress,
                                                                     ReceiptPtr receipt, bool hasPrev, bool hasNext) {
    auto level =
        std::make_shared<BattlePassSeasonLevel>(index, std::move(progress), std::move(receipt), hasPrev, hasNext);
    // The rewards need a weak pointer to the level, which exists only once a shared pointer owns
    // it, hence this second step. The receipt is read through the level because the parameter has
    // already been moved from.
    level->freeReward_ =
        std::make_shared<Balance::BattlePassLevelReward>(level, true, FirstOf(level->receipt_->freeRewardPreview));
    level->passReward_ =
        std::make_shared<Balance::BattlePassLevelReward>(level, false, FirstOf(level->receipt_->passRewardPreview));
    return level;
}

void BattlePassSeasonLevel::MarkAsChanged() {
    // A handler may drop the season and with it this level: the rewards are held here.
    const auto self = shared_from_this();
    const auto free = freeReward_;
    const auto pass = passReward_;
    free->MarkAsChanged();
    pass->MarkAsChanged();
    changed_.Invoke();
}

// With levelIndex 3, the level at position 2 is completed. If its free reward is claimed and its
// pass reward is not, this is true only for a player with the pass.
bool BattlePassSeasonLevel::hasReward() const {
    return completed() && (!freeClaimed() || (hasPass() && !passClaimed()));
}

BattlePassSeason::BattlePassSeason(std::shared_ptr<const Security::ISyncTimer> timer,
                                   std::shared_ptr<Brolt::BattlePass::BattlePassProgress> progress,
                                   std::shared_ptr<BattlePassSeasonReceipt> receipt)
    : timer_(std::move(timer)), progress_(std::move(progress)), receipt_(std::move(receipt)) {
    const auto count = static_cast<int32_t>(receipt_->levels.size());
    levels_.reserve(receipt_->levels.size());
    for (int32_t i = 0; i < count; ++i) {
        // Uses the members, since the parameters were moved from above. With 3 levels, position 0
        // has only a next level, position 1 has both neighbours and position 2 has only a previous
        // one.
        levels_.push_back(BattlePassSeasonLevel::Create(i, progress_, receipt_->levels[static_cast<size_t>(i)], i != 0,
                                                        i + 1 < count));
    }
}

void BattlePassSeason::MarkAsChanged() {
    // A copy: a handler may drop this season (a rebinding screen), whose levels stay alive here.
    const std::vector<LevelPtr> levels = levels_;
    for (const LevelPtr& level : levels) level->MarkAsChanged();
    changed_.Invoke();
}

float BattlePassSeason::timeLeft() const {
    // Without a timer the season reads as already over.
    return timer_ ? Security::SyncTimerUtils::GetLeftSeconds(*timer_, receipt_->expiredAt) : 0.0f;
}

bool BattlePassSeason::hasReward() const {
    for (const LevelPtr& level : levels_) {
        if (level->hasReward()) return true;
    }
    return false;
}

BattlePassSeason::LevelPtr BattlePassSeason::GetLevelData(int32_t level) const {
    // Widened to 64 bits so that subtracting 1 from the lowest int32 cannot overflow. In a season
    // of 10 levels, 1 gives position 0 and 10 gives position 9, while 0 and 11 give none.
    const int64_t position = int64_t{level} - 1;
    if (position < 0 || position >= maxLevel()) return nullptr;
    return levels_[static_cast<size_t>(position)];
}

bool BattlePassSeason::HasLevelUp() const {
    if (isCompleted()) return false;
    // levelIndex is also the position of the next level, and adding 1 turns it into the number
    // GetLevelData expects: with 2 completed it asks for level 3, at position 2.
    const LevelPtr next = GetLevelData(progress_->levelIndex + 1);
    return next != nullptr && progress_->points >= next->points();
}

// Takes one step and keeps the surplus: 130 points against a cost of 100 leave 30, which may count
// towards a further level-up. The points are not checked here, so calling it with 40 would leave
// -60. It raises no change event.
void BattlePassSeason::LevelUp() {
    // Fetched before levelIndex moves; afterwards the same expression would name the level after
    // it and charge the wrong cost.
    const LevelPtr next = GetLevelData(progress_->levelIndex + 1);
    if (next == nullptr) return;
    progress_->levelIndex += 1;
    progress_->points -= next->points();
}

}  // namespace Corvel::Kalv::BattlePass
