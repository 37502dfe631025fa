#pragma once

#include <cstdint>
#include <memory>

#include "screens/views/progression/gui_item_view_quest_data.h"

namespace Corvel::Brolt {

class ClanQuestData;

// A running clan quest: the quest row's progress and times, and the clan experience it gives.
class GUIItemViewClanQuestData : public GUIItemViewIQuestData {
public:
    std::shared_ptr<ClanQuestData> questData() const;
    int32_t rewardExperience() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;
    const IQuestData* TimedQuest() const override;

private:
    void OnQuestChanged() { MarkAsChanged(); }
};

}  // namespace Corvel::Brolt
