/*
 * Declares the view of one leaderboard row, which adds no stored state: player() takes the row
 * from the base view's item and the other getters derive from it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "forms/views/gui_item_view.h"
#include "social/leaderboards/game_leaderboard_player.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// One leaderboard row: its item is a GameLeaderboardPlayerPtr. Places read 1-based.
class GUIItemViewGameLeaderboardPlayer : public GUIItemView {
public:
    GameLeaderboardPlayerPtr player() const { return GetItem<GameLeaderboardPlayerPtr>(); }
    std::shared_ptr<IUserData> userData() const;
    std::string profileId() const;
    int32_t playerIndex() const;
    std::string playerName() const;
    // A second name for playerPoints, so both properties give the same number.
    int32_t playerScore() const { return playerPoints(); }
    int32_t playerPoints() const;
    Engine::Ref<PointType> pointType() const;
    bool isLocalPlayer() const;

    static void DescribeType(Engine::Reflect::Module& module);
};

}  // namespace Corvel::Brolt
