/*
 * Presents a season result held by the view. The getters unbox the item anew at each read and fall
 * back to a default when it is not a season result. The division is not stored in the result but
 * looked up from its rating, and the claim goes to the ranked-season module.
 */
#include "screens/views/progression/gui_item_view_season_result_data.h"

#include "app/app_modules.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

std::shared_ptr<SeasonResultData> GUIItemViewSeasonResultData::data() const {
    std::shared_ptr<SeasonResultData> held;
    return item().TryGet(held) ? held : nullptr;
}

int32_t GUIItemViewSeasonResultData::index() const {
    const auto result = data();
    return result != nullptr ? result->index : -1;
}

int32_t GUIItemViewSeasonResultData::rating() const {
    const auto result = data();
    return result != nullptr ? result->rating : 0;
}

int32_t GUIItemViewSeasonResultData::dropRating() const {
    const auto result = data();
    return result != nullptr ? result->dropRating : 0;
}

std::shared_ptr<const RewardDescription> GUIItemViewSeasonResultData::rewardDescription() const {
    const auto result = data();
    // A result without a description is treated like a missing result: both give the empty
    // description instead of a null pointer from the result.
    return result != nullptr && result->rewardDescription != nullptr ? result->rewardDescription
                                                                     : RewardDescriptionUtils::GetEmptyDescription();
}

Engine::Ref<GameDivisionInfo> GUIItemViewSeasonResultData::division() const {
    // The result is tested first because rating() gives 0 without one, and the lookup would then
    // answer for a rating of 0 instead of giving none.
    return data() != nullptr ? PlayerRankUtils::GetDivision(rating()) : nullptr;
}

void GUIItemViewSeasonResultData::ClaimReward() {
    // The held result is not passed along, so what this view shows has no influence on which
    // result the module claims.
    if (RankedSeasons* seasons = AppModules::GetInstance<RankedSeasons>()) seasons->ClaimSeasonReward();
}

void GUIItemViewSeasonResultData::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewSeasonResultData;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewSeasonResultData")
        .Base<GUIItemView>()
        .Property("data", &T::data)
        .Property("index", &T::index)
        .Property("rating", &T::rating)
        .Property("dropRating", &T::dropRating)
        .Property("rewardDescription", &T::rewardDescription)
        .Property("division", &T::division)
        .Method("ClaimReward", &T::ClaimReward);
}

}  // namespace Corvel::Brolt
