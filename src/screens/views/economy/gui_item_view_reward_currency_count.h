#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/db/db_item.h"
#include "economy/counters/game_counter_info.h"
#include "economy/economy_services.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ICurrencyRewardableSource;

// What a source of currency rewards gives of one counter (`scoreInfo`), and the currency
// effect that flies from this view to where the counter is shown. A granted reward's
// currency item, as the reward popup's rows hold it, is a source of its one reward.
class GUIItemViewRewardCurrencyCount : public GUIDBItemView {
public:
    // Set from data.
    Engine::Ref<ScoreCounterInfo> scoreInfo;

    // The item when it is a source of currency rewards, else none.
    Engine::Ref<DB::IDBItem> rewardable() const;
    // The first reward of `scoreInfo`; none without one.
    std::optional<CurrencyRewardData> rewardData() const;
    // The sum of the counts of the rewards of `scoreInfo` (saturated to the int range).
    int32_t count() const;
    bool hasCurrency() const { return rewardData().has_value(); }

    // The currency effect of `scoreInfo` from this view's place; none without such a reward.
    void ShowFX();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    ICurrencyRewardableSource* source() const;
    std::vector<CurrencyRewardData> currencyRewards() const;
};

}  // namespace Corvel::Brolt
