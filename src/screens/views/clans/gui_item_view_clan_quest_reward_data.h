#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ClanQuestRewardData;
class CustomRewardData;
class QuestTypeInfo;

// A reward a finished clan quest left: a done quest, so its current steps are its total.
class GUIItemViewClanQuestRewardData : public GUIItemView {
public:
    std::shared_ptr<ClanQuestRewardData> data() const;
    Engine::Ref<QuestTypeInfo> questType() const;
    int32_t totalSteps() const;
    int32_t currentSteps() const { return totalSteps(); }
    std::shared_ptr<CustomRewardData> rewardData() const;
    // Through the clan quests module, which the server answers.
    void ClaimReward();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
