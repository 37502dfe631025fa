#pragma once

#include <cstdint>
#include <memory>

#include "screens/views/progression/gui_item_view_quest_data.h"

namespace Corvel::Brolt {

class ClanQuestSlotData;

// One entry of the clan quests' combined list: a reward to claim (done, with Claim) or a
// running quest.
class GUIItemViewClanQuestSlotData : public GUIItemViewIQuestData {
public:
    std::shared_ptr<ClanQuestSlotData> slotData() const;
    int32_t rewardExperience() const;
    bool canClaim() const;
    // Claims the slot's reward on the server; the reward queue shows what the reply grants.
    void Claim();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    const IQuestData* TimedQuest() const override;

private:
    void OnQuestChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
