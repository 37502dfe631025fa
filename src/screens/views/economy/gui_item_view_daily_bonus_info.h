#pragma once

#include <cstdint>
#include <vector>

#include "economy/daily_bonus/daily_bonus.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A daily bonus: its current row, its slots and the wait before the next claim, read from
// the daily bonus module's live entry at each read (none without the module or entry).
class GUIItemViewDailyBonusInfo : public GUIDBItemView {
public:
    Engine::Ref<DailyBonusInfo> info() const;
    DailyBonusEntry* entry() const;
    // Copies of the current slots, in order; each row's view reads its live slot again.
    std::vector<DailyBonusSlotEntry> currentSlots() const;
    int32_t currentRowNumber() const;
    std::optional<DailyBonusSlotEntry> currentSlot() const;
    // Seconds left; 0 without an entry.
    float cooldown() const;
    bool hasCooldown() const { return cooldown() > 0; }
    float bonusMultiplier() const;
    bool hasBonusMultiplier() const { return bonusMultiplier() > 0; }
    Engine::Ref<Ads::AdsTargetInfo> bonusAds() const;

    // Claims through the daily bonus module; nothing without it or an item.
    void Claim();
    // Watches the bonus's advert through the daily bonus module, whose command grants the
    // advert bonus; nothing without the module or an item.
    void UseAdsBonus();

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
