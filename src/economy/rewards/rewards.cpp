/*
 * Decodes the rewards in a server reply and shows them one after another in popups. The decoding
 * functions are static and work on JSON alone, while showing needs a live Rewards component with a
 * RewardQueue beside it. ShowRewardDataFromCommand decodes a command and passes each reward with
 * items to AddRewardToQueue, which appends it and starts the release routine. C_Release then takes
 * requests from the front, and C_ShowRequest runs the first job, the popups and the last job in
 * that order. The releasing_ flag keeps this to one release routine per queue.
 */
#include "economy/rewards/rewards.h"

#include <typeinfo>

#include "app/db/json_db_item_utils.h"
#include "core/json/json_convert_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/rewards/reward_items.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "engine/reflect/type.h"
#include "forms/gui_extra_utils.h"
#include "forms/gui_form_arg_array.h"
#include "forms/gui_form_manager_utils.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"

namespace Corvel::Brolt {

namespace Reflect = Engine::Reflect;

namespace {

// Returns a reference to the pointer itself, so serializer() can fill the slot and
// ResetSerializer() can empty it.
std::unique_ptr<Factory::Json::BaseSerializer<Shared::IRewardItem>>& SharedSerializer() {
    static std::unique_ptr<Factory::Json::BaseSerializer<Shared::IRewardItem>> serializer;
    return serializer;
}

// The record's class name as the registry knows it, without the namespace.
std::string ClassName(const Shared::IRewardItem& record) {
    // typeid on a reference to a polymorphic object gives its dynamic class, so this finds the
    // concrete record and not IRewardItem.
    const Engine::TypeIdentity* identity = Engine::TypeIdentity::Find(typeid(record));
    const auto* type = identity == nullptr ? nullptr : static_cast<const Reflect::Type*>(identity->descriptor);
    std::string name = type != nullptr ? std::string(type->Name()) : std::string(typeid(record).name());
    // "Corvel.Brolt.Rewards" has its last dot at index 12, so the text from 13 on is "Rewards". A
    // name without a dot is returned whole.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

}  // namespace

Factory::Json::BaseSerializer<Shared::IRewardItem>& Rewards::serializer() {
    auto& serializer = SharedSerializer();
    if (serializer == nullptr) serializer = std::make_unique<Factory::Json::BaseSerializer<Shared::IRewardItem>>();
    return *serializer;
}

// Destroys the object, so a reference obtained earlier from serializer() must not be used after
// this call.
void Rewards::ResetSerializer() { SharedSerializer().reset(); }

// The result is never null: null JSON gives a reward with no case and no items.
std::shared_ptr<RewardData> Rewards::DecodeRewardData(Json::JsonView json) {
    auto reward = std::make_shared<RewardData>();
    if (!json) return reward;
    reward->gameCaseInfo = DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(json, "gameCase");
    const Engine::Any* list = json->Get("rewardItems");
    Json::JsonListView items;
    // A missing or malformed list still returns the case found above.
    if (list == nullptr || !Json::JsonListView::TryFrom(*list, items)) return reward;
    for (int32_t i = 0; i < items.Count(); ++i) {
        const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(i));
        if (!object) continue;
        std::shared_ptr<RewardItemData> item = ParseRewardItemData(object);
        if (!item) continue;
        // ParseRewardItemData sees only the item's own JSON, so the link to the reward has to be
        // made here.
        item->parent = reward;
        reward->items.push_back(std::move(item));
    }
    return reward;
}

std::shared_ptr<RewardItemData> Rewards::ParseRewardItemData(Json::JsonView json) {
    if (!json) return nullptr;
    Json::JsonView source = json;
    // Declared outside the block below so that the clone lives as long as source refers to it.
    Json::JsonObjectPtr copy;
    // "type" wins when both keys are present, and the clone is made only when it is missing.
    if (json->Get("type") == nullptr && json->Get("rewardItemType") != nullptr) {
        // The kind may come under either key; the reply itself is left as it came.
        copy = Json::JsonConvertUtils::CloneJsonObject(json);
        copy->SetValue("type", Engine::Any(Json::JsonValuesUtils::GetString(json, "rewardItemType")));
        source = copy;
    }
    // A null record fails all three casts and reaches the warning. So do crates, random blueprints
    // and random parts, which deserialize to records but have no granted form.
    const std::shared_ptr<Shared::IRewardItem> record = serializer().Deserialize(source);
    if (auto currency = std::dynamic_pointer_cast<Shared::CurrencyRewardItem>(record))
        return std::make_shared<RewardItemCurrencyData>(std::move(currency));
    if (auto blueprint = std::dynamic_pointer_cast<BlueprintRewardItem>(record))
        return std::make_shared<RewardItemBlueprintData>(std::move(blueprint));
    if (auto part = std::dynamic_pointer_cast<BikePartRewardItem>(record))
        return std::make_shared<RewardItemBikePartData>(std::move(part));
    const std::string name = record ? ClassName(*record) : Json::JsonValuesUtils::GetString(source, "type");
    Engine::Log::Warning(Engine::Format("Unknown reward item type: \"{0}\"", name));
    return nullptr;
}

// Reads only "reward"; a reply that carries "rewardList" needs GetCommandRewards.
std::shared_ptr<RewardData> Rewards::GetCommandRewardData(const Server::ServerCommand& command) {
    if (!ServerCommandUtils::GetResultFlag(command) || !command.result) return nullptr;
    const Json::JsonObjectPtr object = Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(*command.result, "reward");
    return DecodeRewardData(object);
}

std::vector<std::shared_ptr<RewardData>> Rewards::GetCommandRewards(const Server::ServerCommand& command) {
    std::vector<std::shared_ptr<RewardData>> rewards;
    if (!ServerCommandUtils::GetResultFlag(command) || !command.result) return rewards;
    const Json::Hash& result = *command.result;
    // The presence of the key decides, not its content: if "rewardList" is there but is not a
    // list, the result is empty and "reward" is not tried.
    if (const Engine::Any* list = result.Get("rewardList")) {
        Json::JsonListView items;
        if (Json::JsonListView::TryFrom(*list, items)) {
            for (int32_t i = 0; i < items.Count(); ++i) {
                if (const Json::JsonObjectPtr object = Json::ToJsonObjectPtr(items.Get(i))) {
                    // A reward without items is kept here; ShowRewardDataFromCommand filters it
                    // out.
                    rewards.push_back(DecodeRewardData(object));
                }
            }
        }
    } else if (const Json::JsonObjectPtr object =
                   Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(result, "reward")) {
        rewards.push_back(DecodeRewardData(object));
    }
    return rewards;
}

// Stays true while the jobs before and after a reward run, not just while a popup is open.
bool Rewards::showingRewards() const { return queue_ && queue_->releasing(); }

void Rewards::ShowRewardDataFromCommand(const std::shared_ptr<Server::ServerCommand>& command) {
    if (!command) return;
    for (auto& reward : GetCommandRewards(*command)) {
        if (reward && !reward->items.empty()) AddRewardToQueue(std::move(reward));
    }
}

void Rewards::AddRewardToQueue(RewardShowRequest request) {
    // Looks again when Awake found no queue or has not run yet.
    if (!queue_) queue_ = Engine::Ref<RewardQueue>(GetComponent<RewardQueue>());
    if (!queue_) {
        Engine::Log::Error("The rewards module has no reward queue", Engine::Ref<Engine::Object>(this));
        return;
    }
    queue_->AddReward(std::move(request), true);
}

void Rewards::AddRewardToQueue(std::shared_ptr<RewardData> rewardData) {
    if (rewardData) AddRewardToQueue(RewardShowRequest{std::move(rewardData), nullptr, nullptr});
}

void Rewards::OpenRewardItem(const std::shared_ptr<RewardItemData>& item) {
    // The flag is set before the event is raised, so a handler that opens the same item again
    // returns here.
    if (!item || item->opened) return;
    item->opened = true;
    itemOpened.Invoke(item);
}

void Rewards::Awake() {
    instance_ = Engine::Ref<Rewards>(this);
    queue_ = Engine::Ref<RewardQueue>(GetComponent<RewardQueue>());
}

void Rewards::OnDestroy() {
    // If a second module awoke after this one, instance_ points to that one and must survive this
    // destruction.
    if (instance_.get() == this) instance_ = {};
}

// With release false the request waits until Release is called or a later request is added with
// release true.
void RewardQueue::AddReward(RewardShowRequest request, bool release) {
    queue_.push_back(std::move(request));
    if (release) Release();
}

void RewardQueue::Release() {
    if (releasing_) return;
    releasing_ = true;
    StartRoutine(C_Release());
}

Engine::Routine RewardQueue::C_Release() {
    const Engine::Ref<RewardQueue> self(this);
    while (!queue_.empty()) {
        // The request leaves the queue before it is shown, and new ones join at the back. With A
        // and B queued and C added while A shows, this same loop shows A, B, C.
        RewardShowRequest request = std::move(queue_.front());
        queue_.pop_front();
        co_yield C_ShowRequest(std::move(request));
        // The component may be destroyed during the wait, so self is tested before queue_ is
        // touched again.
        if (!self) co_return;
    }
    releasing_ = false;
}

// The request is taken by value so that the coroutine frame owns it across the waits.
Engine::Routine RewardQueue::C_ShowRequest(RewardShowRequest request) {
    const Engine::Ref<RewardQueue> self(this);
    if (request.preShow) co_yield C_RunJob(request.preShow);
    if (!self) co_return;
    // A request without items skips the popups but still runs both of its jobs.
    if (request.rewardData && !request.rewardData->items.empty()) co_yield C_Show(request.rewardData);
    if (!self) co_return;
    if (request.postShow) co_yield C_RunJob(request.postShow);
}

Engine::Routine RewardQueue::C_Show(std::shared_ptr<RewardData> reward) {
    const Engine::Ref<RewardQueue> self(this);
    if (reward->gameCaseInfo) {
        // A local copy lets the wait go on without reading the member again.
        const Engine::Ref<Forms::IGUIFormInfo> casePopup = rewardCasePopup;
        auto args = std::make_shared<Forms::GUIFormArgArray>();
        args->Add("item", Engine::Any(reward->gameCaseInfo));
        Forms::GUIFormManagerUtils::SimpleOpen(casePopup, false, args);
        co_yield GUIExtraUtils::C_WaitForState(casePopup, Forms::GUILayerFormState::Ready);
        if (!self) co_return;
    }
    const Engine::Ref<Forms::IGUIFormInfo> itemsPopup = rewardItemsPopup;
    auto args = std::make_shared<Forms::GUIFormArgArray>();
    args->Add("item", Engine::Any(reward));
    Forms::GUIFormManagerUtils::SimpleOpen(itemsPopup, false, args);
    // Ready is awaited before None, because a form that has not opened yet could still be in None
    // and end the second wait at once.
    co_yield GUIExtraUtils::C_WaitForState(itemsPopup, Forms::GUILayerFormState::Ready);
    co_yield GUIExtraUtils::C_WaitForState(itemsPopup, Forms::GUILayerFormState::None);
}

Engine::Routine RewardQueue::C_RunJob(std::shared_ptr<Jobs::IAsyncJob> job) {
    // A job that does not start is logged and passed over after one yield, so it cannot hold up
    // the rewards behind it.
    if (!job->Start()) {
        Engine::Log::Warning("Null");
        co_yield nullptr;
        co_return;
    }
    while (!job->done()) co_yield nullptr;
}

void RewardQueue::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<RewardQueue>(module, "Corvel.Brolt.RewardQueue")
        .Base<Engine::Behaviour>()
        .Field("rewardItemsPopup", &RewardQueue::rewardItemsPopup)
        .Field("rewardCasePopup", &RewardQueue::rewardCasePopup);
}

void Rewards::DescribeType(Reflect::Module& module) {
    Engine::ComponentClass<Rewards>(module, "Corvel.Brolt.Rewards").Base<Engine::Behaviour>();
}

}  // namespace Corvel::Brolt
