/*
 * Case slots are mirrored from the player's profile and joined with the case balance that comes at
 * login. Awake builds one entry per slot item, Reload fills the entries from the profile, and
 * LoadLoginResult replaces the static balance list and its memo. Entries look up their balance
 * record by case name on demand and derive progress, time left and price from it. Player actions
 * only send server commands; slot state changes when the profile is next reloaded.
 */
#include "economy/cases/game_cases.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/db/json_db_item_utils.h"
#include "bike/bike_items.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "engine/resources/data_asset.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "services/ads/ads_types.h"
#include "services/ads/game_ads.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

void GameCaseRewardData::Decode(Json::JsonView json) {
    // The item is looked up by the name stored in the JSON; absent numbers become 0.
    item = DB::JsonDBItemUtils::GetDBItem(json, "item");
    probability = Json::JsonValuesUtils::GetSingle(json, "probability", 0);
    minCount = Json::JsonValuesUtils::GetInt32(json, "minCount", 0);
    maxCount = Json::JsonValuesUtils::GetInt32(json, "maxCount", 0);
}

// Every field is assigned or cleared, so decoding into a used record leaves nothing of its former
// content.
void GameCaseData::Decode(Json::JsonView json) {
    info = DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(json, "name");
    freeUnlockTimer = Json::JsonValuesUtils::GetSingle(json, "freeUnlockTimer", 0);
    skipTimerAds = DB::JsonDBItemUtils::GetDBItem<Ads::AdsTargetInfo>(json, "skipTimerAds");
    if (!skipTimerAds) {
        // The name is read again as plain text to tell an absent advert, which is normal, from a
        // name that matches no item, which is worth a warning.
        const std::string named = Json::JsonValuesUtils::GetString(json, "skipTimerAds", "");
        if (!named.empty())
            Engine::Log::Warning(Engine::Format("No advert target \"{0}\" for the case {1}", named,
                                                info ? info->name() : std::string("(none)")));
    }
    // Dropped first, because a record without a price must end with a null pointer: RefreshPrice
    // takes null to mean that there is no price.
    unlockFullPrice.reset();
    if (const Json::JsonObjectPtr price =
            Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "unlockFullPrice")) {
        unlockFullPrice = std::make_shared<PaymentData>();
        unlockFullPrice->Decode(price);
    }
    rewards.clear();
    const Engine::Any* list = json ? json->Get("rewards") : nullptr;
    Json::JsonListView items;
    // Without a usable list the rewards stay empty and the other fields keep their decoded values.
    if (list == nullptr || !Json::JsonListView::TryFrom(*list, items)) return;
    for (int32_t i = 0; i < items.Count(); ++i) {
        const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(i));
        // Elements that are not objects are skipped, so positions in rewards may differ from those
        // in the JSON list.
        if (!object) continue;
        auto reward = std::make_shared<GameCaseRewardData>();
        reward->Decode(object);
        rewards.push_back(std::move(reward));
    }
}

GameCaseSlotEntry::GameCaseSlotEntry(Engine::Ref<GameCaseSlotInfo> slot)
    : DBItemEntry<GameCaseSlotInfo>(std::move(slot)) {
    // The profile keys depend only on the slot item, so they are built once here and reused by
    // every Reload.
    caseKey_ = GetItemKey("case");
    unlockingKey_ = GetItemKey("unlocking");
    startedKey_ = GetItemKey("unlockStartedAt");
}

std::shared_ptr<const GameCaseData> GameCaseSlotEntry::GetCaseData() const {
    return gameCaseInfo ? GameCases::GetCaseData(gameCaseInfo.get()) : nullptr;
}

float GameCaseSlotEntry::unlockTimeElapsed() const { return SyncTime::GetElapsedSeconds(unlockStartedAt); }

float GameCaseSlotEntry::unlockProgress() const {
    if (!gameCaseInfo || !unlocking) return 0;
    const std::shared_ptr<const GameCaseData> data = GetCaseData();
    const float timer = data ? data->freeUnlockTimer : 0;
    // Guards the division below; a missing record arrives here as a timer of 0 too.
    if (timer == 0) return 0;
    const float ratio = unlockTimeElapsed() / timer;
    // Written as a negated comparison so that NaN is caught along with negative ratios. With a
    // timer of 600, an elapsed time of 150 gives 0.25, and -30 (a start still ahead) gives 0.
    if (!(ratio >= 0)) return 0;
    return std::min(ratio, 1.0f);
}

float GameCaseSlotEntry::unlockTimeLeft() const {
    if (!gameCaseInfo || !unlocking) return 0;
    const std::shared_ptr<const GameCaseData> data = GetCaseData();
    if (!data) return 0;
    // Only the lower end is bounded: with a timer of 600 and a start 30 seconds ahead the result
    // is 630, more than the timer.
    return std::max(0.0f, data->freeUnlockTimer - unlockTimeElapsed());
}

