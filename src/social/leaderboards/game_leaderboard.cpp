/*
 * Carries a leaderboard load from the request to the `updated` event. LoadPlayers starts C_Load
 * or, during a running load, a routine that waits for it. C_Load lets the derived class fetch the
 * rows, completes them and hands them to the data object, which raises its own event first.
 * Handlers of that event may destroy the controller, so both paths check that it is still alive
 * before raising `updated`.
 */
#include "social/leaderboards/game_leaderboard.h"

#include "economy/counters/game_counter_info.h"
#include "engine/core/component_factory.h"
#include "engine/core/yield.h"
#include "engine/reflect/module.h"
#include "social/users/local_player_data.h"
#include "social/users/user_data_utils.h"

namespace Corvel::Brolt {

Engine::RoutineHandle GameLeaderboard::LoadPlayers() {
    // A load stopped from outside (the node was deactivated) no longer counts as running.
    if (_loading && _loadRoutine.isRunning()) return StartRoutine(C_WaitLoaded());
    _loadRoutine = StartRoutine(C_Load());
    return _loadRoutine;
}

void GameLeaderboard::ClearLeaderboard() {
    const Engine::Ref<GameLeaderboard> alive(this);
    ClearPlayers();
    if (alive) updated.Invoke(this);
}

Engine::Routine GameLeaderboard::C_WaitLoaded() {
    // Resumed when the running load ends, in the same frame.
    co_yield _loadRoutine;
}

Engine::Routine GameLeaderboard::C_Load() {
    // Set ahead of the delay, so loading() covers that wait too.
    _loading = true;
    // Shared with the fetching routine, so the rows stay valid for as long as either side uses
    // them.
    auto result = std::make_shared<GameLeaderboardPlayers>();
    if (_delay > 0) co_yield Engine::Yield::Seconds(_delay);
    co_yield C_LoadPlayers(result);
    for (const GameLeaderboardPlayerPtr& row : *result) {
        if (!row) continue;
        // Rows are completed before SetPlayers, whose handlers may display them at once.
        row->pointType = pointsType;
        // The live record, so that the row shows the current local name and avatar.
        if (UserDataUtils::IsLocalPlayer(row->userData.get())) row->userData = LocalPlayerData::instance();
    }
    const Engine::Ref<GameLeaderboard> alive(this);
    // A share of its own keeps the data alive until SetPlayers returns, even if a handler destroys
    // the controller.
    const std::shared_ptr<GameLeaderboardData> data = _leaderboardData;
    data->SetPlayers(std::move(*result));
    if (!alive) co_return;
    // Lowered before the event, so a handler that calls LoadPlayers starts a new load instead of
    // waiting for this one.
    _loading = false;
    updated.Invoke(this);
}

void GameLeaderboard::DescribeType(Engine::Reflect::Module& module) {
    Engine::ComponentClass<GameLeaderboard>(module, "Corvel.Brolt.GameLeaderboard")
        .Base<Engine::Behaviour>()
        .Field("pointsType", &GameLeaderboard::pointsType)
        .Field("_delay", &GameLeaderboard::_delay)
        .Property("leaderboardData", &GameLeaderboard::leaderboardData)
        .Property("loading", &GameLeaderboard::loading)
        .Method("LoadPlayers", &GameLeaderboard::LoadPlayers)
        .Method("ReloadLeaderboard", &GameLeaderboard::ReloadLeaderboard)
        .Method("ClearPlayers", &GameLeaderboard::ClearPlayers)
        .Method("ClearLeaderboard", &GameLeaderboard::ClearLeaderboard);
}

}  // namespace Corvel::Brolt
