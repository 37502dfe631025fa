#pragma once

#include <optional>
#include <vector>

#include "economy/economy_services.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class ICurrencyRewardableSource;

// The currency rewards of a data item; none for one that gives no currency.
class GUIItemViewRewardable : public GUIDBItemView {
public:
    std::vector<CurrencyRewardData> rewards() const;
    // The first; none without currency rewards.
    std::optional<CurrencyRewardData> mainReward() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
