#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/json/json_list.h"
#include "core/json/json_object.h"
#include "economy/quests/quest_data.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/date_time.h"
#include "engine/lang/event.h"
#include "server/game_server_command_info.h"
#include "server/server_items.h"

namespace Engine::Reflect {
class Module;
}  // namespace Engine::Reflect

namespace Corvel::Brolt {

// One running quest of the player's clan, as the clan data carries it. The server counts its
// steps; the client only shows them.
class ClanQuestData : public ServerItem, public IQuestData {
public:
    Engine::DateTime createdAt() const { return createdAt_; }
    Engine::DateTime startedAt() const override { return startedAt_; }
    Engine::DateTime finishedAt() const override { return finishedAt_; }
    Engine::Ref<QuestTypeInfo> questType() const override { return questType_; }
    int32_t totalSteps() const override { return totalSteps_; }
    // The clan experience the quest gives when it is done.
    int32_t rewardExperience() const { return rewardExperience_; }
    int32_t currentSteps() const override { return currentSteps_; }
    const std::shared_ptr<CustomRewardData>& rewardData() const override { return rewardData_; }

    void Reload(Json::JsonView row) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::DateTime createdAt_ = Engine::DateTime::MinValue;
    Engine::DateTime startedAt_ = Engine::DateTime::MinValue;
    Engine::DateTime finishedAt_ = Engine::DateTime::MinValue;
    Engine::Ref<QuestTypeInfo> questType_;
    int32_t totalSteps_ = 0;
    int32_t rewardExperience_ = 0;
    int32_t currentSteps_ = 0;
    std::shared_ptr<CustomRewardData> rewardData_ = std::make_shared<CustomRewardData>();
};

// The reward a finished clan quest left for the player to claim.
class ClanQuestRewardData : public ServerItem {
public:
    Engine::DateTime createdAt() const { return createdAt_; }
    Engine::Ref<QuestTypeInfo> questType() const { return questType_; }
    int32_t totalSteps() const { return totalSteps_; }
    const std::shared_ptr<CustomRewardData>& rewardData() const { return rewardData_; }

    void Reload(Json::JsonView row) override;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::DateTime createdAt_ = Engine::DateTime::MinValue;
    Engine::Ref<QuestTypeInfo> questType_;
    int32_t totalSteps_ = 0;
    std::shared_ptr<CustomRewardData> rewardData_ = std::make_shared<CustomRewardData>();
};

// One entry of the clan quests' combined list: a reward to claim (a quest already done) or a
// running quest. Its values are taken when it is made; the module makes new slots at each
// reload.
class ClanQuestSlotData : public IQuestData {
public:
    // A reward: its type, steps and reward; done (current = total), minimum dates, no experience.
    explicit ClanQuestSlotData(std::shared_ptr<ClanQuestRewardData> reward);
    // A quest: every value of the quest.
    explicit ClanQuestSlotData(std::shared_ptr<ClanQuestData> quest);

    const std::shared_ptr<ClanQuestData>& questData() const { return questData_; }
    const std::shared_ptr<ClanQuestRewardData>& questRewardData() const { return questRewardData_; }
    Engine::Ref<QuestTypeInfo> questType() const override { return questType_; }
    Engine::DateTime startedAt() const override { return startedAt_; }
    Engine::DateTime finishedAt() const override { return finishedAt_; }
    int32_t totalSteps() const override { return totalSteps_; }
    int32_t currentSteps() const override { return currentSteps_; }
    const std::shared_ptr<CustomRewardData>& rewardData() const override { return rewardData_; }
    int32_t rewardExperience() const { return rewardExperience_; }
    bool canClaim() const { return questRewardData_ != nullptr; }

    // Claims the slot's reward through the ClanQuests module; a slot without one warns and
    // sends nothing.
    Engine::RoutineHandle ClaimReward() const;

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::shared_ptr<ClanQuestData> questData_;
    std::shared_ptr<ClanQuestRewardData> questRewardData_;
    Engine::Ref<QuestTypeInfo> questType_;
    Engine::DateTime startedAt_ = Engine::DateTime::MinValue;
    Engine::DateTime finishedAt_ = Engine::DateTime::MinValue;
    int32_t totalSteps_ = 0;
    int32_t currentSteps_ = 0;
    std::shared_ptr<CustomRewardData> rewardData_;
    int32_t rewardExperience_ = 0;
};

// The clan's running quests and the player's rewards from finished ones, mirrored from the
// current clan's data each time the clans module sets it; the claim goes to the server.
class ClanQuests : public Engine::Behaviour {
public:
    // The lists were rebuilt from new clan data (or emptied without a clan).
    static inline Engine::Event<> questChanged;
    static void ResetEvents() { questChanged.Clear(); }

    // Command item (data): blocks other commands and shows the loading screen.
    Engine::Ref<GameServerCommandInfo> claimQuestRewardCommand;

    // Oldest first; equal times keep the server's order.
    const std::vector<std::shared_ptr<ClanQuestData>>& quests() const { return _quests; }
    const std::vector<std::shared_ptr<ClanQuestRewardData>>& questRewards() const { return _questRewards; }
    // The rewards, then the quests, each in its list's order.
    const std::vector<std::shared_ptr<ClanQuestSlotData>>& clanQuestSlots() const { return _clanQuestSlots; }

    // The clan data's "quests" and "questRewards" (none of either without an object), the
    // slots, then questChanged.
    void OnReloadClandData(Json::JsonObjectPtr clanData);
    // The live records of each kind from `rows` (known ids reloaded in place), then sorted.
    void ReloadQuests(const Json::JsonList& rows);
    void ReloadQuestRewards(const Json::JsonList& rows);
    void UpdateQuestSlots();
    // Sends {"rewardId"}. A reply with the result flag set gives the clans module its
    // "clanData"; the reply's rewards go to the reward queue, which shows nothing after a
    // failure. None without a server, a command item or a reward.
    Engine::RoutineHandle ClaimReward(const std::shared_ptr<ClanQuestRewardData>& reward);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<std::shared_ptr<ClanQuestData>> _quests;
    std::vector<std::shared_ptr<ClanQuestRewardData>> _questRewards;
    std::vector<std::shared_ptr<ClanQuestSlotData>> _clanQuestSlots;
};

// The clan quest records, the slot and the module (a second call does nothing).
void RegisterClanQuestTypes();

}  // namespace Corvel::Brolt
