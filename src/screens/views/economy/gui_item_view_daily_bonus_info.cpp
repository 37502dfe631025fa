/*
 * Shows a daily bonus and passes the player's claims on to the DailyBonus module. info() casts the
 * data item, and entry() uses it to find the module's live entry, from which the row, slots,
 * cooldown and multiplier are read. Claim() and UseAdsBonus() skip the entry and give the module
 * the info itself.
 */
#include "screens/views/economy/gui_item_view_daily_bonus_info.h"

#include <algorithm>

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "services/ads/ads_types.h"

namespace Corvel::Brolt {

Engine::Ref<DailyBonusInfo> GUIItemViewDailyBonusInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<DailyBonusInfo>(dynamic_cast<DailyBonusInfo*>(item.get()));
}

DailyBonusEntry* GUIItemViewDailyBonusInfo::entry() const {
    const DailyBonus* bonus = AppModules::GetInstance<DailyBonus>();
    const Engine::Ref<DailyBonusInfo> held = info();
    return bonus != nullptr && held ? bonus->GetDailyBonusEntry(held.get()) : nullptr;
}

std::vector<DailyBonusSlotEntry> GUIItemViewDailyBonusInfo::currentSlots() const {
    std::vector<DailyBonusSlotEntry> slots;
    if (const DailyBonusEntry* found = entry()) {
        // The entry hands out pointers and each one is dereferenced for the copy, so the list must
        // hold no nulls. The copies do not follow later changes to the slots.
        for (const DailyBonusSlotEntry* slot : found->currentSlots()) slots.push_back(*slot);
    }
    return slots;
}

int32_t GUIItemViewDailyBonusInfo::currentRowNumber() const {
    const DailyBonusEntry* found = entry();
    // Turns the zero-based row index into a number counted from one: index 0 shows 1 and index 2
    // shows 3. Without an entry the result is 1, not 0.
    return (found != nullptr ? found->currentRowIndex : 0) + 1;
}

std::optional<DailyBonusSlotEntry> GUIItemViewDailyBonusInfo::currentSlot() const {
    const DailyBonusEntry* found = entry();
    const DailyBonusSlotEntry* slot = found != nullptr ? found->currentSlot() : nullptr;
    // Null covers both a missing entry and an entry that has no current slot.
    if (slot == nullptr) return std::nullopt;
    return *slot;
}

float GUIItemViewDailyBonusInfo::cooldown() const {
    const DailyBonusEntry* found = entry();
    // Clamped so that a wait already over never shows as negative: -3.5 reads as 0, which also
    // makes hasCooldown() false.
    return found != nullptr ? std::max(0.0f, found->cooldown()) : 0.0f;
}

float GUIItemViewDailyBonusInfo::bonusMultiplier() const {
    const DailyBonusEntry* found = entry();
    // The fallback of 0 makes hasBonusMultiplier() false when there is no entry.
    return found != nullptr ? found->bonusMultiplier : 0.0f;
}

Engine::Ref<Ads::AdsTargetInfo> GUIItemViewDailyBonusInfo::bonusAds() const {
    const Engine::Ref<DailyBonusInfo> held = info();
    // Read from the data item rather than the live entry, so it is available even without the
    // DailyBonus module.
    return held ? held->bonusAds : Engine::Ref<Ads::AdsTargetInfo>();
}

void GUIItemViewDailyBonusInfo::Claim() {
    DailyBonus* bonus = AppModules::GetInstance<DailyBonus>();
    const Engine::Ref<DailyBonusInfo> held = info();
    // The cooldown is not tested here; the request goes to the module whatever hasCooldown() says.
    if (bonus != nullptr && held) bonus->ClaimDailyBonus(held);
}

void GUIItemViewDailyBonusInfo::UseAdsBonus() {
    DailyBonus* bonus = AppModules::GetInstance<DailyBonus>();
    const Engine::Ref<DailyBonusInfo> held = info();
    // Like Claim(), this needs only the module and the info, and it does not look at bonusAds()
    // first.
    if (bonus != nullptr && held) bonus->UseAdsBonus(held);
}

void GUIItemViewDailyBonusInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewDailyBonusInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewDailyBonusInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("currentSlots", &T::currentSlots)
        .Property("currentRowNumber", &T::currentRowNumber)
        .Property("currentSlot", &T::currentSlot)
        .Property("cooldown", &T::cooldown)
        .Property("hasCooldown", &T::hasCooldown)
        .Property("bonusMultiplier", &T::bonusMultiplier)
        .Property("hasBonusMultiplier", &T::hasBonusMultiplier)
        .Property("bonusAds", &T::bonusAds)
        .Method("Claim", &T::Claim)
        .Method("UseAdsBonus", &T::UseAdsBonus);
}

}  // namespace Corvel::Brolt
