/*
 * Mirrors the player's daily bonuses from the profile and sends the commands that claim them.
 * Awake builds an entry for each bonus item, and Reload then refills those entries in place, so
 * pointers to entries and slots hold until Awake runs again. A Reload before Awake finds no
 * entries to fill. Claiming leaves the entries as they are: the reply's rewards are shown and the
 * event raised, while the new slot and wait arrive with a later Reload.
 */
#include "economy/daily_bonus/daily_bonus.h"

#include <utility>

#include "app/db/json_db_item_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

// Creates all slot entries up front, each on the heap, so that `currentSlots_` can hold plain
// pointers to them. Their number stays that of the configured slots, whatever the profile lists
// later.
DailyBonusEntry::DailyBonusEntry(Engine::Ref<DailyBonusInfo> bonus) : DBItemEntry<DailyBonusInfo>(std::move(bonus)) {
    // Reads `info`, because `bonus` has already been moved from.
    const size_t count = info ? info->slots.size() : 0;
    slots_.reserve(count);
    for (size_t i = 0; i < count; ++i)
        slots_.push_back(std::make_unique<DailyBonusSlotEntry>(this, static_cast<int32_t>(i)));
    // No more than `count` slots can ever be listed, so refilling the list on a reload does not
    // allocate.
    currentSlots_.reserve(count);
    rowKey_ = GetItemKey("currentRowIndex");
    slotKey_ = GetItemKey("currentSlotIndex");
    totalDaysKey_ = GetItemKey("totalDays");
    lastUseKey_ = GetItemKey("lastUse");
    multiplierKey_ = GetItemKey("bonusMultiplier");
    slotsKey_ = GetItemKey("slots");
}

// The index comes from the profile and is checked at both ends. With seven filled slots, an index
// of 7 gives none.
DailyBonusSlotEntry* DailyBonusEntry::currentSlot() const {
    if (currentSlotIndex < 0 || currentSlotIndex >= static_cast<int32_t>(currentSlots_.size())) return nullptr;
    return currentSlots_[static_cast<size_t>(currentSlotIndex)];
}

// With a cooldown of 86400 and a last use 80000 seconds ago, 6400 are left. A bonus with no stored
// use has the default date, far in the past, so it has no wait.
float DailyBonusEntry::cooldown() const {
    return (info ? info->bonusCooldown : 0) - SyncTime::GetElapsedSeconds(lastUse);
}

// Values missing from the profile fall back to their defaults, while slot rewards follow the
// length of the stored list.
void DailyBonusEntry::Reload(const ServerProfileData& data) {
    currentRowIndex = data.GetInt32(rowKey_, 0);
    currentSlotIndex = data.GetInt32(slotKey_, 0);
    totalDays = data.GetInt32(totalDaysKey_, 0);
    lastUse = data.GetDateTime(lastUseKey_, Engine::DateTime::MinValue);
    bonusMultiplier = data.GetSingle(multiplierKey_, 0);
    const Engine::Any* list = data.data().Get(slotsKey_);
    Json::JsonListView items;
    // A missing value or one that is not a list counts as zero stored slots: the rewards stay, but
    // the marks below are still updated.
    const bool hasList = list != nullptr && Json::JsonListView::TryFrom(*list, items);
    const int32_t stored = hasList ? items.Count() : 0;
    // Drops just the pointers; the slots belong to `slots_`.
    currentSlots_.clear();
    for (const std::unique_ptr<DailyBonusSlotEntry>& slot : slots_) {
        if (slot->index < stored) {
            const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(slot->index));
            // A stored element that yields no object empties the slot, which then drops out of
            // `currentSlots_`. That differs from a slot beyond the list, which is left alone.
            slot->rewardData->item_ =
                object ? DB::JsonDBItemUtils::GetDBItem(object, "item") : Engine::Ref<DB::IDBItem>();
            slot->rewardData->count_ = object ? Json::JsonValuesUtils::GetInt32(object, "count", 0) : 0;
        }
        // With a current index of 2, slots 0 and 1 are claimed, slot 2 is current and later ones
        // are neither.
        slot->isCurrent = slot->index == currentSlotIndex;
        slot->claimed = slot->index < currentSlotIndex;
        if (slot->rewardData->item_) currentSlots_.push_back(slot.get());
    }
}

void DailyBonus::Awake() {
    // The map goes first, as it holds plain pointers to the entries destroyed on the next line.
    byItem_.clear();
    entries_.clear();
    for (const Engine::Ref<DailyBonusInfo>& item : DB::DBList::GetItems<DailyBonusInfo>()) {
        if (item) entries_.push_back(std::make_unique<DailyBonusEntry>(item));
    }
    // Keyed by the item's address, so a lookup needs the same item object and not one of equal
    // name. If an item is listed twice, its first entry is the one found.
    for (const std::unique_ptr<DailyBonusEntry>& entry : entries_) byItem_.emplace(entry->info.get(), entry.get());
}

