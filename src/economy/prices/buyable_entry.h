#pragma once

#include <cstdint>
#include <vector>

#include "economy/prices/payment_data.h"
#include "engine/core/ref.h"
#include "server/profile_data.h"

namespace Corvel::Brolt {

class BuyableEntry;

// One of a buyable item's prices, by its position in the item's prices.
class BuyablePriceEntry {
public:
    BuyablePriceEntry(const BuyableEntry* buyableEntry, int32_t index) : buyableEntry(buyableEntry), index(index) {}

    // The owner, which holds this entry for its whole life.
    const BuyableEntry* buyableEntry;
    int32_t index;

    // The price at `index`, or none when the index is out of the item's range.
    const PaymentData* price() const;
};

// The player's bought state of one buyable item; profile key "<name>@isBought".
class BuyableEntry : public UniqueItemEntry<IBuyable> {
public:
    explicit BuyableEntry(Engine::Ref<IBuyable> info);
    // The price entries point back at their owner: not copied, and a move points them at
    // the new place (so that a module can keep its entries in one block).
    BuyableEntry(const BuyableEntry&) = delete;
    BuyableEntry& operator=(const BuyableEntry&) = delete;
    BuyableEntry(BuyableEntry&& other) noexcept;
    BuyableEntry& operator=(BuyableEntry&&) = delete;

    bool bought = false;
    const std::vector<BuyablePriceEntry>& prices() const { return prices_; }

    // A free item is bought without reading the profile. Decided from what the constructor
    // took, so that a reload touches nothing of the item; inline, as a module reloads every
    // entry on each change set.
    void Reload(const ServerProfileData& data) {
        const bool value = !boughtKey_.empty() && (free_ || data.GetBool(boughtKey_, false));
        // Written only when it changes: a steady reload leaves the entries' memory clean.
        if (bought != value) bought = value;
    }

private:
    std::vector<BuyablePriceEntry> prices_;
    std::string boughtKey_;
    // Whether the item is free, taken once: an item's prices are data, fixed for the run, and
    // a reload then reads nothing of the item.
    bool free_ = false;
};

}  // namespace Corvel::Brolt
