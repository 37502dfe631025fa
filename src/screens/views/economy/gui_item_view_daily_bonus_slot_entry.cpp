/*
 * Shows one slot of a daily bonus. The item holds a copy of a slot, but entry() uses only its
 * owner pointer and index, as a key to find the live slot in the DailyBonus module. The other
 * getters read through entry(), so they report the module's present state and not that of the
 * copy.
 */
#include "screens/views/economy/gui_item_view_daily_bonus_slot_entry.h"

#include "app/app_modules.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

const DailyBonusSlotEntry* GUIItemViewDailyBonusSlotEntry::entry() const {
    const Engine::Any held = item();
    const DailyBonusSlotEntry* copy = held.GetIf<DailyBonusSlotEntry>();
    const DailyBonus* bonus = AppModules::GetInstance<DailyBonus>();
    if (copy == nullptr || bonus == nullptr) return nullptr;
    // The owner is followed only while the live module holds it.
    for (const std::unique_ptr<DailyBonusEntry>& owner : bonus->entries()) {
        // Compares addresses without following the copy's pointer, which may belong to an owner
        // that no longer exists.
        if (owner.get() != copy->bonusEntry) continue;
        const auto& slots = owner->slotEntries();
        // The index is checked against the live list, not the one the copy came from. With 7
        // slots, 0 to 6 pass, while 7 and -1 give none.
        if (copy->index < 0 || static_cast<size_t>(copy->index) >= slots.size()) return nullptr;
        // The module keeps ownership, so the pointer is for immediate use and should not be stored
        // across changes to the entries.
        return slots[static_cast<size_t>(copy->index)].get();
    }
    return nullptr;
}

bool GUIItemViewDailyBonusSlotEntry::isCurrent() const {
    const DailyBonusSlotEntry* slot = entry();
    return slot != nullptr && slot->isCurrent;
}

std::shared_ptr<CustomRewardData> GUIItemViewDailyBonusSlotEntry::rewardData() const {
    const DailyBonusSlotEntry* slot = entry();
    return slot != nullptr ? slot->rewardData : nullptr;
}

bool GUIItemViewDailyBonusSlotEntry::claimed() const {
    const DailyBonusSlotEntry* slot = entry();
    return slot != nullptr && slot->claimed;
}

Engine::Ref<DailyBonusInfo> GUIItemViewDailyBonusSlotEntry::dailyBonusInfo() const {
    const DailyBonusSlotEntry* slot = entry();
    // This follows the live slot's own bonusEntry, not the one entry() compared, so the module
    // must have set it on each slot.
    return slot != nullptr ? slot->bonusEntry->info : Engine::Ref<DailyBonusInfo>();
}

void GUIItemViewDailyBonusSlotEntry::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewDailyBonusSlotEntry;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewDailyBonusSlotEntry")
        .Base<GUIItemView>()
        .Property("isCurrent", &T::isCurrent)
        .Property("rewardData", &T::rewardData)
        .Property("claimed", &T::claimed)
        .Property("dailyBonusInfo", &T::dailyBonusInfo);
}

}  // namespace Corvel::Brolt
