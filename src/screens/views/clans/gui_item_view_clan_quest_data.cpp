/*
 * Shows a running clan quest held in the view's item. The getters take the record out of the item
 * at each call, and the base quest view gets the same record through TimedQuest. While enabled,
 * the view marks itself changed at each clan quest event, whichever quest it was raised for.
 */
#include "screens/views/clans/gui_item_view_clan_quest_data.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_quests.h"

namespace Corvel::Brolt {

std::shared_ptr<ClanQuestData> GUIItemViewClanQuestData::questData() const {
    std::shared_ptr<ClanQuestData> quest;
    return item().TryGet(quest) ? quest : nullptr;
}

// The Any owns the record while the view holds it.
const IQuestData* GUIItemViewClanQuestData::TimedQuest() const { return questData().get(); }

// An item that is empty or of another type also reads as 0, the same as a quest that gives no
// experience.
int32_t GUIItemViewClanQuestData::rewardExperience() const {
    const auto quest = questData();
    return quest ? quest->rewardExperience() : 0;
}

void GUIItemViewClanQuestData::OnEnable() {
    GUIItemViewIQuestData::OnEnable();
    ClanQuests::questChanged.Add(this, &GUIItemViewClanQuestData::OnQuestChanged);
}

// The event is static and outlives the view, so the handler added in OnEnable has to come off
// here.
void GUIItemViewClanQuestData::OnDisable() {
    ClanQuests::questChanged.Remove(this, &GUIItemViewClanQuestData::OnQuestChanged);
    GUIItemViewIQuestData::OnDisable();
}

void GUIItemViewClanQuestData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewClanQuestData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewClanQuestData")
        .Base<GUIItemViewIQuestData>()
        .Property("questData", &T::questData)
        .Property("rewardExperience", &T::rewardExperience);
}

}  // namespace Corvel::Brolt
