/*
 * Mirrors the profile's quests and tutorial progress, and sends the claim and skip commands. Each
 * module's Reload hands its array to ServerItems, where the static quests() accessors read it
 * back. Commands alter nothing locally, so a claimed or skipped quest stays in the list until a
 * reload brings a new one. Claims also pass the finished command to the reward queue.
 */
#include "economy/quests/profile_quests.h"

#include <string>

#include "app/db/db_item.h"
#include "core/json/json_list.h"
#include "economy/quests/gui_view_quests.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// A missing key and a value that is not a list both give the empty list, so callers need no check.
// That list is static because a reference is returned; otherwise the reference points into the
// profile data and must not outlive it.
const Json::JsonList& ListOf(const ServerProfileData& data, std::string_view key) {
    static const Json::JsonList empty;
    const Engine::Any* stored = data.data().Get(key);
    const Json::JsonList* list = stored ? stored->GetIfShared<Json::JsonList>() : nullptr;
    return list ? *list : empty;
}

// Sends {"questId": id}; with `showRewards` the reply's rewards are queued when it ends,
// successful or not.
Engine::RoutineHandle SendQuestCommand(const Engine::Ref<GameServerCommandInfo>& info, const std::string& questId,
                                       bool showRewards) {
    GameServer* server = GameServer::instance();
    if (server == nullptr || !info) {
        Engine::Log::Error(server == nullptr ? "No game server for the quest command" : "No quest command item");
        return {};
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*info);
    command->data->SetValue("questId", Engine::Any(questId));
    if (showRewards) {
        // Held weakly because the command owns this callback, and a strong capture would keep both
        // alive in a cycle.
        std::weak_ptr<Server::ServerCommand> weak = command;
        command->callback = [weak] {
            const Server::ServerCommandPtr finished = weak.lock();
            if (finished == nullptr) return;
            // The reward module is looked up when the reply arrives, not when the command is sent,
            // so it may come or go in between.
            if (Rewards* rewards = Rewards::instance()) rewards->ShowRewardDataFromCommand(finished);
        };
    }
    return command->start();
}

}  // namespace

// Each raw pointer used as a key has a matching reference in _held, so both lists must be cleared
// and filled together.
void ProfileQuests::Awake() {
    _questGroups.clear();
    _held.clear();
    for (const Engine::Ref<TutorialQuestGroupInfo>& item : DB::DBList::GetItems<TutorialQuestGroupInfo>()) {
        if (!item) continue;
        _held.push_back(item);
        _questGroups.emplace_back(item.get(), std::make_shared<TutorialQuestGroupEntry>(item));
    }
}

// Matches by address with a linear search. Null never matches, since Awake skips empty references.
// TutorialQuestGroupInfo::GetEntry ends up here.
std::shared_ptr<TutorialQuestGroupEntry> ProfileQuests::GetEntry(const TutorialQuestGroupInfo* item) const {
    for (const auto& [info, entry] : _questGroups) {
        if (info == item) return entry;
    }
    return nullptr;
}

Engine::RoutineHandle ProfileQuests::ClaimReward(const std::shared_ptr<ProfileQuestData>& questData) {
    // A null quest is dropped without a log line, while a missing server or command is logged in
    // SendQuestCommand.
    if (questData == nullptr) return {};
    return SendQuestCommand(claimRewardCommand, questData->id(), true);
}

Engine::RoutineHandle ProfileQuests::SkipQuest(const std::shared_ptr<ProfileQuestData>& questData) {
    if (questData == nullptr) return {};
    return SendQuestCommand(skipQuestCommand, questData->id(), false);
}

// The event is raised even for a null quest, then with an empty type, so listeners have to accept
// one.
void ProfileQuests::StartCustomAction(const std::shared_ptr<ProfileQuestData>& questData) {
    const Engine::Ref<QuestTypeInfo> type = questData ? questData->questType() : Engine::Ref<QuestTypeInfo>();
    startCustomQuestAction.Invoke(type);
}

void ProfileQuests::Reload(bool, const ServerProfileData& data) {
    // The flags first: the list's events may run any code, and the entries live with the module.
    const bool allCompleted = data.GetBool("tutorialQuestsCompleted", false);
    // The index counts as the first group still open: at 2, groups 0 and 1 are completed and group
    // 2 is not. The flag overrides this and completes them all. With both keys absent, no group
    // numbered 0 or higher is completed. Each entry is set both ways, so completion can also be
    // taken back.
    const int32_t index = data.GetInt32("tutorialQuestIndex", 0);
    for (const auto& [info, entry] : _questGroups) entry->set_completed(allCompleted || index > info->index);
    ServerItems::SetItems<ProfileQuestData>(ListOf(data, "quests"));
}

Engine::RoutineHandle MainQuest::ClaimMainQuestReward(const std::shared_ptr<MainQuestData>& questData) {
    if (questData == nullptr) return {};
    return SendQuestCommand(claimRewardCommand, questData->id(), true);
}

void MainQuest::Reload(bool, const ServerProfileData& data) {
    ServerItems::SetItems<MainQuestData>(ListOf(data, "mainQuests"));
}

// The quest list is not described here; screens get it from GUIViewQuests as profileQuests.
void ProfileQuests::DescribeType(Reflect::Module& module) {
    using T = ProfileQuests;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.ProfileQuests")
        .Base<Engine::Behaviour>()
        .Field("claimRewardCommand", &T::claimRewardCommand)
        .Field("skipQuestCommand", &T::skipQuestCommand)
        .Method("ClaimReward", &T::ClaimReward)
        .Method("SkipQuest", &T::SkipQuest)
        .Method("StartCustomAction", &T::StartCustomAction)
        .Event("startCustomQuestAction", &T::startCustomQuestAction);
}

void MainQuest::DescribeType(Reflect::Module& module) {
    using T = MainQuest;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.MainQuest")
        .Base<Engine::Behaviour>()
        .Field("claimRewardCommand", &T::claimRewardCommand)
        .Method("ClaimMainQuestReward", &T::ClaimMainQuestReward);
}

// The library name is this block's own, while the module name is the one RegisterPurchaseTypes
// also defines, so both add to the same module. A new quest type needs its DescribeType call in
// this block.
void RegisterQuestTypes() {
    Reflect::Registry::RegisterLibrary("Corvel.Quests", [] {
        Reflect::Module& brolt = Reflect::Registry::DefineModule("Corvel.Brolt");
        QuestTypeInfo::DescribeType(brolt);
        TutorialQuestGroupInfo::DescribeType(brolt);
        ProfileQuestData::DescribeType(brolt);
        MainQuestData::DescribeType(brolt);
        QuestDraftData::DescribeType(brolt);
        ProfileQuests::DescribeType(brolt);
        MainQuest::DescribeType(brolt);
        GUIViewQuests::DescribeType(brolt);
        GUIViewMainQuest::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
