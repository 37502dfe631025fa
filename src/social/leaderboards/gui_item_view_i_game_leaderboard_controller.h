#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"
#include "social/leaderboards/game_leaderboard_player.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameLeaderboardData;
class IGameLeaderboardController;

// A leaderboard's state: its item is the controller (an engine object implementing
// IGameLeaderboardController). Refreshes itself when that controller's data changes.
class GUIItemViewIGameLeaderboardController : public GUIItemView {
public:
    // None for an empty item or an object that is no controller.
    IGameLeaderboardController* controller() const;
    Engine::Ref<Engine::Object> controllerObject() const { return GetItem<Engine::Ref<Engine::Object>>(); }
    bool loading() const;
    std::shared_ptr<GameLeaderboardData> leaderboardData() const;
    bool hasData() const;
    bool hasRecords() const;
    GameLeaderboardPlayers players() const;
    bool hasMe() const;
    GameLeaderboardPlayerPtr localPlayer() const;
    bool hasPosition() const;
    // 1-based; 0 without a position.
    int32_t myPosition() const;
    GameLeaderboardPlayerPtr firstPlayer() const;
    bool hasFirstPlayer() const { return firstPlayer() != nullptr; }

    // Reloads and refreshes at once, so that loading shows.
    void ReloadLeaderboard();
    void ClearLeaderboard();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLeaderboardDataChanged(GameLeaderboardData* data);
};

}  // namespace Corvel::Brolt
