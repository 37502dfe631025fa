#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "app/factory/json/base_serializer.h"
#include "app/shared/reward_records.h"
#include "core/jobs/i_async_job.h"
#include "core/json/json_object.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lang/event.h"
#include "forms/gui_form_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {
class ServerCommand;
}

namespace Corvel::Brolt {

// One reward to show, with optional jobs run before and after it.
struct RewardShowRequest {
    std::shared_ptr<RewardData> rewardData;
    std::shared_ptr<Jobs::IAsyncJob> preShow;
    std::shared_ptr<Jobs::IAsyncJob> postShow;
};

// Shows the queued rewards strictly one after another: the case popup (when the reward names a
// case) until it is Ready, then the items popup until it is closed again. Without a form layer
// the popups do nothing and the queue drains at once.
class RewardQueue : public Engine::Behaviour {
public:
    Engine::Ref<Forms::GUIFormInfo> rewardItemsPopup;
    Engine::Ref<Forms::GUIFormInfo> rewardCasePopup;

    // The release routine runs.
    bool releasing() const { return releasing_; }
    bool hasRewards() const { return !queue_.empty(); }
    // The requests waiting, oldest first (the one being shown is no longer among them).
    const std::deque<RewardShowRequest>& requests() const { return queue_; }

    void AddReward(RewardShowRequest request, bool release);
    // Starts the release routine unless it runs already.
    void Release();

    static void DescribeType(Engine::Reflect::Module& module);

private:
    Engine::Routine C_Release();
    Engine::Routine C_ShowRequest(RewardShowRequest request);
    Engine::Routine C_Show(std::shared_ptr<RewardData> reward);
    static Engine::Routine C_RunJob(std::shared_ptr<Jobs::IAsyncJob> job);

    std::deque<RewardShowRequest> queue_;
    bool releasing_ = false;
};

// The rewards module: decodes the rewards a finished command carries and queues them on its
// RewardQueue (a component on the same node).
class Rewards : public Engine::Behaviour {
public:
    // The module created last; none once it is destroyed.
    static Rewards* instance() { return instance_.get(); }
    // An item was opened (OpenRewardItem), once per item.
    static inline Engine::Event<const std::shared_ptr<RewardItemData>&> itemOpened;

    // The process's one reward item serializer, made on first use.
    static Factory::Json::BaseSerializer<Shared::IRewardItem>& serializer();
    // Forgets the serializer, so that the next use finds the kinds again (tests).
    static void ResetSerializer();

    // "gameCase" names the case (none when absent); each object of "rewardItems" is parsed
    // in order, the items that come back none are dropped, and each survivor's parent is the
    // new reward.
    static std::shared_ptr<RewardData> DecodeRewardData(Json::JsonView json);
    // One reward item, or none with the warning "Unknown reward item type: \"{0}\"" (the
    // record's class, or the "type" text when no record was made). The kind is read from
    // "type", else from "rewardItemType".
    static std::shared_ptr<RewardItemData> ParseRewardItemData(Json::JsonView json);

    // On a true result, the reward of the reply's "reward" (an empty object when absent);
    // otherwise none.
    static std::shared_ptr<RewardData> GetCommandRewardData(const Corvel::Server::ServerCommand& command);
    // On a true result, the rewards of "rewardList" when the reply has it, else of "reward",
    // else none.
    static std::vector<std::shared_ptr<RewardData>> GetCommandRewards(const Corvel::Server::ServerCommand& command);

    bool showingRewards() const;
    RewardQueue* queue() const { return queue_.get(); }
    // Queues every reward of the command that has at least one item, in order.
    void ShowRewardDataFromCommand(const std::shared_ptr<Corvel::Server::ServerCommand>& command);
    void AddRewardToQueue(RewardShowRequest request);
    void AddRewardToQueue(std::shared_ptr<RewardData> rewardData);
    // Marks the item opened and raises itemOpened; an opened item is ignored.
    void OpenRewardItem(const std::shared_ptr<RewardItemData>& item);

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<Rewards> instance_;
    Engine::Ref<RewardQueue> queue_;
};

}  // namespace Corvel::Brolt
