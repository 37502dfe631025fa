/*
 * Gives the battle-pass screens null-tolerant views of a season, one of its levels or one of its
 * rewards. The getters fetch the held object through GetItem on every call and forward to it, so
 * values are read live and nothing is cached here. While no object is held they fall back to fixed
 * defaults. Claim is the one call that acts: it hands the reward's level number and kind to the
 * feature module. The DescribeType functions register the getters and Claim with reflection under
 * string names.
 */
#include "economy/battle_pass/battle_pass_item_models.h"

#include "app/app_modules.h"
#include "economy/battle_pass/battle_pass_feature.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Kalv::BattlePass {

namespace Reflect = Engine::Reflect;

// The getters below go through this one and keep the returned pointer in a local, so the season
// cannot be destroyed halfway through a read.
std::shared_ptr<BattlePassSeason> ItemModelBattlePassSeason::battlePassSeason() const {
    return GetItem<std::shared_ptr<BattlePassSeason>>();
}

// Defines a getter that forwards to the season's method of the same name, so Name must exist on
// both classes. The fallback must convert to Type, as nullptr does for the price pointer.
#define CORVEL_SEASON_VALUE(Type, Name, Fallback)  \
    Type ItemModelBattlePassSeason::Name() const { \
        const auto held = battlePassSeason();      \
        return held ? held->Name() : Fallback;     \
    }
CORVEL_SEASON_VALUE(int32_t, season, 0)
CORVEL_SEASON_VALUE(int32_t, level, 0)
CORVEL_SEASON_VALUE(int32_t, points, 0)
CORVEL_SEASON_VALUE(int32_t, maxLevel, 0)
CORVEL_SEASON_VALUE(bool, hasPass, false)
CORVEL_SEASON_VALUE(std::shared_ptr<Shared::IPrice>, passPrice, nullptr)
CORVEL_SEASON_VALUE(float, timeLeft, 0.0f)
CORVEL_SEASON_VALUE(bool, hasReward, false)
#undef CORVEL_SEASON_VALUE

std::vector<std::shared_ptr<BattlePassSeasonLevel>> ItemModelBattlePassSeason::levels() const {
    // The season hands out a span over its own vector. Copying the pointers while `held` is alive
    // gives the caller a list that stays valid after the season is dropped.
    const auto held = battlePassSeason();
    if (!held) return {};
    return {held->levels().begin(), held->levels().end()};
}

// Written out rather than made by the macro because the season's own method is called isCompleted.
bool ItemModelBattlePassSeason::completed() const {
    const auto held = battlePassSeason();
    return held && held->isCompleted();
}

// The count of completed levels doubles as the number of the last one reached: with 3 completed,
// GetLevelData(3) returns the level at position 2. With 0 completed it asks for position -1 and
// gets none.
std::shared_ptr<BattlePassSeasonLevel> ItemModelBattlePassSeason::currentLevelData() const {
    const auto held = battlePassSeason();
    return held ? held->GetLevelData(held->level()) : nullptr;
}

std::shared_ptr<BattlePassSeasonLevel> ItemModelBattlePassSeason::nextLevelData() const {
    const auto held = battlePassSeason();
    return held ? held->GetLevelData(held->level() + 1) : nullptr;
}

// Completion is tested first because a finished season has no next level to compare with.
// Otherwise the points must cover the next level's cost: at level 2 with 120 points and a cost of
// 100 for level 3 this is true, with 80 points it is false.
bool ItemModelBattlePassSeason::currentLevelIsCompleted() const {
    const auto held = battlePassSeason();
    if (!held) return false;
    if (held->isCompleted()) return true;
    const auto next = held->GetLevelData(held->level() + 1);
    return next != nullptr && held->points() >= next->points();
}

std::shared_ptr<BattlePassSeasonLevel> ItemModelBattlePassSeasonLevel::battlePassSeasonLevel() const {
    return GetItem<std::shared_ptr<BattlePassSeasonLevel>>();
}

// The same forwarding for a level; the macro is undefined after its last use so that it cannot
// leak further.
#define CORVEL_LEVEL_VALUE(Type, Name, Fallback)        \
    Type ItemModelBattlePassSeasonLevel::Name() const { \
        const auto held = battlePassSeasonLevel();      \
        return held ? held->Name() : Fallback;          \
    }
CORVEL_LEVEL_VALUE(int32_t, level, 0)
CORVEL_LEVEL_VALUE(int32_t, points, 0)
CORVEL_LEVEL_VALUE(bool, hasPrevLevel, false)
CORVEL_LEVEL_VALUE(bool, hasNextLevel, false)
CORVEL_LEVEL_VALUE(bool, isCurrent, false)
CORVEL_LEVEL_VALUE(bool, completed, false)
CORVEL_LEVEL_VALUE(bool, hasPass, false)
CORVEL_LEVEL_VALUE(std::shared_ptr<Balance::BattlePassLevelReward>, freeReward, nullptr)
CORVEL_LEVEL_VALUE(std::shared_ptr<Balance::BattlePassLevelReward>, passReward, nullptr)
#undef CORVEL_LEVEL_VALUE

