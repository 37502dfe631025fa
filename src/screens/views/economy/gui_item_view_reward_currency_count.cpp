/*
 * Works out how much of one chosen currency the shown reward gives and plays that currency's
 * effect. The item may be a currency source or a granted reward; currencyRewards brings both to
 * one list, which rewardData and count filter by scoreInfo. rewardData stops at the first match
 * while count adds the matches up, so the two differ when a currency is listed more than once.
 */
#include "screens/views/economy/gui_item_view_reward_currency_count.h"

#include <limits>
#include <memory>
#include <vector>

#include "economy/rewards/reward_data.h"
#include "economy/rewards/reward_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/reflect/module.h"
#include "screens/views/economy/fx_manager.h"

namespace Corvel::Brolt {

ICurrencyRewardableSource* GUIItemViewRewardCurrencyCount::source() const {
    // Items come as handles of any kind; another kind reads as none.
    Engine::Ref<Engine::Object> held;
    if (!item().TryGet(held)) return nullptr;
    return dynamic_cast<ICurrencyRewardableSource*>(held.get());
}

Engine::Ref<DB::IDBItem> GUIItemViewRewardCurrencyCount::rewardable() const {
    // None for a source that is not a data item, and for a granted reward, though count can still
    // read the latter.
    return Engine::Ref<DB::IDBItem>(dynamic_cast<DB::IDBItem*>(source()));
}

std::vector<CurrencyRewardData> GUIItemViewRewardCurrencyCount::currencyRewards() const {
    // A source answers for itself, even with an empty list; only an item that is no source is
    // tried as a granted reward.
    if (const ICurrencyRewardableSource* rewards = source()) return rewards->rewardCurrencies();
    std::shared_ptr<RewardItemData> granted;
    if (!item().TryGet(granted)) return {};
    const auto* currency = dynamic_cast<const RewardItemCurrencyData*>(granted.get());
    if (currency == nullptr || currency->record == nullptr) return {};
    CurrencyRewardData reward;
    reward.count = currency->record->count;
    // If the currency is no ScoreCounterInfo and this comes out empty, the reward matches nothing,
    // since both callers require a set scoreInfo.
    reward.gameResource = currency->record->currencyInfo.As<ScoreCounterInfo>();
    return {reward};
}

std::optional<CurrencyRewardData> GUIItemViewRewardCurrencyCount::rewardData() const {
    // Without this test an unset scoreInfo would match a reward whose gameResource is empty.
    if (!scoreInfo) return std::nullopt;
    for (const CurrencyRewardData& reward : currencyRewards()) {
        if (reward.gameResource.get() == scoreInfo.get()) return reward;
    }
    return std::nullopt;
}

int32_t GUIItemViewRewardCurrencyCount::count() const {
    if (!scoreInfo) return 0;
    // Data counts: their sum may not fit an int.
    int64_t sum = 0;
    for (const CurrencyRewardData& reward : currencyRewards()) {
        if (reward.gameResource.get() == scoreInfo.get()) sum += reward.count;
    }
    // Clamped instead of wrapped: two rewards of 2,000,000,000 sum to 4,000,000,000 and read as
    // 2,147,483,647, where a plain narrowing would give -294,967,296.
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

void GUIItemViewRewardCurrencyCount::ShowFX() {
    FX::FXManager* effects = FX::FXManager::instance();
    // A source that gives nothing of the counter has nothing to fly: a row's view of one
    // currency stays still when the row holds another.
    if (effects == nullptr || !hasCurrency()) return;
    effects->CreateCurrencyEffect(Engine::Ref<GameCounterInfo>(scoreInfo),
                                  Engine::Ref<Engine::Transform>(&transform()));
}

void GUIItemViewRewardCurrencyCount::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewRewardCurrencyCount;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewRewardCurrencyCount")
        .Base<GUIDBItemView>()
        .Field("scoreInfo", &View::scoreInfo)
        .Property("rewardable", &View::rewardable)
        .Property("rewardData", &View::rewardData)
        .Property("count", &View::count)
        .Property("hasCurrency", &View::hasCurrency)
        .Method("ShowFX", &View::ShowFX);
}

}  // namespace Corvel::Brolt
