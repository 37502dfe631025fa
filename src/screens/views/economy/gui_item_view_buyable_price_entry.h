#pragma once

#include <cstdint>
#include <optional>

#include "economy/prices/buyable_entry.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One price of a buyable item, and the button that buys the item with that price's
// currency. The entry points into the purchases module: it is read only while the live
// module still holds its owner, so a view left over from an earlier module reads none.
class GUIItemViewBuyablePriceEntry : public GUIItemView {
public:
    // None without an item or once its owner is gone.
    std::optional<BuyablePriceEntry> entry() const;
    const BuyableEntry* buyableEntry() const;
    Engine::Ref<IBuyable> buyable() const;
    std::optional<PaymentData> price() const;
    // -1 without an entry.
    int32_t index() const;

    // Buys through the purchases module with the currency of this price; the balance is not
    // tested here, the server decides.
    void Buy();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
