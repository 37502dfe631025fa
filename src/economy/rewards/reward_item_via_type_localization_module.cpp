/*
 * Gives a rewardable item the title of its kind, provided that kind is listed in types.
 * CanGetItemText decides and GetItemText then looks the kind up again, so neither keeps state
 * between calls.
 */
#include "economy/rewards/reward_item_via_type_localization_module.h"

#include <algorithm>

#include "app/db/db_text_utils.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Extended::Text {

namespace {

// The cast goes sideways from the data item to an interface it may also implement; other items
// give an empty handle.
Engine::Ref<Brolt::RewardItemType> KindOf(const DB::DBItem& item) {
    const auto* rewardable = dynamic_cast<const Brolt::IRewardableItem*>(&item);
    return rewardable != nullptr ? rewardable->type() : Engine::Ref<Brolt::RewardItemType>();
}

}  // namespace

bool RewardItemViaTypeLocalizationModule::CanGetItemText(const DB::DBItem& item) {
    const Engine::Ref<Brolt::RewardItemType> kind = KindOf(item);
    // Testing kind first keeps an item without a kind from matching an empty slot in types.
    return kind && std::any_of(types.begin(), types.end(),
                               [&](const Engine::Ref<Brolt::RewardItemType>& type) { return type == kind; });
}

// Does not check types; without a prior true from CanGetItemText the kind may be null.
std::string RewardItemViaTypeLocalizationModule::GetItemText(const DB::DBItem& item, const std::string&) {
    return DB::DBTextUtils::GetTitle(KindOf(item).get());
}

std::vector<std::string> RewardItemViaTypeLocalizationModule::GetRequiredKeys() {
    std::vector<std::string> keys;
    for (const Engine::Ref<Brolt::RewardItemType>& type : types) {
        // Empty slots are skipped, so there may be fewer keys than types.
        if (type) keys.push_back(DB::DBTextUtils::GetTextKey(type.get(), "Title"));
    }
    return keys;
}

void RewardItemViaTypeLocalizationModule::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RewardItemViaTypeLocalizationModule>(
        module, "Corvel.Extended.Text.RewardItemViaTypeLocalizationModule")
        .Base<CustomLocalizationModule>()
        .Field("textKey", &RewardItemViaTypeLocalizationModule::textKey)
        .Field("types", &RewardItemViaTypeLocalizationModule::types);
}

}  // namespace Corvel::Extended::Text
