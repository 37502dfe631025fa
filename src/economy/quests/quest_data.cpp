/*
 * Turns profile rows into timed and main quests and answers questions about their progress,
 * rewards and time left. Reload overwrites a quest's fields but refills its reward object in
 * place. A timed quest stores its step counts, whereas a main quest stores only its division and
 * works the counts out at each read, so they follow the rating without a reload.
 */
#include "economy/quests/quest_data.h"

#include "app/app_modules.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "core/security/sync_timer_utils.h"
#include "economy/quests/profile_quests.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"
#include "server/profile.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// Copies into the quest's own record, so that views holding it see the new values.
void RefillReward(CustomRewardData& target, Json::JsonView row) {
    // ParseQuestReward returns an object on each path, so no null check is needed. Only the item
    // and the count are carried over; a field added to the reward must be copied here as well.
    const std::shared_ptr<CustomRewardData> parsed = QuestUtils::ParseQuestReward(row);
    target.item_ = parsed->item_;
    target.count_ = parsed->count_;
}

}  // namespace

// Completion belongs to the player, so it is kept in the module and not in this data item. The
// lookup is by address, which is why the item passes itself.
std::shared_ptr<ICompletableEntry> TutorialQuestGroupInfo::GetEntry() const {
    ProfileQuests* module = AppModules::GetInstance<ProfileQuests>();
    if (module == nullptr) return nullptr;
    return module->GetEntry(this);
}

// Each row is read as complete: an absent key resets its field to the default instead of keeping
// the old value. A missing "startedAt" becomes the smallest date, which makes the quest count as
// started.
void ProfileQuestData::Reload(Json::JsonView row) {
    questType_ = DB::JsonDBItemUtils::GetDBItem<QuestTypeInfo>(row, "questType");
    totalSteps_ = Json::JsonValuesUtils::GetInt32(row, "totalSteps", 0);
    currentSteps_ = Json::JsonValuesUtils::GetInt32(row, "currentSteps", 0);
    canSkip_ = Json::JsonValuesUtils::GetBool(row, "canSkip", false);
    startedAt_ = Json::JsonValuesUtils::GetDateTime(row, "startedAt", Engine::DateTime::MinValue);
    RefillReward(*rewardData_, row);
}

int32_t MainQuestData::totalSteps() const { return divisionInfo_ ? PlayerRankUtils::GetRating(divisionInfo_) : 0; }

// Without a profile the rating reads as 0. For a division starting at 1200, a best rating of 1250
// gives 1250 of 1200 steps, so the count can exceed the total.
int32_t MainQuestData::currentSteps() const {
    const Profile* profile = Profile::instance();
    return profile != nullptr ? profile->maxRating() : 0;
}

void MainQuestData::Reload(Json::JsonView row) {
    divisionInfo_ = DB::JsonDBItemUtils::GetDBItem<GameDivisionInfo>(row, "division");
    RefillReward(*rewardData_, row);
}

float QuestUtils::GetSecondsBeforeStart(const IQuestData& quest) {
    return Security::SyncTimerUtils::GetLeftSeconds(SyncTime::serverTimer(), quest.startedAt());
}

float QuestUtils::GetSecondsBeforeFinish(const IQuestData& quest) {
    return Security::SyncTimerUtils::GetLeftSeconds(SyncTime::serverTimer(), quest.finishedAt());
}

// The object form wins when both are present. A "rewardData" with count 5 gives 5 of its item,
// while a plain "reward" name gives 1 of that case. A null view skips both lookups and gives a
// reward with no item and count 1.
std::shared_ptr<CustomRewardData> QuestUtils::ParseQuestReward(Json::JsonView json) {
    auto reward = std::make_shared<CustomRewardData>();
    const Json::JsonObjectPtr data =
        json ? Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "rewardData") : Json::JsonObjectPtr();
    if (data) {
        reward->Decode(data);
        return reward;
    }
    if (json) reward->item_ = DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(json, "reward");
    reward->count_ = 1;
    return reward;
}

void QuestTypeInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<QuestTypeInfo>(module, "Corvel.Brolt.QuestTypeInfo")
        .Base<DB::DBItem>()
        .Field("hasCustomAction", &QuestTypeInfo::hasCustomAction);
}

void TutorialQuestGroupInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<TutorialQuestGroupInfo>(module, "Corvel.Brolt.TutorialQuestGroupInfo")
        .Base<DB::DBItem>()
        .Interface<ICompletable>()
        .Field("index", &TutorialQuestGroupInfo::index);
}

// The start date and the reward are left out of the description; completed is offered as a
// property although it is computed from the two step counts.
void ProfileQuestData::DescribeType(Reflect::Module& module) {
    using T = ProfileQuestData;
    module.Class<T>("Corvel.Brolt.ProfileQuestData")
        .Property("id", &T::id)
        .Property("questType", &T::questType)
        .Property("totalSteps", &T::totalSteps)
        .Property("currentSteps", &T::currentSteps)
        .Property("canSkip", &T::canSkip)
        .Property("completed", &T::completed);
}

void MainQuestData::DescribeType(Reflect::Module& module) {
    using T = MainQuestData;
    module.Class<T>("Corvel.Brolt.MainQuestData")
        .Property("id", &T::id)
        .Property("divisionInfo", &T::divisionInfo)
        .Property("totalSteps", &T::totalSteps)
        .Property("currentSteps", &T::currentSteps)
        .Property("completed", &T::completed);
}

void QuestDraftData::DescribeType(Reflect::Module& module) {
    module.Struct<QuestDraftData>("Corvel.Brolt.QuestDraftData")
        .Field("questType", &QuestDraftData::questType)
        .Field("totalSteps", &QuestDraftData::totalSteps)
        .Field("canSkip", &QuestDraftData::canSkip)
        .Field("rewardInfo", &QuestDraftData::rewardInfo);
}

}  // namespace Corvel::Brolt
