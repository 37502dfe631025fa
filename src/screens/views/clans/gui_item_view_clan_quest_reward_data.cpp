/*
 * Shows one clan quest reward from the view's item and passes its claim on to the clan quests
 * module. Each getter takes the record from the item anew and falls back to null or 0 when the
 * item holds something else.
 */
#include "screens/views/clans/gui_item_view_clan_quest_reward_data.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_quests.h"

namespace Corvel::Brolt {

std::shared_ptr<ClanQuestRewardData> GUIItemViewClanQuestRewardData::data() const {
    std::shared_ptr<ClanQuestRewardData> reward;
    return item().TryGet(reward) ? reward : nullptr;
}

Engine::Ref<QuestTypeInfo> GUIItemViewClanQuestRewardData::questType() const {
    const auto reward = data();
    return reward ? reward->questType() : nullptr;
}

// The header's currentSteps returns this same value, so a reward of 5 steps reads as 5 of 5 and an
// empty row as 0 of 0.
int32_t GUIItemViewClanQuestRewardData::totalSteps() const {
    const auto reward = data();
    return reward ? reward->totalSteps() : 0;
}

std::shared_ptr<CustomRewardData> GUIItemViewClanQuestRewardData::rewardData() const {
    const auto reward = data();
    return reward ? reward->rewardData() : nullptr;
}

// Does nothing without the module or a reward. The local shared pointer keeps the record alive
// through the call, even if the claim replaces this view's item.
void GUIItemViewClanQuestRewardData::ClaimReward() {
    ClanQuests* module = AppModules::GetInstance<ClanQuests>();
    const auto reward = data();
    if (module != nullptr && reward) module->ClaimReward(reward);
}

void GUIItemViewClanQuestRewardData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewClanQuestRewardData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewClanQuestRewardData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("questType", &T::questType)
        .Property("totalSteps", &T::totalSteps)
        .Property("currentSteps", &T::currentSteps)
        .Property("rewardData", &T::rewardData)
        .Method("ClaimReward", &T::ClaimReward);
}

}  // namespace Corvel::Brolt
