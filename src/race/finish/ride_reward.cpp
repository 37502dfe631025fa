/*
 * Reports the local player's finished race to the server and stores what it grants. GetRewards
 * starts an outer routine that raises the busy flag and waits for an inner one, which waits for
 * login, fills and sends the level's finish command and loads the reply. finishRide fires at the
 * end of the inner routine, then localPlayerGetRewards once the flag is down. A missing or refused
 * command takes the same path to both events, so listeners must look at hasReward. The ride's
 * clearState event stops the routines and empties the results.
 */
#include "race/finish/ride_reward.h"

#include "app/app_modules.h"
#include "app/db/json_db_item_utils.h"
#include "core/json/json_list.h"
#include "core/json/json_values_utils.h"
#include "economy/i_playable_info.h"
#include "economy/rewards/reward_data.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/lang/format.h"
#include "engine/reflect/module.h"
#include "race/finish/ride_quest_steps.h"
#include "race/i_ride_player.h"
#include "race/ride.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "services/analytics/ride_analytics_manager.h"

namespace Corvel::Brolt {

RideRewardScore RideRewardScoreModel::rewardScore() const {
    const Engine::Any held = item();
    return held.IsNull() ? RideRewardScore{} : held.As<RideRewardScore>();
}

Engine::RoutineHandle RideReward::GetRewards() { return StartRoutine(C_GetRewards()); }

Engine::Routine RideReward::C_GetRewards() {
    const Engine::Ref<RideReward> self(this);
    gettingRewards = true;
    // Suspends until the finish command has been dealt with, whether it succeeded or not.
    co_yield StartRoutine(C_FinishLevel());
    if (!self) co_return;
    // Lowered before the event, so handlers already see the rewards as complete.
    gettingRewards = false;
    localPlayerGetRewards.Invoke();
}

Engine::Routine RideReward::C_FinishLevel() {
    const Engine::Ref<RideReward> self(this);
    // No time limit: the finish is worth waiting for.
    for (;;) {
        // Polled every frame, since the profile may not exist yet or may not be logged in yet.
        const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
        if (profile != nullptr && profile->isLoggedIn()) break;
        co_yield nullptr;
        if (!self) co_return;
    }
    // Read after the login wait, so the level belongs to the ride that is current now. Each link
    // may be null, and any gap leaves commandInfo empty.
    const Ride* ride = Ride::instance();
    const IPlayableInfo* level = ride != nullptr ? ride->levelInfo() : nullptr;
    IPlayableModuleBase* module = level != nullptr ? level->GetModule() : nullptr;
    const Engine::Ref<GameServerCommandInfo> commandInfo = module != nullptr ? module->finishRideCommand() : nullptr;
    GameServer* server = GameServer::instance();
    if (server == nullptr || !commandInfo) {
        Engine::Log::Error("No finish-ride command", Engine::Ref<Engine::Object>(this));
        // Loading an empty command gives the fields their no-reply values, and the event still
        // fires so that listeners do not wait forever. The level passed on may be null here.
        LoadReward(Server::ServerCommand());
        finishRide.Invoke(level);
        co_return;
    }
    const Server::ServerCommandPtr command = server->CreateCommand(*commandInfo);
    FillInputData(*command->data);
    // The routine resumes when the command has ended; its result is read only after that.
    co_yield command->start();
    if (!self) co_return;
    // A refusal is only logged and the reply is still loaded below. Without a result there is no
    // reason to print.
    if (!ServerCommandUtils::GetResultFlag(*command) && command->result) {
        // The server's reason, for whoever reads the log.
        Engine::Log::Warning(Engine::Format("Finish ride refused: {0} ({1})",
                                            Json::JsonValuesUtils::GetString(command->result, "error"),
                                            Json::JsonValuesUtils::GetInt32(command->result, "errorCode")));
    }
    LoadReward(*command);
    finishRide.Invoke(level);
}

void RideReward::FillInputData(Json::Hash& data) {
    FillQuestData(data);
    FillAnalyticsData(data);
    FillCommonData(data);
}

// Each counter found under the ride's node writes its count under its own resultKey, so a new
// counter needs no change here.
void RideReward::FillQuestData(Json::Hash& data) {
    const Ride* ride = Ride::instance();
    if (ride == nullptr) return;
    for (const RideQuestStepsHandler* counter : ride->sceneNode().GetComponentsInChildren<RideQuestStepsHandler>(false))
        data.SetValue(counter->resultKey, Engine::Any(counter->GetSteps()));
}

// The analytics module is optional; without it the request simply lacks its values.
void RideReward::FillAnalyticsData(Json::Hash& data) {
    if (Ride::instance() == nullptr) return;
    if (auto* analytics = Ride::GetModule<Analytics::RideAnalyticsManager>()) analytics->FillFinishData(data);
}

void RideReward::FillCommonData(Json::Hash& data) {
    const Ride* ride = Ride::instance();
    const IPlayableInfo* level = ride != nullptr ? ride->levelInfo() : nullptr;
    const std::shared_ptr<IRidePlayer> player = ride != nullptr ? ride->localPlayer() : nullptr;
    // Place and time are sent only for a finished racer. One who did not finish sends -1 for both,
    // whatever the state data holds.
    const bool finished = player != nullptr && player->stateData().finished;
    data.SetValue("item", Engine::Any(level != nullptr ? level->name() : std::string()));
    data.SetValue("position", Engine::Any(finished ? player->stateData().rideResultPosition : int32_t{-1}));
    data.SetValue("time", Engine::Any(finished ? player->stateData().rideTime() : -1.0f));
}

void RideReward::LoadReward(const Server::ServerCommand& command) {
    // Follows the result flag alone, while the values below follow the presence of a reply;
    // hasReward can be false with values filled in.
    hasReward = ServerCommandUtils::GetResultFlag(command);
    const Json::JsonView reply(command.result);
    rewardCurrencies = reply ? GetCurrencies(reply) : std::vector<CurrencyRewardData>{};
    ratingDelta = reply ? Json::JsonValuesUtils::GetInt32(reply, "ratingDelta", 0) : 0;
    // The rating line is added even at 0 or below, the place line only above 0: a change of -12
    // with 0 place points gives one line. Lines are appended, and ResetValues is what empties the
    // list.
    scores.push_back({ratingScoreInfo, ratingDelta});
    placePoints = reply ? Json::JsonValuesUtils::GetInt32(reply, "placePoints", 0) : 0;
    if (placePoints > 0) scores.push_back({placeScoreInfo, placePoints});
    gameCaseInfo = reply ? DB::JsonDBItemUtils::GetDBItem<GameCaseInfo>(reply, "gameCase") : nullptr;
    serverPosition = reply ? Json::JsonValuesUtils::GetInt32(reply, "position", 0) : 0;
}

std::vector<CurrencyRewardData> RideReward::GetCurrencies(Json::JsonView reply) {
    std::vector<CurrencyRewardData> currencies;
    const Engine::Any* value = reply ? reply->Get("rewardCurrencies") : nullptr;
    Json::JsonListView list;
    // A missing reply, a missing key or a value that is not a list gives an empty result.
    if (value == nullptr || !Json::JsonListView::TryFrom(*value, list)) return currencies;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const Engine::Any entry = list.Get(i);
        const Json::JsonObject* object = Json::AsJsonObject(entry);
        if (object == nullptr) continue;
        CurrencyRewardData data;
        data.gameResource = DB::JsonDBItemUtils::GetDBItem<GameCurrencyInfo>(*object, "gameResource");
        data.count = Json::JsonValuesUtils::GetInt32(*object, "count", 0);
        // An unresolved currency or a count of 0 or less drops only that entry. Of the counts 50,
        // 0 and 20 with known currencies, the first and last are kept.
        if (data.gameResource && data.count > 0) currencies.push_back(std::move(data));
    }
    return currencies;
}

