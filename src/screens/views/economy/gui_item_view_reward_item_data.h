#pragma once

#include <cstdint>
#include <memory>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "engine/lang/any.h"
#include "engine/lang/event.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One item of a granted reward, and the button that opens it. Opening only shows the item:
// the server granted the whole reward before it was queued.
class GUIItemViewRewardItemData : public GUIItemView {
public:
    // Raised on this view only, when its own item is opened.
    Engine::Event<> itemOpen;

    std::shared_ptr<RewardItemData> rewardItemData() const { return GetItem<std::shared_ptr<RewardItemData>>(); }
    bool opened() const;
    int32_t count() const;
    Engine::Ref<ItemColorInfo> itemColorInfo() const;
    Engine::Ref<DB::IDBItem> rewardInfo() const;
    Engine::Any rewardItem() const;

    // Marks the item opened through the rewards module; nothing without one or an item.
    void Open();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Event<const std::shared_ptr<RewardItemData>&>::Handler onOpened_;
};

}  // namespace Corvel::Brolt
