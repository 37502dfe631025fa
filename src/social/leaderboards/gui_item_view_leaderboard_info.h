#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"
#include "social/leaderboards/game_leaderboard.h"
#include "social/leaderboards/game_leaderboard_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// A leaderboard item and its controller's rows. Each time its item is set it looks the
// controller up, and with _autoLoadPlayers loads the rows when the controller has none.
// Refreshes itself when that controller's data changes or it reports an update.
class GUIItemViewLeaderboardInfo : public GUIDBItemView {
public:
    bool _autoLoadPlayers = false;

    // None for an item of another kind.
    Engine::Ref<GameLeaderboardInfo> gameLeaderboardInfo() const;
    Engine::Ref<GameLeaderboard> leaderboard() const { return _leaderboard; }
    std::shared_ptr<GameLeaderboardData> leaderboardData() const;
    bool canUse() const { return true; }
    bool hasPlayers() const;
    bool hasRecords() const;
    GameLeaderboardPlayers players() const;
    bool hasMe() const;
    GameLeaderboardPlayerPtr localPlayer() const;
    bool hasPosition() const;
    // 1-based; 0 without a position.
    int32_t myPosition() const;
    bool focusOnMe() const;

    void LoadPlayers();
    void UpdateLeaderboard() { LoadPlayers(); }
    // Loads only when the controller has no data.
    void CheckLeaderboard();
    void ClearCache();

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnUpdateItem() override;
    void OnClear() override { _leaderboard = {}; }
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLeaderboardDataChanged(GameLeaderboardData* data);
    void OnUpdated(GameLeaderboard* updated);

    Engine::Ref<GameLeaderboard> _leaderboard;
};

}  // namespace Corvel::Brolt