void RideReward::OnEnable() {
    // Captures this, hence the matching removal in OnDisable.
    onClearState_ = Ride::clearState.Add([this] { OnClearState(); });
}

void RideReward::OnDisable() {
    Ride::clearState.Remove(onClearState_);
    onClearState_ = {};
}

void RideReward::OnClearState() {
    // Stopped before the reset, so a finish still under way cannot write its reply into the
    // cleared fields. The stopped routine will not lower gettingRewards either, so ResetValues
    // does it.
    StopAllRoutines();
    ResetValues();
}

// Clears the results only; ratingScoreInfo and placeScoreInfo are setup references and stay for
// the next race.
void RideReward::ResetValues() {
    hasReward = false;
    gettingRewards = false;
    rewardCurrencies.clear();
    ratingDelta = 0;
    placePoints = 0;
    scores.clear();
    gameCaseInfo = nullptr;
    serverPosition = 0;
}

void RideReward::ResetEvents() {
    localPlayerGetRewards.Clear();
    finishRide.Clear();
}

void RideRewardScoreInfo::DescribeType(Engine::Reflect::Module& module) {
    Engine::AssetClass<RideRewardScoreInfo>(module, "Corvel.Brolt.RideRewardScoreInfo").Base<DB::DBItem>();
}

void RideRewardScore::DescribeType(Engine::Reflect::Module& module) {
    module.Struct<RideRewardScore>("Corvel.Brolt.RideRewardScore")
        .Field("scoreInfo", &RideRewardScore::scoreInfo)
        .Field("scoreValue", &RideRewardScore::scoreValue);
}

// The properties are read through the getters, so each read takes the line from the item held at
// that moment.
void RideRewardScoreModel::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<RideRewardScoreModel>(module, "Corvel.Brolt.RideRewardScoreModel")
        .Base<Binding::ItemModel>()
        .Property("rewardScore", &RideRewardScoreModel::rewardScore)
        .Property("scoreInfo", &RideRewardScoreModel::scoreInfo)
        .Property("scoreValue", &RideRewardScoreModel::scoreValue);
}

// serverPosition is not among the registered fields; code reads it directly from the component.
void RideReward::DescribeType(Engine::Reflect::Module& module) {
    using T = RideReward;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RideReward")
        .Base<Engine::Behaviour>()
        .Field("ratingScoreInfo", &T::ratingScoreInfo)
        .Field("placeScoreInfo", &T::placeScoreInfo)
        .Field("scores", &T::scores)
        .Field("hasReward", &T::hasReward)
        .Field("gettingRewards", &T::gettingRewards)
        .Field("rewardCurrencies", &T::rewardCurrencies)
        .Field("ratingDelta", &T::ratingDelta)
        .Field("placePoints", &T::placePoints)
        .Field("gameCaseInfo", &T::gameCaseInfo);
}

}  // namespace Corvel::Brolt
