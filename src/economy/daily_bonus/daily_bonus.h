#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/db/db_item.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"
#include "server/profile_lockers.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;
namespace Ads {
class AdsTargetInfo;
}

// A configured reward of a slot: an item, its count and how much it grows per row. Only the
// server reads it: the rewards a player gets come from the profile.
struct DailyBonusRewardData {
    Engine::Ref<DB::DBItem> item;
    int32_t count = 0;
    float rowMultiplier = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The configured contents of one slot.
struct DailyBonusSlotInfo {
    std::vector<DailyBonusRewardData> rewards;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One daily bonus: a row of slots claimed one after another, `bonusCooldown` seconds apart;
// the number of slots fixes the number of slot entries. `lockItems` are its conditions.
class DailyBonusInfo : public DB::DBItem, public ILockable {
public:
    float bonusCooldown = 0;
    std::vector<DailyBonusSlotInfo> slots;
    // The rewarded advert of the advert bonus; none: the bonus has none.
    Engine::Ref<Ads::AdsTargetInfo> bonusAds;
    std::vector<ItemLockData> _lockItems;

    const std::vector<ItemLockData>& lockItems() const override { return _lockItems; }

    static void DescribeType(Engine::Reflect::Module& module);
};

class DailyBonusEntry;

// One slot of a bonus's current row.
class DailyBonusSlotEntry {
public:
    DailyBonusSlotEntry(const DailyBonusEntry* bonusEntry, int32_t index) : bonusEntry(bonusEntry), index(index) {}

    // The owner, which holds this entry for its whole life.
    const DailyBonusEntry* bonusEntry;
    // Owned by the slot, created empty; refilled from the profile.
    std::shared_ptr<CustomRewardData> rewardData = std::make_shared<CustomRewardData>();
    int32_t index;
    bool isCurrent = false;
    bool claimed = false;
};

// The player's state of one daily bonus, from the profile keys "<bonus>@currentRowIndex",
// "@currentSlotIndex", "@totalDays", "@lastUse", "@bonusMultiplier" and "@slots".
class DailyBonusEntry : public DBItemEntry<DailyBonusInfo> {
public:
    explicit DailyBonusEntry(Engine::Ref<DailyBonusInfo> info);
    // The slot entries point back at their owner: not copied or moved.
    DailyBonusEntry(const DailyBonusEntry&) = delete;
    DailyBonusEntry& operator=(const DailyBonusEntry&) = delete;

    int32_t currentRowIndex = 0;
    int32_t currentSlotIndex = 0;
    int32_t totalDays = 0;
    Engine::DateTime lastUse = Engine::DateTime::MinValue;
    float bonusMultiplier = 0;

    // One per configured slot, in slot order.
    const std::vector<std::unique_ptr<DailyBonusSlotEntry>>& slotEntries() const { return slots_; }
    // The slot entries whose reward names an item, in order.
    const std::vector<DailyBonusSlotEntry*>& currentSlots() const { return currentSlots_; }
    // The current slot at position `currentSlotIndex`, or none.
    DailyBonusSlotEntry* currentSlot() const;
    // Seconds of the wait left on the server clock; negative once it is over.
    float cooldown() const;
    bool hasCooldown() const { return cooldown() > 0; }

    // A slot the profile's "slots" does not reach keeps its previous reward.
    void Reload(const ServerProfileData& data);

private:
    std::vector<std::unique_ptr<DailyBonusSlotEntry>> slots_;
    std::vector<DailyBonusSlotEntry*> currentSlots_;
    std::string rowKey_;
    std::string slotKey_;
    std::string totalDaysKey_;
    std::string lastUseKey_;
    std::string multiplierKey_;
    std::string slotsKey_;
};

// The daily bonuses: one entry per bonus item, mirrored from the profile, and the claim.
class DailyBonus : public Engine::Behaviour, public IProfileLoader {
public:
    Engine::Ref<GameServerCommandInfo> claimCommand;

    // A claim's reply came with a true result (after its rewards were queued).
    static inline Engine::Event<> rewardClaimed;

    // In item order; an entry lives as long as the module.
    const std::vector<std::unique_ptr<DailyBonusEntry>>& entries() const { return entries_; }
    // The first entry's, 0 without one.
    int32_t totalDays() const;
    DailyBonusEntry* GetDailyBonusEntry(const DailyBonusInfo* info) const;

    // Sends {"item": the bonus's name}; the reply's rewards are queued, then on a true result
    // rewardClaimed is raised. None when no server or command is there.
    Engine::RoutineHandle ClaimDailyBonus(const Engine::Ref<DailyBonusInfo>& item);
    // The advert bonus: hands `bonusAds` and a command of its command item with {"item": the
    // bonus's name} (no callback) to the advert front, which sends it after a watched advert.
    void UseAdsBonus(const Engine::Ref<DailyBonusInfo>& item);

    void Reload(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    std::vector<std::unique_ptr<DailyBonusEntry>> entries_;
    std::unordered_map<const DailyBonusInfo*, DailyBonusEntry*> byItem_;
};

// The registration block of the daily bonus (a second call does nothing).
void RegisterDailyBonusTypes();

}  // namespace Corvel::Brolt
