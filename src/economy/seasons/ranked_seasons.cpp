/*
 * Keeps the current ranked season and the player's season results up to date from server data. A
 * season arrives with the login result or from the command sent by C_UpdateSeason, and both paths
 * end in ReloadSeason, which replaces the season, passes its divisions on and restarts
 * C_WaitForSeasonUpdate. That routine checks once a second whether a new update is due. Results
 * come separately through Reload, and ClaimSeasonReward claims the first of them and hands the
 * finished command to Rewards for showing.
 */
#include "economy/seasons/ranked_seasons.h"

#include <string>

#include "app/app_modules.h"
#include "core/jobs/behaviour_utils.h"
#include "core/json/hash.h"
#include "core/json/json_values_utils.h"
#include "core/security/sync_time.h"
#include "core/security/sync_timer_utils.h"
#include "economy/rewards/rewards.h"
#include "engine/core/component_factory.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "engine/reflect/registry.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"

namespace Corvel::Brolt {

namespace {

// A command of the module, or none (logged) without a server or command item.
Server::ServerCommandPtr NewCommand(const Engine::Ref<GameServerCommandInfo>& info, const char* what) {
    // The server is tested first, so when both are missing the log names only the server. Callers
    // must handle the null result.
    GameServer* server = GameServer::instance();
    if (server == nullptr || !info) {
        Engine::Log::Error(std::string(server == nullptr ? "No game server for " : "No command item for ") + what);
        return nullptr;
    }
    return server->CreateCommand(*info);
}

}  // namespace

float SeasonData::secondsBeforeEnd() const {
    return Security::SyncTimerUtils::GetLeftSeconds(SyncTime::serverTimer(), closedAt);
}

// Counts to finishedAt, while secondsBeforeEnd counts to closedAt. With closedAt 100 seconds away
// and finishedAt 400 away, 300 seconds lie between the end of this season and the next start.
float SeasonData::secondBeforeNextStart() const {
    return Security::SyncTimerUtils::GetLeftSeconds(SyncTime::serverTimer(), finishedAt);
}

void SeasonData::Decode(Json::JsonView json) {
    index = Json::JsonValuesUtils::GetInt32(json, "number", -1);
    closedAt = Json::JsonValuesUtils::GetDateTime(json, "closedAt");
    finishedAt = Json::JsonValuesUtils::GetDateTime(json, "finishedAt");
    // Cleared first so that decoding into the same object again does not append to the old
    // divisions.
    divisions.clear();
    for (const Json::JsonObjectPtr& object :
         Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(json, "divisions")) {
        if (!object) continue;
        auto division = std::make_shared<SeasonDivisionData>();
        division->Decode(object);
        divisions.push_back(std::move(division));
    }
}

void SeasonResultData::Reload(Json::JsonView row) {
    index = Json::JsonValuesUtils::GetInt32(row, "seasonNumber", -1);
    rating = Json::JsonValuesUtils::GetInt32(row, "rating", 0);
    dropRating = Json::JsonValuesUtils::GetInt32(row, "dropRating", 0);
    // The rewards must be decoded before the next line, which builds the description from them.
    rewards = SeasonDivisionData::DecodeRewards(row);
    rewardDescription = RewardDescriptionUtils::CreateDescription(rewards);
}

float RankedSeasons::timeToNextUpdate() const {
    // With the last update at 100, a cooldown of 30 and the time now 110, 20 seconds remain. Zero
    // or less means an update is allowed.
    return lastUpdateAt_ + updateSeasonCooldown - Engine::Time::realtimeSinceStartup();
}

double RankedSeasons::secondsBeforeEnd() const {
    return hasSeasonData() ? static_cast<double>(currentSeasonData_->secondsBeforeEnd()) : 0.0;
}

double RankedSeasons::secondBeforeNextStart() const {
    return hasSeasonData() ? static_cast<double>(currentSeasonData_->secondBeforeNextStart()) : 0.0;
}

bool RankedSeasons::IsNeedUpdateSeasonData() const {
    // An update is needed if the last reload had no JSON, if there is no season, or once
    // finishedAt is reached. Passing closedAt alone does not call for one.
    return !(seasonDataIsCorrect_ && currentSeasonData_ && currentSeasonData_->secondBeforeNextStart() > 0);
}

void RankedSeasons::LoadLoginResult(const Json::JsonObject& data) {
    ReloadSeason(Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(data, "seasonData"));
}

void RankedSeasons::Reload(bool, const ServerProfileData& data) {
    // The list is replaced as a whole, so results absent from the new profile data disappear.
    seasonResults_.clear();
    for (const Json::JsonObjectPtr& object :
         Json::JsonValuesUtils::GetChildren<Json::JsonObjectPtr>(data.data(), "seasonResults")) {
        if (!object) continue;
        auto result = std::make_shared<SeasonResultData>();
        result->Decode(object);
        seasonResults_.push_back(std::move(result));
    }
    // Raised after the list is complete, so handlers can read every result.
    if (!seasonResults_.empty()) gotSeasonResult.Invoke();
}

// Returns an empty handle when there is nothing to claim or no command could be made. The claimed
// result is not removed here; Reload replaces the list.
Engine::RoutineHandle RankedSeasons::ClaimSeasonReward() {
    if (seasonResults_.empty()) {
        Engine::Log::Warning("No season rewards");
        return {};
    }
    const Server::ServerCommandPtr command = NewCommand(claimRewardCommand, "claiming a season reward");
    if (!command) return {};
    command->data->SetValue("resultId", Engine::Any(seasonResults_.front()->id()));
    // Captures nothing, so it does not depend on this module still existing when the command
    // finishes. A reply without a true result yields no rewards and shows nothing.
    command->argumentedCallback = [](std::shared_ptr<Server::ServerCommand> finished) {
        if (Rewards* rewards = Rewards::instance(); rewards != nullptr && finished)
            rewards->ShowRewardDataFromCommand(finished);
    };
    return command->start();
}

// Checks neither the cooldown nor the need for an update; C_WaitForSeasonUpdate does that before
// its own requests.
Engine::RoutineHandle RankedSeasons::UpdateSeasonData() {
    return Utils::BehaviourUtils::StartRoutine(*this, &RankedSeasons::C_UpdateSeason);
}

void RankedSeasons::ReloadSeason(Json::JsonObjectPtr json) {
    seasonDataIsCorrect_ = json != nullptr;
    // An empty object still produces a season, with index -1 and no divisions, so
    // currentSeasonData_ is set below while seasonDataIsCorrect_ stays false.
    if (!json) json = std::make_shared<Json::Hash>();
    auto season = std::make_shared<SeasonData>();
    season->Decode(json);
    currentSeasonData_ = std::move(season);
    PlayerRankUtils::ReloadDivisions(currentSeasonData_->divisions);
    // Every reload starts the waiting afresh, including one that comes from an update this routine
    // requested.
    Utils::BehaviourUtils::RestartRoutine(*this, &RankedSeasons::C_WaitForSeasonUpdate);
}

Engine::Routine RankedSeasons::C_WaitForSeasonUpdate() {
    const Engine::Ref<ServerProfile> profile(AppModules::GetInstance<ServerProfile>());
    while (true) {
        if (profile && profile->isLoggedIn() && timeToNextUpdate() <= 0 && IsNeedUpdateSeasonData()) {
            co_yield Utils::BehaviourUtils::StartRoutine(*this, &RankedSeasons::C_UpdateSeason);
            if (!IsNeedUpdateSeasonData()) co_return;
            // No pause is needed here: C_UpdateSeason has just reset the cooldown, so with a
            // positive cooldown the next pass falls through to the one-second wait.
            continue;
        }
        co_yield Engine::Yield::Seconds(1);
    }
}

Engine::Routine RankedSeasons::C_UpdateSeason() {
    const Server::ServerCommandPtr command = NewCommand(updateSeasonCommand, "the season update");
    if (command) co_yield command->start();
    // Set even when no command could be made or it failed. Otherwise the cooldown would stay
    // expired and the waiting loop would retry without a pause.
    lastUpdateAt_ = Engine::Time::realtimeSinceStartup();
    // Without a true result the previous season is kept as it was.
    if (command && ServerCommandUtils::GetResultFlag(*command) && command->result)
        ReloadSeason(Json::JsonValuesUtils::GetChild<Json::JsonObjectPtr>(*command->result, "seasonData"));
}

void RankedSeasons::DescribeType(Engine::Reflect::Module& module) {
    using T = RankedSeasons;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.RankedSeasons")
        .Base<Engine::Behaviour>()
        .Field("claimRewardCommand", &T::claimRewardCommand)
        .Field("updateSeasonCommand", &T::updateSeasonCommand)
        .Field("updateSeasonCooldown", &T::updateSeasonCooldown)
        .Property("hasSeasonData", &T::hasSeasonData)
        .Property("hasSeasonResult", &T::hasSeasonResult)
        .Property("timeToNextUpdate", &T::timeToNextUpdate)
        .Method("ClaimSeasonReward", &T::ClaimSeasonReward)
        .Method("UpdateSeasonData", &T::UpdateSeasonData)
        .Method("C_WaitForSeasonUpdate", &T::C_WaitForSeasonUpdate, Engine::Reflect::Private)
        .Method("C_UpdateSeason", &T::C_UpdateSeason, Engine::Reflect::Private);
}

// Registers only RankedSeasons; SeasonData and SeasonResultData are not described here.
void RegisterSeasonTypes() {
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Seasons", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        RankedSeasons::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
