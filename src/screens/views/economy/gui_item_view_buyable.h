#pragma once

#include <vector>

#include "economy/prices/buyable_entry.h"
#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A buyable data item: its prices, whether it is free or bought, and its price entries. A
// data item that is not buyable reads as free, bought and without prices or entry.
class GUIItemViewBuyable : public GUIDBItemView {
public:
    Engine::Ref<IBuyable> info() const;
    // The purchases module's entry of the item; none without the module or entry.
    BuyableEntry* entry() const;
    bool bought() const;
    bool isFree() const;
    std::vector<PaymentData> prices() const;
    // The first price; none when the item has none.
    std::optional<PaymentData> mainPrice() const;
    // One per price, in price order; empty without an entry.
    std::vector<BuyablePriceEntry> priceEntries() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
