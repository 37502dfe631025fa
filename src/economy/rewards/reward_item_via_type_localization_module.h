#pragma once

#include <string>
#include <vector>

#include "app/db/db_item.h"
#include "app/extended/text/custom_localization_module.h"
#include "engine/core/ref.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {
class RewardItemType;
}

namespace Corvel::Extended::Text {

// Titles every rewardable item whose kind is one of `types` with its kind's title, under the
// item's name, "@" and textKey. Takes no format of its own.
class RewardItemViaTypeLocalizationModule : public DBItemKeyLocalizationModule<DB::DBItem> {
public:
    std::vector<Engine::Ref<Brolt::RewardItemType>> types;

    bool requiredFormat() const override { return false; }
    bool CanGetItemText(const DB::DBItem& item) override;
    std::string GetItemText(const DB::DBItem& item, const std::string& format) override;
    // The "Title" key of each listed kind, in order.
    std::vector<std::string> GetRequiredKeys() override;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Extended::Text
