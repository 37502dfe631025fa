/*
 * Gives access to a game case's data, reward description and timer-skipping advert. info() casts
 * the data item, and the rest is looked up through static GameCases calls with that info as the
 * key, so no module instance is fetched here.
 */
#include "screens/views/economy/gui_item_view_game_case_info.h"

#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "services/ads/ads_types.h"

namespace Corvel::Brolt {

Engine::Ref<GameCaseInfo> GUIItemViewGameCaseInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<GameCaseInfo>(dynamic_cast<GameCaseInfo*>(item.get()));
}

std::shared_ptr<const GameCaseData> GUIItemViewGameCaseInfo::gameCaseData() const {
    const Engine::Ref<GameCaseInfo> held = info();
    // Without a case the lookup is skipped and the result is null, which skipTimerAds() relies on.
    return held ? GameCases::GetCaseData(held.get()) : nullptr;
}

std::shared_ptr<const RewardDescription> GUIItemViewGameCaseInfo::rewardDescription() const {
    // Unlike gameCaseData(), this passes the pointer on unchecked, so GetCaseRewardDescription
    // receives null when there is no case. The temporary reference from info() lasts until the
    // call returns.
    return GameCases::GetCaseRewardDescription(info().get());
}

Engine::Ref<Ads::AdsTargetInfo> GUIItemViewGameCaseInfo::skipTimerAds() const {
    const std::shared_ptr<const GameCaseData> data = gameCaseData();
    // The advert belongs to the case data, so it is none both without a case and for a case
    // without data.
    return data != nullptr ? data->skipTimerAds : Engine::Ref<Ads::AdsTargetInfo>();
}

void GUIItemViewGameCaseInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewGameCaseInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewGameCaseInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("gameCaseData", &T::gameCaseData)
        .Property("rewardDescription", &T::rewardDescription)
        .Property("rewardDescriptionItems", &T::rewardDescriptionItems)
        .Property("rewardDescriptionBikePartRarities", &T::rewardDescriptionBikePartRarities)
        .Property("skipTimerAds", &T::skipTimerAds)
        .Property("hasSkipTimerAds", &T::hasSkipTimerAds);
}

}  // namespace Corvel::Brolt