// The returned reference points at the entry's own object, which the next call overwrites; copy it
// to keep a price.
const PaymentData& GameCaseSlotEntry::unlockPrice() {
    RefreshPrice();
    return unlockPrice_;
}

void GameCaseSlotEntry::RefreshPrice() {
    const std::shared_ptr<const GameCaseData> data = GetCaseData();
    if (!data || !data->unlockFullPrice) {
        // The old price is cleared in place, so a slot whose case has gone does not go on showing
        // it.
        ResetPrice();
        return;
    }
    const float n = static_cast<float>(data->unlockFullPrice->count);
    const float p = std::clamp(unlockProgress(), 0.0f, 1.0f);
    unlockPrice_.gameResource = data->unlockFullPrice->gameResource;
    // Linear from the full count at progress 0 down to 0 at progress 1, rounded up so that a
    // fraction still costs a whole unit: a count of 10 at progress 0.33 gives 6.7, hence 7. A case
    // that is not unlocking has progress 0 and so costs the full count.
    unlockPrice_.count = static_cast<int32_t>(std::ceil(n + (0 - n) * p));
}

void GameCaseSlotEntry::ResetPrice() {
    unlockPrice_.gameResource = {};
    unlockPrice_.count = 0;
}

// All three fields are replaced together, so case, flag and start time come from the same profile
// data. Absent flag and time fall back to false and MinValue.
void GameCaseSlotEntry::Reload(const ServerProfileData& data) {
    gameCaseInfo = data.GetDBItem<GameCaseInfo>(caseKey_);
    unlocking = data.GetBool(unlockingKey_, false);
    unlockStartedAt = data.GetDateTime(startedKey_, Engine::DateTime::MinValue);
}

// Both containers are rebuilt from the slot items and share the same entries. The new entries hold
// no case until Reload runs.
void GameCases::Awake() {
    bySlot_.clear();
    slots_.clear();
    for (const Engine::Ref<GameCaseSlotInfo>& slot : DB::DBList::GetItems<GameCaseSlotInfo>()) {
        if (slot) slots_.push_back(std::make_shared<GameCaseSlotEntry>(slot));
    }
    // The map is keyed by the item's address, so lookups need the same item object, not one with
    // an equal name.
    for (const std::shared_ptr<GameCaseSlotEntry>& entry : slots_) bySlot_.emplace(entry->info.get(), entry);
}

bool GameCases::canStartUnlockSlot() const {
    // With no slots at all this is true, while hasEmptySlot is then false.
    return std::none_of(slots_.begin(), slots_.end(), [](const auto& entry) { return entry->unlocking; });
}

bool GameCases::hasEmptySlot() const {
    return std::any_of(slots_.begin(), slots_.end(), [](const auto& entry) { return !entry->hasCase(); });
}

std::vector<Notifications::ICaseSlotsSource::Slot> GameCases::caseSlots() const {
    std::vector<Slot> result;
    result.reserve(slots_.size());
    for (const auto& entry : slots_) {
        // The time left is worked out at this moment and does not count down in the returned copy.
        result.push_back({entry->hasCase(), entry->unlocking, static_cast<double>(entry->unlockTimeLeft())});
    }
    return result;
}

std::shared_ptr<GameCaseSlotEntry> GameCases::GetSlotEntry(const GameCaseSlotInfo* slot) const {
    const auto it = bySlot_.find(slot);
    // A null slot finds nothing, since Awake makes no entry for a null item; UseSkipTimerAds
    // relies on this.
    return it == bySlot_.end() ? nullptr : it->second;
}

Engine::RoutineHandle GameCases::StartUnlockSlot(const Engine::Ref<GameCaseSlotInfo>& slot) {
    return Send(startFreeUnlockSlotCommand, slot, false);
}

Engine::RoutineHandle GameCases::PayAndUnlockSlot(const Engine::Ref<GameCaseSlotInfo>& slot) {
    return Send(unlockSlotCommand, slot, true);
}

Engine::RoutineHandle GameCases::ClaimCaseSlotReward(const Engine::Ref<GameCaseSlotInfo>& slot) {
    return Send(claimSlotCommand, slot, true);
}

// Shared path of the three slot commands. When the server, the command item or the slot is absent,
// it logs which one and returns an empty handle with nothing sent.
Engine::RoutineHandle GameCases::Send(const Engine::Ref<GameServerCommandInfo>& commandInfo,
                                      const Engine::Ref<GameCaseSlotInfo>& slot, bool showRewards) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !commandInfo || !slot) {
        Engine::Log::Error(server == nullptr ? "No game server for the case command"
                           : !commandInfo    ? "No case command item"
                                             : "No slot for the case command");
        return {};
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*commandInfo);
    command->data->SetValue("item", Engine::Any(slot->name()));
    // The callback is attached before start, so it is in place however soon the reply comes.
    if (showRewards) ShowRewardsOnFinish(command);
    return command->start();
}

