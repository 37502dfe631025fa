#include "economy/reward_data.h"

#include <algorithm>

#include "core/extra/small_behaviours.h"
#include "engine/reflect/module.h"
#include "engine/resources/data_asset.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

bool RewardData::opened() const {
    return std::all_of(items.begin(), items.end(),
                       [](const std::shared_ptr<RewardItemData>& item) { return !item || item->opened; });
}

std::shared_ptr<RewardDescription> RewardDescriptionUtils::CreateDescription(const RewardData& rewardData) {
    auto description = std::make_shared<RewardDescription>();
    for (const std::shared_ptr<RewardItemData>& item : rewardData.items) {
        if (!item) continue;
        const Engine::Ref<DB::IDBItem> info = item->rewardInfo();
        auto line = std::find_if(description->items.begin(), description->items.end(),
                                 [&](const RewardItemDescription& entry) { return entry.rewardItem == info; });
        if (line == description->items.end()) {
            description->items.push_back(RewardItemDescription{info, 0, 0});
            line = description->items.end() - 1;
        }
        line->minCount += item->count();
        line->maxCount += item->count();
    }
    return description;
}

void RewardItemType::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<RewardItemType>(module, "Corvel.Brolt.RewardItemType").Base<DB::DBItem>();
}

void GameCaseInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCaseInfo>(module, "Corvel.Brolt.GameCaseInfo").Base<DB::DBItem>();
}

void GameDivisionInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameDivisionInfo>(module, "Corvel.Brolt.GameDivisionInfo").Base<DB::DBItem>();
}

void RegisterRewardTypes(Reflect::Module& module) {
    RewardItemType::DescribeType(module);
    GameCaseInfo::DescribeType(module);
    GameDivisionInfo::DescribeType(module);
    module.Interface<IRewardableItem>("Corvel.Brolt.IRewardableItem").Interface<IUnique>();
}

}  // namespace Corvel::Brolt
