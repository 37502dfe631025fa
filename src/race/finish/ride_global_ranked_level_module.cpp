/*
 * Measures how a race changed the player's rating. Start stores the profile's rating as the
 * baseline, and the rewards event, heard while the component is enabled, stores it again as the
 * finish rating. A flag set with the finish rating tells a real value from the initial 0, and the
 * differences depend on it.
 */
#include "race/finish/ride_global_ranked_level_module.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/finish/ride_reward.h"
#include "server/profile.h"
#include "social/leaderboards/game_leaderboard_info.h"

namespace Corvel::Brolt {

void RideGlobalRankedLevelModule::set_myRatingAtFinish(int32_t value) {
    myRatingAtFinish_ = value;
    hasFinishRating_ = true;
}

int32_t RideGlobalRankedLevelModule::deltaRating() const {
    // A start of 1200 and a finish of 1185 give -15.
    return hasFinishRating_ ? myRatingAtFinish_ - myRatingAtStart_ : 0;
}

bool RideGlobalRankedLevelModule::hasPositionChange() const {
    // Positions 7 and 5 count as a change; -1 and 5 do not, nor do the initial 0 and 0.
    return myPositionAtStart_ >= 0 && myPositionAtFinish_ >= 0 && myPositionAtStart_ != myPositionAtFinish_;
}

int32_t RideGlobalRankedLevelModule::GetCurrentRating() {
    const Profile* profile = AppModules::GetInstance<Profile>();
    return profile != nullptr ? profile->rating() : 0;
}

void RideGlobalRankedLevelModule::Start() { myRatingAtStart_ = GetCurrentRating(); }

void RideGlobalRankedLevelModule::OnEnable() {
    // The lambda holds a bare this, so OnDisable has to remove it before the component goes away.
    onGetRewards_ = RideReward::localPlayerGetRewards.Add([this] { OnLocalPlayerGetRewards(); });
}

void RideGlobalRankedLevelModule::OnDisable() {
    RideReward::localPlayerGetRewards.Remove(onGetRewards_);
    onGetRewards_ = {};
}

// Going through the setter also raises the flag, so even a finish rating of 0 counts as taken. A
// repeated event overwrites the earlier value.
void RideGlobalRankedLevelModule::OnLocalPlayerGetRewards() { set_myRatingAtFinish(GetCurrentRating()); }

void RideGlobalRankedLevelModule::DescribeType(Engine::Reflect::Module& module) {
    using T = RideGlobalRankedLevelModule;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideGlobalRankedLevelModule")
        .Base<Engine::Behaviour>()
        .Field("leaderboardInfo", &T::leaderboardInfo)
        .Property("myPositionAtStart", &T::myPositionAtStart, &T::set_myPositionAtStart)
        .Property("myRatingAtStart", &T::myRatingAtStart, &T::set_myRatingAtStart)
        .Property("myPositionAtFinish", &T::myPositionAtFinish, &T::set_myPositionAtFinish)
        .Property("myRatingAtFinish", &T::myRatingAtFinish, &T::set_myRatingAtFinish)
        .Property("deltaRating", &T::deltaRating)
        .Property("hasDeltaRating", &T::hasDeltaRating)
        .Property("hasPositionChange", &T::hasPositionChange);
}

}  // namespace Corvel::Brolt
