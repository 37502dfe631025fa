#pragma once

#include <deque>
#include <memory>

#include "core/json/json_object.h"
#include "economy/reward_data.h"
#include "engine/core/behaviour.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Server {
class ServerCommand;
}

namespace Corvel::Brolt {

// The rewards module: decodes the rewards a finished command carries and queues them for
// display, one after another.
class Rewards : public Engine::Behaviour {
public:
    // "gameCase" names the case (none when absent); each object of "rewardItems" is parsed
    // in order and the items that come back none are dropped.
    static std::shared_ptr<RewardData> DecodeRewardData(Json::JsonView json);
    // One reward item, or none with the warning "Unknown reward item type: \"{0}\"". The kind
    // is read from "type", else from "rewardItemType".
    static std::shared_ptr<RewardItemData> ParseRewardItemData(Json::JsonView json);

    // Queues every reward of the finished command's reply that has at least one item:
    // "rewardList" when the reply has it, else "reward"; nothing on a false result.
    void ShowRewardDataFromCommand(const std::shared_ptr<Corvel::Server::ServerCommand>& command);
    void AddRewardToQueue(std::shared_ptr<RewardData> rewardData);

    // The rewards waiting to be shown, oldest first.
    const std::deque<std::shared_ptr<RewardData>>& queuedRewards() const { return queuedRewards_; }

    static void DescribeType(Engine::Reflect::Module& module);

private:
    std::deque<std::shared_ptr<RewardData>> queuedRewards_;
};

}  // namespace Corvel::Brolt
