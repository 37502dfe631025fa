#include "economy/rewards.h"

#include "app/db/json_db_item_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

std::shared_ptr<RewardData> Rewards::DecodeRewardData(Json::JsonView json) {
    auto reward = std::make_shared<RewardData>();
    if (!json) return reward;
    reward->gameCaseInfo = DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(json, "gameCase");
    const Engine::Any* list = json->Get("rewardItems");
    Json::JsonListView items;
    if (list == nullptr || !Json::JsonListView::TryFrom(*list, items)) return reward;
    for (int32_t i = 0; i < items.Count(); ++i) {
        const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(i));
        if (!object) continue;
        std::shared_ptr<RewardItemData> item = ParseRewardItemData(object);
        if (!item) continue;
        item->parent = reward;
        reward->items.push_back(std::move(item));
    }
    return reward;
}

std::shared_ptr<RewardItemData> Rewards::ParseRewardItemData(Json::JsonView json) {
    if (!json) return nullptr;
    std::string kind = Json::JsonValuesUtils::GetString(json, "type");
    if (json->Get("type") == nullptr) kind = Json::JsonValuesUtils::GetString(json, "rewardItemType");
    // No serializer knows a reward item kind yet: the currency, blueprint and bike-part kinds
    // come with the reward item records, and each is reported until then.
    Engine::Log::Warning(Engine::Format("Unknown reward item type: \"{0}\"", kind));
    return nullptr;
}

void Rewards::ShowRewardDataFromCommand(const std::shared_ptr<Server::ServerCommand>& command) {
    if (!command || !ServerCommandUtils::GetResultFlag(*command) || !command->result) return;
    const Json::Hash& result = *command->result;
    std::vector<std::shared_ptr<RewardData>> rewards;
    if (const Engine::Any* list = result.Get("rewardList")) {
        Json::JsonListView items;
        if (Json::JsonListView::TryFrom(*list, items)) {
            for (int32_t i = 0; i < items.Count(); ++i) {
                if (const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(i))) {
                    rewards.push_back(DecodeRewardData(object));
                }
            }
        }
    } else if (const Json::JsonObjectPtr object =
                   Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(result, "reward")) {
        rewards.push_back(DecodeRewardData(object));
    }
    for (auto& reward : rewards) {
        if (reward && !reward->items.empty()) AddRewardToQueue(std::move(reward));
    }
}

void Rewards::AddRewardToQueue(std::shared_ptr<RewardData> rewardData) {
    if (rewardData) queuedRewards_.push_back(std::move(rewardData));
}

void Rewards::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<Rewards>(module, "Corvel.Brolt.Rewards").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
