/*
 * Shows one slot of the clan quest list and claims its reward. The slot is read from the item at
 * each call and also handed to the base quest view through TimedQuest. The clan quests' change
 * event, heard between OnEnable and OnDisable, marks the row changed.
 */
#include "screens/views/clans/gui_item_view_clan_quest_slot_data.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "social/clans/clan_quests.h"

namespace Corvel::Brolt {

std::shared_ptr<ClanQuestSlotData> GUIItemViewClanQuestSlotData::slotData() const {
    std::shared_ptr<ClanQuestSlotData> slot;
    return item().TryGet(slot) ? slot : nullptr;
}

// The Any owns the slot while the view holds it.
const IQuestData* GUIItemViewClanQuestSlotData::TimedQuest() const { return slotData().get(); }

int32_t GUIItemViewClanQuestSlotData::rewardExperience() const {
    const auto slot = slotData();
    return slot ? slot->rewardExperience() : 0;
}

// An item without a slot reads as not claimable.
bool GUIItemViewClanQuestSlotData::canClaim() const {
    const auto slot = slotData();
    return slot && slot->canClaim();
}

// The slot itself handles the claim; canClaim isn't asked here. The pointer declared in the
// condition lives to the end of the statement, so the record stays alive even if the claim
// replaces the item.
void GUIItemViewClanQuestSlotData::Claim() {
    if (const auto slot = slotData()) slot->ClaimReward();
}

void GUIItemViewClanQuestSlotData::OnEnable() {
    GUIItemViewIQuestData::OnEnable();
    ClanQuests::questChanged.Add(this, &GUIItemViewClanQuestSlotData::OnQuestChanged);
}

// Takes the handler off before the base is disabled, the reverse of the order in OnEnable.
void GUIItemViewClanQuestSlotData::OnDisable() {
    ClanQuests::questChanged.Remove(this, &GUIItemViewClanQuestSlotData::OnQuestChanged);
    GUIItemViewIQuestData::OnDisable();
}

void GUIItemViewClanQuestSlotData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewClanQuestSlotData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewClanQuestSlotData")
        .Base<GUIItemViewIQuestData>()
        .Property("slotData", &T::slotData)
        .Property("rewardExperience", &T::rewardExperience)
        .Property("canClaim", &T::canClaim)
        .Method("Claim", &T::Claim);
}

}  // namespace Corvel::Brolt
