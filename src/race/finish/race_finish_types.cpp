/*
 * Registers the race finish types with the reflection module by calling each type's own
 * DescribeType in turn on the same module.
 */
#include "race/finish/race_finish_types.h"

#include "race/finish/ride_global_ranked_level_module.h"
#include "race/finish/ride_quest_steps.h"
#include "race/finish/ride_reports_module.h"
#include "race/finish/ride_reward.h"

namespace Corvel::Brolt {

// Keeps no state of its own. A new finish type with a DescribeType needs its call added here to be
// registered along with the others.
void DescribeRaceFinishTypes(Engine::Reflect::Module& module) {
    RideRewardScoreInfo::DescribeType(module);
    RideRewardScore::DescribeType(module);
    RideRewardScoreModel::DescribeType(module);
    RideReward::DescribeType(module);
    RideQuestStepsHandler::DescribeType(module);
    RideQuestStepsHandlerBike::DescribeType(module);
    RideQuestStepsHandlerBikeDistance::DescribeType(module);
    RideQuestStepsHandlerBikeTime::DescribeType(module);
    RideQuestStepsHandlerFlip::DescribeType(module);
    RideQuestStepsHandlerUseNitro::DescribeType(module);
    RideGlobalRankedLevelModule::DescribeType(module);
    RideReportsModule::DescribeType(module);
}

}  // namespace Corvel::Brolt