void GameCases::ShowRewardsOnFinish(const Server::ServerCommandPtr& command) {
    // The command holds this callback, so capturing a strong pointer would make the command own
    // itself and never be freed.
    std::weak_ptr<Server::ServerCommand> weak = command;
    command->callback = [weak] {
        const Server::ServerCommandPtr finished = weak.lock();
        // Looked up when the command finishes, not when it is sent, because the rewards module may
        // have appeared or gone in between.
        Rewards* rewards = Rewards::instance();
        if (finished != nullptr && rewards != nullptr) rewards->ShowRewardDataFromCommand(finished);
    };
}

void GameCases::UseSkipTimerAds(const Engine::Ref<GameCaseSlotInfo>& slot) {
    const std::shared_ptr<GameCaseSlotEntry> entry = GetSlotEntry(slot.get());
    // This check also covers a null slot, so slot->name() further down is reached only with a real
    // one.
    if (entry == nullptr || !entry->hasCase()) {
        Engine::Log::Error("No case in slot");
        return;
    }
    const std::shared_ptr<const GameCaseData> data = entry->GetCaseData();
    const Engine::Ref<Ads::AdsTargetInfo> target =
        data != nullptr ? data->skipTimerAds : Engine::Ref<Ads::AdsTargetInfo>();
    if (!target) {
        Engine::Log::Error("No skip timer ads in case");
        return;
    }
    GameServer* server = GameServer::instance();
    Ads::GameAds* ads = Ads::GameAds::instance();
    if (server == nullptr || ads == nullptr || !target->commandInfo) {
        Engine::Log::Error(server == nullptr ? "No game server for the case command"
                           : ads == nullptr  ? "No ads front for the skip timer ads"
                                             : "No command item for " + target->name());
        return;
    }
    // Built here and not through Send, because the command item belongs to the advert target and
    // the command must not start yet: it is passed to the advert front unstarted.
    const Server::ServerCommandPtr command = server->CreateCommand(*target->commandInfo);
    command->data->SetValue("item", Engine::Any(slot->name()));
    ShowRewardsOnFinish(command);
    ads->ShowAds(target, command);
}

std::shared_ptr<const GameCaseData> GameCases::GetCaseData(const GameCaseInfo* info) {
    if (info == nullptr) return nullptr;
    // Memoised by case name, a null result included. The caller shares ownership, so a record it
    // holds outlives a later reload of the balance.
    return queries_.Query(info->name(), [](const std::string& name) -> std::shared_ptr<const GameCaseData> {
        for (const std::shared_ptr<GameCaseData>& record : caseBalanceDataList_) {
            // A record whose case name matched no item has a null info and is passed over; of two
            // records for one case the first wins.
            if (record && record->info && record->info->name() == name) return record;
        }
        Engine::Log::Warning(Engine::Format("No case balance for {0}", name));
        return nullptr;
    });
}

std::shared_ptr<const RewardDescription> GameCases::GetCaseRewardDescription(const GameCaseInfo* info) {
    if (info == nullptr) return RewardDescriptionUtils::GetEmptyDescription();
    return queries_.Query(info->name(), [info](const std::string&) -> std::shared_ptr<const RewardDescription> {
        // This runs a second query on the same cache while the outer one is still being answered,
        // so the cache has to tolerate nested calls.
        const std::shared_ptr<const GameCaseData> data = GetCaseData(info);
        return data ? RewardDescriptionUtils::CreateCaseRewardDescription(*data)
                    : RewardDescriptionUtils::GetEmptyDescription();
    });
}

void GameCases::ReloadCaseBalanace(Json::JsonView balance) {
    // Before the list changes: a memo of the old balance is never read again.
    queries_.Clear();
    caseBalanceDataList_.clear();
    const Engine::Any* list = balance ? balance->Get("gameCases") : nullptr;
    Json::JsonListView items;
    // A null balance, or one without a "gameCases" list, leaves the list empty: the old records
    // are not kept as a fallback.
    if (list == nullptr || !Json::JsonListView::TryFrom(*list, items)) return;
    for (int32_t i = 0; i < items.Count(); ++i) {
        const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(i));
        if (!object) continue;
        auto record = std::make_shared<GameCaseData>();
        record->Decode(object);
        caseBalanceDataList_.push_back(std::move(record));
    }
}

