/*
 * Keeps the list of rewards the server holds for the player, and a separate map of entries for
 * rewardable items. Loading and claiming both go through Send, which starts a command and passes
 * the finished command to a callback; the list changes only there, and only when the result flag
 * is true. Callers therefore have to wait for the reply before they read the new list. The entry
 * map follows the generation of the item registry and is rebuilt by the first look-up after that
 * changes.
 */
#include "economy/rewards/profile_rewards.h"

#include <algorithm>

#include "app/db/db_item.h"
#include "app/db/json_db_item_utils.h"
#include "app/settings/setting_info.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/profile.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

void ServerRewardData::Decode(Json::JsonView json) {
    id = Json::JsonValuesUtils::GetString(json, "id");
    type = Json::JsonValuesUtils::GetString(json, "type");
    text = Json::JsonValuesUtils::GetString(json, "text");
    // Replaces the default object the field starts with by whatever the decoder returns.
    rewardData = Rewards::DecodeRewardData(Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(json, "reward"));
    customPopup = DB::JsonDBItemUtils::GetDBItem<Forms::IGUIFormInfo>(json, "popup");
}

// A count of 12500 reads 12,500 where the culture groups digits with commas.
std::string RewardItemEntry::GetTitle(int32_t count) { return Engine::Format("{0:n0}", count); }

// The map owns the entries, so a returned pointer dies with the next rebuild and must not be kept
// across a registry change. A null item finds nothing, because null items are never stored.
RewardItemEntry* ProfileRewards::GetRewardItemEntry(const IRewardableItem* item) const {
    // Made again when the registry was cleared since: the keys are its items.
    if (entriesGeneration_ != DB::DBList::generation()) MakeEntries();
    const auto found = entries_.find(item);
    return found == entries_.end() ? nullptr : found->second.get();
}

void ProfileRewards::MakeEntries() const {
    entries_.clear();
    entriesGeneration_ = DB::DBList::generation();
    const std::vector<Engine::Ref<IRewardableItem>> items = DB::DBList::GetItems<IRewardableItem>();
    for (const Engine::Ref<IRewardableItem>& item : items) {
        // An item listed twice keeps its first entry, since emplace does not overwrite.
        if (item) entries_.emplace(item.get(), std::make_unique<RewardItemEntry>(item));
    }
}

void ProfileRewards::Awake() {
    if (DB::DBList::isInitialized()) MakeEntries();
}

namespace {

// Sends the command; `done` runs on its end while the module lives. An empty handle without a
// server or command item (logged).
Engine::RoutineHandle Send(const Engine::Ref<GameServerCommandInfo>& info, const char* key, std::string value,
                           std::function<void(const Server::ServerCommand&)> done) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !info) {
        Engine::Log::Error(server == nullptr ? "No game server for a rewards command" : "No rewards command item");
        return {};
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*info);
    command->data->SetValue(key, Engine::Any(std::move(value)));
    // Set before start, so the callback is in place however soon the command ends. It takes over
    // done, which has to outlive this call.
    command->argumentedCallback = [done = std::move(done)](std::shared_ptr<Server::ServerCommand> finished) {
        if (finished) done(*finished);
    };
    return command->start();
}

}  // namespace

Engine::RoutineHandle ProfileRewards::LoadServerRewards() {
    const Profile* profile = Profile::instance();
    // Without a profile or language setting the request still goes out, just with no language
    // named.
    const std::string language =
        profile != nullptr && profile->languageSettingInfo ? profile->languageSettingInfo->text() : std::string();
    // The callback carries its own ref and tests it, because the reply can arrive after the module
    // is gone.
    const Engine::Ref<ProfileRewards> self(this);
    return Send(loadServerRewardsCommand, "language", language, [self](const Server::ServerCommand& command) {
        if (!self || !ServerCommandUtils::GetResultFlag(command) || !command.result) return;
        // Filled on the side and moved in at the end, so the visible list goes from old to new in
        // one step.
        std::vector<std::shared_ptr<ServerRewardData>> rewards;
        for (const Json::JsonObjectPtr& object :
             Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(*command.result, "rewards")) {
            auto reward = std::make_shared<ServerRewardData>();
            reward->Decode(object);
            rewards.push_back(std::move(reward));
        }
        self->currentServerRewards_ = std::move(rewards);
    });
}

Engine::RoutineHandle ProfileRewards::ClaimServerReward(const std::string& rewardId) {
    const Engine::Ref<ProfileRewards> self(this);
    // The id is captured by value, since the caller's string may no longer exist when the reply
    // comes.
    return Send(claimServerRewardCommand, "rewardId", rewardId, [self, rewardId](const Server::ServerCommand& command) {
        if (!self || !ServerCommandUtils::GetResultFlag(command)) return;
        auto& rewards = self->currentServerRewards_;
        // Removes every reward with this id and keeps the order of the rest: claiming b from a, b,
        // c leaves a, c. An id that is no longer listed changes nothing.
        rewards.erase(std::remove_if(rewards.begin(), rewards.end(),
                                     [&](const std::shared_ptr<ServerRewardData>& reward) {
                                         return reward && reward->id == rewardId;
                                     }),
                      rewards.end());
    });
}

// A command field left empty makes Send log an error and return an empty handle, without running
// the callback.
void ProfileRewards::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<ProfileRewards>(module, "Corvel.Brolt.ProfileRewards")
        .Base<Engine::Behaviour>()
        .Field("loadServerRewardsCommand", &ProfileRewards::loadServerRewardsCommand)
        .Field("claimServerRewardCommand", &ProfileRewards::claimServerRewardCommand);
}

}  // namespace Corvel::Brolt
