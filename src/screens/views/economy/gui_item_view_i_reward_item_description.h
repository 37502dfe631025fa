#pragma once

#include <cstdint>
#include <memory>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One line of a reward summary: an item line or a bike-part rarity line.
class GUIItemViewIRewardItemDescription : public GUIItemView {
public:
    // The held line; null without an item or for an item of another kind.
    const IRewardItemDescription* description() const { return _line.get(); }
    Engine::Ref<DB::IDBItem> rewardItemInfo() const;
    Engine::Ref<IRewardableItem> rewardItem() const;
    Engine::Ref<ItemColorInfo> rewardItemColorInfo() const;
    int32_t minCount() const;
    int32_t maxCount() const;
    bool hasRandomCount() const { return minCount() != maxCount(); }

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override { _line = nullptr; }

private:
    // A copy of the held line, taken when the item is set.
    std::shared_ptr<const IRewardItemDescription> _line;
};

}  // namespace Corvel::Brolt
