#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "economy/quests/quest_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "server/profile_data.h"
#include "server/server_items.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameServerCommandInfo;

// The profile's timed quests and the tutorial groups' completion, mirrored from the profile;
// the claim and the skip go to the server, which sends the new list back as a profile change.
class ProfileQuests : public Engine::Behaviour, public IProfileLoader {
public:
    Engine::Ref<GameServerCommandInfo> claimRewardCommand;
    Engine::Ref<GameServerCommandInfo> skipQuestCommand;

    // A quest item view asks for its type's custom action; listeners compare the type (none
    // for a quest without a known type) with their own.
    static inline Engine::Event<const Engine::Ref<QuestTypeInfo>&> startCustomQuestAction;

    // In the order of the profile array.
    static const std::vector<std::shared_ptr<ProfileQuestData>>& quests() {
        return ServerItems::GetItems<ProfileQuestData>();
    }
    // One entry per group item, in registry order, for the module's whole life.
    const std::vector<std::pair<const TutorialQuestGroupInfo*, std::shared_ptr<TutorialQuestGroupEntry>>>& questGroups()
        const {
        return _questGroups;
    }
    std::shared_ptr<TutorialQuestGroupEntry> GetEntry(const TutorialQuestGroupInfo* item) const;

    // Sends {"questId"}; the reply's rewards go to the reward queue, which shows nothing after
    // a failure. None without a server, a command or a quest.
    Engine::RoutineHandle ClaimReward(const std::shared_ptr<ProfileQuestData>& questData);
    // Sends {"questId"} with no callback.
    Engine::RoutineHandle SkipQuest(const std::shared_ptr<ProfileQuestData>& questData);
    void StartCustomAction(const std::shared_ptr<ProfileQuestData>& questData);

    void Reload(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;

private:
    std::vector<std::pair<const TutorialQuestGroupInfo*, std::shared_ptr<TutorialQuestGroupEntry>>> _questGroups;
    // The group items stay alive while the registry holds them; these keep them for the module.
    std::vector<Engine::Ref<TutorialQuestGroupInfo>> _held;
};

// The main quests of the profile and their claim.
class MainQuest : public Engine::Behaviour, public IProfileLoader {
public:
    Engine::Ref<GameServerCommandInfo> claimRewardCommand;

    static const std::vector<std::shared_ptr<MainQuestData>>& quests() {
        return ServerItems::GetItems<MainQuestData>();
    }

    // Sends {"questId"}; the reply's rewards go to the reward queue.
    Engine::RoutineHandle ClaimMainQuestReward(const std::shared_ptr<MainQuestData>& questData);

    void Reload(bool reset, const ServerProfileData& data) override;

    static void DescribeType(Engine::Reflect::Module& module);
};

// The quest records, the two modules and the two screen sources (a second call does nothing).
void RegisterQuestTypes();

}  // namespace Corvel::Brolt
