#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/db/db_item.h"
#include "binding/data_source.h"
#include "core/json/json_coding.h"
#include "core/json/json_object.h"
#include "economy/prices/payment_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/core/scene_node.h"
#include "engine/lang/date_time.h"
#include "server/cached_queries.h"
#include "server/profile_data.h"
#include "services/notifications/reminder_sources.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {
class ServerCommand;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;
class ItemRarityInfo;
namespace Ads {
class AdsTargetInfo;
}

// Data item of one case slot; the slots are the items of this kind.
class GameCaseSlotInfo : public DB::DBItem {
public:
    int32_t index = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// One possible content of a case: any data item (a currency, a blueprint, a reward group...),
// its chance and its count range. Only entries of probability 1 or more are sure to come.
class GameCaseRewardData : public Json::IJsonDecoding {
public:
    Engine::Ref<DB::IDBItem> item;
    float probability = 0;
    int32_t minCount = 0;
    int32_t maxCount = 0;

    void Decode(Json::JsonView json) override;
    static void DescribeType(Engine::Reflect::Module& module);
};

// The specialised content records the data may name; nothing decodes into them.
class GameCaseBikePartRarityData {
public:
    Engine::Ref<ItemRarityInfo> rarityInfo;
    float probability = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GameCaseBikePartData : public GameCaseRewardData {
public:
    std::vector<GameCaseBikePartRarityData> rarities;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GameCaseBlueprintData : public GameCaseRewardData {
public:
    static void DescribeType(Engine::Reflect::Module& module);
};

class GameCaseCurrencyData : public GameCaseRewardData {
public:
    Engine::Ref<GameCurrencyInfo> currency;

    static void DescribeType(Engine::Reflect::Module& module);
};

class GameCaseDivisionData {
public:
    int32_t divisionDelta = 0;
    float probability = 0;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The balance record of one kind of case, sent at login: its case, free unlock timer, full
// price and possible contents.
class GameCaseData : public Json::IJsonDecoding {
public:
    Engine::Ref<GameCaseInfo> info;
    float freeUnlockTimer = 0;
    // None when the record has no price.
    std::shared_ptr<PaymentData> unlockFullPrice;
    // The rewarded advert that skips the timer; none when the case has none ("skipTimerAds"
    // naming no advert target is none too, with a warning naming the case).
    Engine::Ref<Ads::AdsTargetInfo> skipTimerAds;
    std::vector<std::shared_ptr<GameCaseRewardData>> rewards;

    void Decode(Json::JsonView json) override;
};

// The player's view of one slot, from the profile's "<slot>@case", "@unlocking" and
// "@unlockStartedAt"; every time-dependent value is derived on the server-synchronised clock
// at each read.
class GameCaseSlotEntry : public DBItemEntry<GameCaseSlotInfo> {
public:
    explicit GameCaseSlotEntry(Engine::Ref<GameCaseSlotInfo> info);

    Engine::Ref<GameCaseInfo> gameCaseInfo;
    bool unlocking = false;
    Engine::DateTime unlockStartedAt = Engine::DateTime::MinValue;

    bool hasCase() const { return static_cast<bool>(gameCaseInfo); }
    // The case's balance record; none without a case or a record.
    std::shared_ptr<const GameCaseData> GetCaseData() const;
    // Seconds since the start; negative while the start lies ahead.
    float unlockTimeElapsed() const;
    // 0 without a case, when not unlocking, without a record or with a timer of 0; else the
    // elapsed share of the timer within 0..1.
    float unlockProgress() const;
    // 0 without a case, when not unlocking or without a record; else max(0, timer - elapsed).
    float unlockTimeLeft() const;
    bool caseUnlocked() const { return unlockProgress() >= 1; }
    // The full price falling with the progress, refilled into one object on every read so
    // that bound views keep one reference; no currency and 0 without a case or a price.
    const PaymentData& unlockPrice();
    void RefreshPrice();
    void ResetPrice();
    void Reload(const ServerProfileData& data);

private:
    PaymentData unlockPrice_;
    std::string caseKey_;
    std::string unlockingKey_;
    std::string startedKey_;
};

// The case slots and the case balance. Slots are filled, unlocked and opened by the server;
// this module mirrors them and sends the slot commands, which name only the slot.
class GameCases : public Engine::Behaviour,
                  public IProfileLoader,
                  public ILoginResultLoader,
                  public Notifications::ICaseSlotsSource {
public:
    Engine::Ref<GameServerCommandInfo> startFreeUnlockSlotCommand;
    Engine::Ref<GameServerCommandInfo> unlockSlotCommand;
    Engine::Ref<GameServerCommandInfo> claimSlotCommand;

    // No slot is unlocking (one ready but unclaimed still is).
    bool canStartUnlockSlot() const;
    bool hasEmptySlot() const;
    // None for a slot item without an entry. Valid while this module lives.
    std::shared_ptr<GameCaseSlotEntry> GetSlotEntry(const GameCaseSlotInfo* slot) const;
    // In registry order.
    const std::vector<std::shared_ptr<GameCaseSlotEntry>>& slots() const { return slots_; }
    // The slots as the loot-case reminder reads them.
    std::vector<Notifications::ICaseSlotsSource::Slot> caseSlots() const override;

    // Sent without a callback: the new state comes with the reply's profile changes.
    Engine::RoutineHandle StartUnlockSlot(const Engine::Ref<GameCaseSlotInfo>& slot);
    // The server charges its own price; the reply's rewards are queued.
    Engine::RoutineHandle PayAndUnlockSlot(const Engine::Ref<GameCaseSlotInfo>& slot);
    Engine::RoutineHandle ClaimCaseSlotReward(const Engine::Ref<GameCaseSlotInfo>& slot);
    // Hands the case's skip-timer advert target and its command ({"item": slot}, rewards
    // queued) to the advert front, which sends the command after a watched advert only.
    // "No case in slot" or "No skip timer ads in case" (errors) send nothing.
    void UseSkipTimerAds(const Engine::Ref<GameCaseSlotInfo>& slot);

    // The first balance record of the case, memoised; none (with the warning "No case balance
    // for {0}", once per case and balance) when it has none.
    static std::shared_ptr<const GameCaseData> GetCaseData(const GameCaseInfo* info);
    // The sure contents of the case's record, memoised; empty without a record.
    static std::shared_ptr<const RewardDescription> GetCaseRewardDescription(const GameCaseInfo* info);
    // Clears the memo, then takes the records of the object's "gameCases".
    static void ReloadCaseBalanace(Json::JsonView balance);
    static const std::vector<std::shared_ptr<GameCaseData>>& caseBalance() { return caseBalanceDataList_; }

    // The login's "gameCaseBalance" (an empty balance without it).
    void LoadLoginResult(const Json::JsonObject& data) override;
    void Reload(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    Engine::RoutineHandle Send(const Engine::Ref<GameServerCommandInfo>& commandInfo,
                               const Engine::Ref<GameCaseSlotInfo>& slot, bool showRewards);
    // The command's callback queues the rewards of its reply.
    static void ShowRewardsOnFinish(const std::shared_ptr<Server::ServerCommand>& command);

    static inline std::vector<std::shared_ptr<GameCaseData>> caseBalanceDataList_;
    static inline CachedQueries queries_;

    std::vector<std::shared_ptr<GameCaseSlotEntry>> slots_;
    std::unordered_map<const GameCaseSlotInfo*, std::shared_ptr<GameCaseSlotEntry>> bySlot_;
};

// A binding source for one slot in the hangar; enabled only with a slot set.
class HangarCaseSlot : public Binding::DataSource {
public:
    // Editor data; no behaviour of its own.
    Engine::Ref<Engine::SceneNode> emptyTemplate;

    const Engine::Ref<GameCaseSlotInfo>& slotInfo() const { return slotInfo_; }
    // Notifies the receivers.
    void set_slotInfo(const Engine::Ref<GameCaseSlotInfo>& value);
    bool sourceEnabled() const override { return Binding::DataSource::sourceEnabled() && slotInfo_; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Ref<GameCaseSlotInfo> slotInfo_;
};

// The registration block of the case slots (a second call does nothing).
void RegisterCaseTypes();

}  // namespace Corvel::Brolt