int32_t DailyBonus::totalDays() const { return entries_.empty() ? 0 : entries_.front()->totalDays; }

// A null item finds nothing, since Awake makes no entry for one.
DailyBonusEntry* DailyBonus::GetDailyBonusEntry(const DailyBonusInfo* info) const {
    const auto it = byItem_.find(info);
    return it == byItem_.end() ? nullptr : it->second;
}

// An empty handle means that nothing was sent, and the log names the first thing found missing.
Engine::RoutineHandle DailyBonus::ClaimDailyBonus(const Engine::Ref<DailyBonusInfo>& item) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !claimCommand || !item) {
        Engine::Log::Error(server == nullptr ? "No game server for the daily bonus claim"
                           : !claimCommand   ? "No daily bonus claim command item"
                                             : "No daily bonus to claim");
        return {};
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*claimCommand);
    command->data->SetValue("item", Engine::Any(item->name()));
    // The command owns its callback, so capturing the command strongly would make the two keep
    // each other alive for good.
    std::weak_ptr<Server::ServerCommand> weak = command;
    command->callback = [weak] {
        const Server::ServerCommandPtr finished = weak.lock();
        if (finished == nullptr) return;
        // Rewards are handed over whatever the result flag says; just the event depends on it.
        // This order lets a listener of `rewardClaimed` count on the rewards having been passed on
        // already.
        if (Rewards* rewards = Rewards::instance()) rewards->ShowRewardDataFromCommand(finished);
        if (ServerCommandUtils::GetResultFlag(*finished)) rewardClaimed.Invoke();
    };
    return command->start();
}

void DailyBonus::UseAdsBonus(const Engine::Ref<DailyBonusInfo>& item) {
    // A missing item and a bonus without an advert both end up as no target, so one check covers
    // them. Past that check `item` is known to be set, which the use of its name below relies on.
    const Engine::Ref<Ads::AdsTargetInfo> target = item ? item->bonusAds : Engine::Ref<Ads::AdsTargetInfo>();
    GameServer* server = GameServer::instance();
    Ads::GameAds* ads = Ads::GameAds::instance();
    if (!target || !target->commandInfo || server == nullptr || ads == nullptr) {
        // The target is tested first because the second message uses its name.
        Engine::Log::Error(!target                ? "No advert bonus in the daily bonus"
                           : !target->commandInfo ? "No command item for " + target->name()
                           : server == nullptr    ? "No game server for the advert bonus"
                                                  : "No ads front for the advert bonus");
        return;
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*target->commandInfo);
    command->data->SetValue("item", Engine::Any(item->name()));
    // The command is handed over unstarted; unlike a claim, it does not raise `rewardClaimed`.
    ads->ShowAds(target, command);
}

// A login and a later reload refill the entries in the same way, so the reset flag is ignored.
void DailyBonus::Reload(bool, const ServerProfileData& data) {
    // Entries only read the profile: nothing here calls out.
    for (const std::unique_ptr<DailyBonusEntry>& entry : entries_) entry->Reload(data);
}

void DailyBonusRewardData::DescribeType(Reflect::Module& module) {
    module.Struct<DailyBonusRewardData>("Corvel.Brolt.DailyBonusRewardData")
        .Field("item", &DailyBonusRewardData::item)
        .Field("count", &DailyBonusRewardData::count)
        .Field("rowMultiplier", &DailyBonusRewardData::rowMultiplier);
}

void DailyBonusSlotInfo::DescribeType(Reflect::Module& module) {
    module.Struct<DailyBonusSlotInfo>("Corvel.Brolt.DailyBonusSlotInfo").Field("rewards", &DailyBonusSlotInfo::rewards);
}

// The conditions are published as "lockItems", although the field has an underscore because the
// accessor already uses the plain name.
void DailyBonusInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<DailyBonusInfo>(module, "Corvel.Brolt.DailyBonusInfo")
        .Base<DB::DBItem>()
        .Field("bonusCooldown", &DailyBonusInfo::bonusCooldown)
        .Field("slots", &DailyBonusInfo::slots)
        .Field("bonusAds", &DailyBonusInfo::bonusAds)
        .Field("lockItems", &DailyBonusInfo::_lockItems);
}

void DailyBonus::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<DailyBonus>(module, "Corvel.Brolt.DailyBonus")
        .Base<Engine::Behaviour>()
        .Field("claimCommand", &DailyBonus::claimCommand)
        .Property("totalDays", &DailyBonus::totalDays)
        .Event("rewardClaimed", &DailyBonus::rewardClaimed);
}

// The reward and slot structs are described before the bonus item whose fields contain them.
// Entries and slot entries are not described, so they are reached from C++ through the module.
void RegisterDailyBonusTypes() {
    Reflect::Registry::RegisterLibrary("Corvel.DailyBonus", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        DailyBonusRewardData::DescribeType(brolt);
        DailyBonusSlotInfo::DescribeType(brolt);
        DailyBonusInfo::DescribeType(brolt);
        DailyBonus::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
