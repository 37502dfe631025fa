#pragma once

#include <memory>

#include "engine/core/routine_handle.h"

namespace Corvel::Brolt {

class GameLeaderboardData;

// What the views reach of a leaderboard's controller.
class IGameLeaderboardController {
public:
    virtual ~IGameLeaderboardController() = default;
    virtual const std::shared_ptr<GameLeaderboardData>& leaderboardData() const = 0;
    virtual bool loading() const = 0;
    virtual Engine::RoutineHandle ReloadLeaderboard() = 0;
    virtual void ClearLeaderboard() = 0;
};

}  // namespace Corvel::Brolt
