#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/json/json_coding.h"
#include "core/json/json_object.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "forms/gui_form_info.h"
#include "server/profile_data.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// A reward the server holds for the player: what it is, its text in the player's language,
// the reward itself (already drawn on the server) and the popup that shows it, if any.
class ServerRewardData : public Json::IJsonDecoding {
public:
    std::string id;
    std::string type;
    std::string text;
    std::shared_ptr<RewardData> rewardData = std::make_shared<RewardData>();
    Engine::Ref<Forms::IGUIFormInfo> customPopup;

    void Decode(Json::JsonView json) override;
};

// The profile entry of one rewardable item.
class RewardItemEntry : public UniqueItemEntry<IRewardableItem> {
public:
    using UniqueItemEntry<IRewardableItem>::UniqueItemEntry;
    // The count as a whole number with group separators of the current culture.
    static std::string GetTitle(int32_t count);
};

// Lists and claims the rewards the server holds for the player, and keeps one entry per
// rewardable item.
class ProfileRewards : public Engine::Behaviour {
public:
    Engine::Ref<GameServerCommandInfo> loadServerRewardsCommand;
    Engine::Ref<GameServerCommandInfo> claimServerRewardCommand;

    const std::vector<std::shared_ptr<ServerRewardData>>& currentServerRewards() const { return currentServerRewards_; }
    // None for an item without an entry.
    RewardItemEntry* GetRewardItemEntry(const IRewardableItem* item) const;

    // Sends the profile's language; a true reply replaces the list, a failed one keeps it.
    Engine::RoutineHandle LoadServerRewards();
    // A true reply removes the reward from the list; what it grants comes through the profile
    // sync of the reply's changes.
    Engine::RoutineHandle ClaimServerReward(const std::string& rewardId);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    // One entry per rewardable item of the registry, made when the module is created (or on
    // the first look-up when the registry was not loaded yet).
    void MakeEntries() const;

    std::vector<std::shared_ptr<ServerRewardData>> currentServerRewards_;
    mutable std::unordered_map<const IRewardableItem*, std::unique_ptr<RewardItemEntry>> entries_;
    mutable uint64_t entriesGeneration_ = ~uint64_t{0};
};

}  // namespace Corvel::Brolt
