#pragma once

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_handle.h"
#include "engine/lang/event.h"
#include "social/leaderboards/game_leaderboard_data.h"
#include "social/leaderboards/i_game_leaderboard_controller.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class PointType;

// A leaderboard's controller: loads its rows on demand and keeps the last ones until they are
// cleared. A load runs as one routine; a call while it runs waits for it instead of starting
// another.
class GameLeaderboard : public Engine::Behaviour, public IGameLeaderboardController {
public:
    // The rows' unit.
    Engine::Ref<PointType> pointsType;
    // Game-time seconds waited before each load.
    float _delay = 0;

    // Every controller's loads and clears, after the data's changed.
    static inline Engine::Event<GameLeaderboard*> updated;

    GameLeaderboard() : _leaderboardData(std::make_shared<GameLeaderboardData>(this)) {}
    ~GameLeaderboard() override { _leaderboardData->ForgetController(); }

    const std::shared_ptr<GameLeaderboardData>& leaderboardData() const override { return _leaderboardData; }
    bool loading() const override { return _loading; }

    // A handle that ends when the rows are loaded: the running load's end, or a new load.
    Engine::RoutineHandle LoadPlayers();
    Engine::RoutineHandle ReloadLeaderboard() override { return LoadPlayers(); }
    void ClearPlayers() { _leaderboardData->Clear(); }
    void ClearLeaderboard() override;

    static void ResetState() { updated.Clear(); }
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    // Fetches the rows into `result`, in the order they are shown.
    virtual Engine::Routine C_LoadPlayers(std::shared_ptr<GameLeaderboardPlayers> result) = 0;

private:
    Engine::Routine C_Load();
    Engine::Routine C_WaitLoaded();

    std::shared_ptr<GameLeaderboardData> _leaderboardData;
    bool _loading = false;
    Engine::RoutineHandle _loadRoutine;
};

}  // namespace Corvel::Brolt
