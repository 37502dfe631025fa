#pragma once

#include <memory>
#include <vector>

#include "economy/rewards/reward_data.h"
#include "engine/lang/event.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A granted reward being opened item by item. While enabled it redraws when one of its own
// items is opened.
class GUIItemViewRewardData : public GUIItemView {
public:
    std::shared_ptr<RewardData> rewardData() const { return GetItem<std::shared_ptr<RewardData>>(); }
    // True without a reward too: nothing is left to open.
    bool opened() const;
    std::vector<std::shared_ptr<RewardItemData>> items() const;
    // The first item not opened yet; none once all are.
    std::shared_ptr<RewardItemData> currentRewardItem() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<const std::shared_ptr<RewardItemData>&>::Handler onOpened_;
};

}  // namespace Corvel::Brolt