void GameCases::LoadLoginResult(const Json::JsonObject& data) {
    // A login without the child passes null on, which clears the balance.
    ReloadCaseBalanace(Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(data, "gameCaseBalance"));
}

// The reset flag is ignored, as each entry is reread in full either way.
void GameCases::Reload(bool, const ServerProfileData& data) {
    // Entries only read the profile: nothing here calls out.
    for (const std::shared_ptr<GameCaseSlotEntry>& entry : slots_) entry->Reload(data);
}

void GameCases::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<GameCases>(module, "Corvel.Brolt.GameCases")
        .Base<Engine::Behaviour>()
        .Field("startFreeUnlockSlotCommand", &GameCases::startFreeUnlockSlotCommand)
        .Field("unlockSlotCommand", &GameCases::unlockSlotCommand)
        .Field("claimSlotCommand", &GameCases::claimSlotCommand)
        .Property("canStartUnlockSlot", &GameCases::canStartUnlockSlot)
        .Property("hasEmptySlot", &GameCases::hasEmptySlot);
}

void HangarCaseSlot::set_slotInfo(const Engine::Ref<GameCaseSlotInfo>& value) {
    // Stored before the notification, because sourceEnabled depends on the slot and receivers
    // should find the new one. Setting the same slot again notifies as well.
    slotInfo_ = value;
    MarkAsChanged();
}

void HangarCaseSlot::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<HangarCaseSlot>(module, "Corvel.Brolt.HangarCaseSlot")
        .Base<Binding::DataSource>()
        .Field("emptyTemplate", &HangarCaseSlot::emptyTemplate)
        .Property("slotInfo", &HangarCaseSlot::slotInfo, &HangarCaseSlot::set_slotInfo);
}

void GameCaseSlotInfo::DescribeType(Reflect::Module& module) {
    Engine::AssetClass<GameCaseSlotInfo>(module, "Corvel.Brolt.GameCaseSlotInfo")
        .Base<DB::DBItem>()
        .Field("index", &GameCaseSlotInfo::index);
}

void GameCaseRewardData::DescribeType(Reflect::Module& module) {
    module.Class<GameCaseRewardData>("Corvel.Brolt.GameCaseRewardData")
        .Field("item", &GameCaseRewardData::item)
        .Field("probability", &GameCaseRewardData::probability)
        .Field("minCount", &GameCaseRewardData::minCount)
        .Field("maxCount", &GameCaseRewardData::maxCount);
}

void GameCaseBikePartRarityData::DescribeType(Reflect::Module& module) {
    module.Struct<GameCaseBikePartRarityData>("Corvel.Brolt.GameCaseBikePartRarityData")
        .Field("rarityInfo", &GameCaseBikePartRarityData::rarityInfo)
        .Field("probability", &GameCaseBikePartRarityData::probability);
}

void GameCaseBikePartData::DescribeType(Reflect::Module& module) {
    // Only the added field is listed; item, probability and counts come from the described base.
    module.Class<GameCaseBikePartData>("Corvel.Brolt.GameCaseBikePartData")
        .Base<GameCaseRewardData>()
        .Field("rarities", &GameCaseBikePartData::rarities);
}

void GameCaseBlueprintData::DescribeType(Reflect::Module& module) {
    // Adds no fields of its own: it exists as a distinct type name over the base record.
    module.Class<GameCaseBlueprintData>("Corvel.Brolt.GameCaseBlueprintData").Base<GameCaseRewardData>();
}

void GameCaseCurrencyData::DescribeType(Reflect::Module& module) {
    module.Class<GameCaseCurrencyData>("Corvel.Brolt.GameCaseCurrencyData")
        .Base<GameCaseRewardData>()
        .Field("currency", &GameCaseCurrencyData::currency);
}

void GameCaseDivisionData::DescribeType(Reflect::Module& module) {
    // Has no base, unlike the reward records, and so describes a probability of its own.
    module.Struct<GameCaseDivisionData>("Corvel.Brolt.GameCaseDivisionData")
        .Field("divisionDelta", &GameCaseDivisionData::divisionDelta)
        .Field("probability", &GameCaseDivisionData::probability);
}

void RegisterCaseTypes() {
    Reflect::Registry::RegisterLibrary("Corvel.GameCases", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        GameCaseSlotInfo::DescribeType(brolt);
        // The base record is described ahead of the three types that name it as their base; keep
        // that order when adding another.
        GameCaseRewardData::DescribeType(brolt);
        GameCaseBikePartRarityData::DescribeType(brolt);
        GameCaseBikePartData::DescribeType(brolt);
        GameCaseBlueprintData::DescribeType(brolt);
        GameCaseCurrencyData::DescribeType(brolt);
        GameCaseDivisionData::DescribeType(brolt);
        GameCases::DescribeType(brolt);
        HangarCaseSlot::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
