#pragma once

#include <cstdint>
#include <memory>

#include "engine/lang/event.h"
#include "social/leaderboards/game_leaderboard_player.h"

namespace Corvel::Brolt {

class IGameLeaderboardController;

// The rows a controller loaded last, with the local player's row picked out. Owned by its
// controller, which forgets itself here when it goes (controller() then reads none).
class GameLeaderboardData {
public:
    explicit GameLeaderboardData(IGameLeaderboardController* owner) : controller_(owner) {}

    // Every instance's changes: the argument is the data that changed.
    static inline Engine::Event<GameLeaderboardData*> changed;

    IGameLeaderboardController* controller() const { return controller_; }
    void ForgetController() { controller_ = nullptr; }

    const GameLeaderboardPlayers& players() const { return _players; }
    // Rows were loaded since the last clear (possibly none).
    bool hasData() const { return _hasData; }
    const GameLeaderboardPlayerPtr& localPlayer() const { return _localPlayer; }
    // The local row's index; -1 without one.
    int32_t localPlayerPosition() const { return _localPlayerPosition; }
    GameLeaderboardPlayerPtr firstPlayer() const { return _players.empty() ? nullptr : _players.front(); }
    bool localPlayerHasPosition() const { return _localPlayerPosition >= 0; }

    // The rows in the given order; the first of the local player becomes localPlayer.
    // Raises changed.
    void SetPlayers(GameLeaderboardPlayers rows);
    // No data. Raises changed.
    void Clear();

    // Forgets every handler of the static event (tests).
    static void ResetState() { changed.Clear(); }

private:
    IGameLeaderboardController* controller_;
    GameLeaderboardPlayers _players;
    bool _hasData = false;
    GameLeaderboardPlayerPtr _localPlayer;
    int32_t _localPlayerPosition = -1;
};

// What the views show of data that may be none: none reads as no data, no rows and no
// position. Positions are 1-based (0 without one).
class GameLeaderboardDataReads {
public:
    GameLeaderboardDataReads() = delete;

    static bool HasData(const GameLeaderboardData* data) { return data != nullptr && data->hasData(); }
    static bool HasRecords(const GameLeaderboardData* data) { return HasData(data) && !data->players().empty(); }
    static GameLeaderboardPlayers Players(const GameLeaderboardData* data) {
        return data != nullptr ? data->players() : GameLeaderboardPlayers{};
    }
    static GameLeaderboardPlayerPtr LocalPlayer(const GameLeaderboardData* data) {
        return data != nullptr ? data->localPlayer() : nullptr;
    }
    static bool HasPosition(const GameLeaderboardData* data) {
        return data != nullptr && data->localPlayerHasPosition();
    }
    static int32_t MyPosition(const GameLeaderboardData* data) {
        return data != nullptr ? data->localPlayerPosition() + 1 : 0;
    }
    static GameLeaderboardPlayerPtr FirstPlayer(const GameLeaderboardData* data) {
        return data != nullptr ? data->firstPlayer() : nullptr;
    }
};

}  // namespace Corvel::Brolt