std::shared_ptr<Balance::BattlePassLevelReward> ItemModelBattlePassLevelReward::reward() const {
    return GetItem<std::shared_ptr<Balance::BattlePassLevelReward>>();
}

// The same forwarding for a reward. The header's hasReward, canClaim and needPassToClaim build on
// these getters: with no reward held, completed is false and so all three are false.
#define CORVEL_REWARD_VALUE(Type, Name, Fallback)       \
    Type ItemModelBattlePassLevelReward::Name() const { \
        const auto held = reward();                     \
        return held ? held->Name() : Fallback;          \
    }
CORVEL_REWARD_VALUE(int32_t, level, 0)
CORVEL_REWARD_VALUE(bool, isFree, false)
CORVEL_REWARD_VALUE(bool, completed, false)
CORVEL_REWARD_VALUE(bool, hasPass, false)
CORVEL_REWARD_VALUE(bool, claimed, false)
CORVEL_REWARD_VALUE(std::shared_ptr<Shared::IRewardItem>, rewardItemPreview, nullptr)
#undef CORVEL_REWARD_VALUE

void ItemModelBattlePassLevelReward::Claim() {
    const auto held = reward();
    // The module is looked up at each claim rather than stored, so the model holds no pointer that
    // could outlive it.
    Brolt::BattlePass::BattlePassFeature* feature =
        Brolt::AppModules::GetInstance<Brolt::BattlePass::BattlePassFeature>();
    if (held == nullptr || feature == nullptr) return;
    // Sends the level's number, not its position in the season, and isFree to tell the two rewards
    // of a level apart. The returned routine handle is not kept, so nothing here waits for the
    // result.
    feature->ClaimLevelReward(held->level(), held->isFree());
}

void ItemModelBattlePassSeason::DescribeType(Reflect::Module& module) {
    using T = ItemModelBattlePassSeason;
    // The strings are the registered names, separate from the C++ identifiers: renaming a getter
    // leaves them alone, while editing a string changes the name that reflection knows.
    Engine::ComponentClass<T>(module, "Corvel.Kalv.BattlePass.ItemModelBattlePassSeason")
        .Base<Forms::Binding::ItemModelIChangeable>()
        .Property("battlePassSeason", &T::battlePassSeason)
        .Property("season", &T::season)
        .Property("level", &T::level)
        .Property("nextLevel", &T::nextLevel)
        .Property("points", &T::points)
        .Property("maxLevel", &T::maxLevel)
        .Property("levels", &T::levels)
        .Property("hasPass", &T::hasPass)
        .Property("passPrice", &T::passPrice)
        .Property("timeLeft", &T::timeLeft)
        .Property("hasReward", &T::hasReward)
        .Property("completed", &T::completed)
        .Property("currentLevelData", &T::currentLevelData)
        .Property("nextLevelData", &T::nextLevelData)
        .Property("currentLevelIsCompleted", &T::currentLevelIsCompleted);
}

void ItemModelBattlePassSeasonLevel::DescribeType(Reflect::Module& module) {
    using T = ItemModelBattlePassSeasonLevel;
    // A getter added to the class is not reachable through reflection until it is listed here as
    // well.
    Engine::ComponentClass<T>(module, "Corvel.Kalv.BattlePass.ItemModelBattlePassSeasonLevel")
        .Base<Forms::Binding::ItemModelIChangeable>()
        .Property("battlePassSeasonLevel", &T::battlePassSeasonLevel)
        .Property("level", &T::level)
        .Property("points", &T::points)
        .Property("hasPrevLevel", &T::hasPrevLevel)
        .Property("hasNextLevel", &T::hasNextLevel)
        .Property("isCurrent", &T::isCurrent)
        .Property("completed", &T::completed)
        .Property("hasPass", &T::hasPass)
        .Property("freeReward", &T::freeReward)
        .Property("passReward", &T::passReward);
}

void ItemModelBattlePassLevelReward::DescribeType(Reflect::Module& module) {
    using T = ItemModelBattlePassLevelReward;
    // Claim is registered as a method, the rest as read-only values computed on each read.
    Engine::ComponentClass<T>(module, "Corvel.Kalv.BattlePass.ItemModelBattlePassLevelReward")
        .Base<Forms::Binding::ItemModelIChangeable>()
        .Property("reward", &T::reward)
        .Property("level", &T::level)
        .Property("isFree", &T::isFree)
        .Property("completed", &T::completed)
        .Property("hasPass", &T::hasPass)
        .Property("claimed", &T::claimed)
        .Property("rewardItemPreview", &T::rewardItemPreview)
        .Property("hasReward", &T::hasReward)
        .Property("canClaim", &T::canClaim)
        .Property("needPass", &T::needPass)
        .Property("needPassToClaim", &T::needPassToClaim)
        .Method("Claim", &T::Claim);
}

}  // namespace Corvel::Kalv::BattlePass
