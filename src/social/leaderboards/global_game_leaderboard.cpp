/*
 * Fetches the rows of a server-ranked leaderboard in one coroutine. It waits for login, sends the
 * configured command, waits on it and parses each usable row into the caller's shared list. The
 * early exits come before the first row is added, so they leave that list as the caller passed it.
 */
#include "social/leaderboards/global_game_leaderboard.h"

#include "app/app_modules.h"
#include "core/json/hash.h"
#include "core/json/json_list.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/game_server.h"
#include "server/game_server_command_info.h"
#include "server/server_command.h"
#include "server/server_command_utils.h"
#include "server/server_profile.h"
#include "social/leaderboards/game_leaderboard_utils.h"

namespace Corvel::Brolt {

namespace {
// A missing profile module counts as logged out, so the load keeps waiting.
bool LoggedIn() {
    const ServerProfile* profile = AppModules::GetInstance<ServerProfile>();
    return profile != nullptr && profile->isLoggedIn();
}
}  // namespace

Engine::Routine GlobalGameLeaderboard::C_LoadPlayers(std::shared_ptr<GameLeaderboardPlayers> result) {
    while (!LoggedIn()) co_yield nullptr;
    GameServer* server = GameServer::instance();
    if (server == nullptr || !getPlayersCommand) co_return;
    const Corvel::Server::ServerCommandPtr command = server->CreateCommand(*getPlayersCommand);
    // Set before the command starts, so that the request carries the flag.
    command->data->SetValue("useCountry", Engine::Any(useCountry));
    co_yield command->start();
    if (!ServerCommandUtils::GetResultFlag(*command) || !command->result) co_return;
    const Engine::Any* rows = command->result->Get("players");
    Json::JsonListView list;
    if (rows == nullptr || !Json::JsonListView::TryFrom(*rows, list)) co_return;
    result->reserve(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) {
        const Engine::Any row = list.Get(i);
        const Json::JsonObject* object = Json::AsJsonObject(row);
        // A row that is no JSON object is dropped, so the result can be shorter than the reserved
        // count: 3 rows with a plain number among them give 2 players.
        if (object != nullptr) result->push_back(GameLeaderboardUtils::ParsePlayer(*object));
    }
}

void GlobalGameLeaderboard::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GlobalGameLeaderboard>(module, "Corvel.Brolt.GlobalGameLeaderboard")
        .Base<GameLeaderboard>()
        .Field("getPlayersCommand", &GlobalGameLeaderboard::getPlayersCommand)
        .Field("useCountry", &GlobalGameLeaderboard::useCountry);
}

}  // namespace Corvel::Brolt
