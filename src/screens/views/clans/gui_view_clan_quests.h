#pragma once

#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ClanQuestData;
class ClanQuestRewardData;
class ClanQuestSlotData;
class ClanQuests;

// The clan quests screen: the running quests, the rewards left to claim and their combined
// slot list, each with its first entry as the current one (none for an empty list).
class GUIViewClanQuests : public Forms::Binding::GUIViewDataSource {
public:
    Engine::Ref<ClanQuests> module() const;
    const std::vector<std::shared_ptr<ClanQuestData>>& quests() const;
    bool hasQuest() const { return !quests().empty(); }
    std::shared_ptr<ClanQuestData> currentQuest() const;
    const std::vector<std::shared_ptr<ClanQuestRewardData>>& questRewards() const;
    bool hasQuestReward() const { return !questRewards().empty(); }
    std::shared_ptr<ClanQuestRewardData> currentQuestReward() const;
    const std::vector<std::shared_ptr<ClanQuestSlotData>>& questSlots() const;
    bool hasSlots() const { return !questSlots().empty(); }
    std::shared_ptr<ClanQuestSlotData> currentSlot() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnQuestChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
