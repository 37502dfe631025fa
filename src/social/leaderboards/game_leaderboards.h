#pragma once

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/lang/dictionary.h"
#include "social/leaderboards/game_leaderboard.h"
#include "social/leaderboards/game_leaderboard_info.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

// The leaderboards' module: when created it makes one controller under itself per leaderboard
// item, in item order, from the item's template (of its implementation supported here),
// named after the item. A second module destroys itself and makes none.
class GameLeaderboards : public Engine::Behaviour {
public:
    using Map = Engine::Dictionary<Engine::Ref<GameLeaderboardInfo>, Engine::Ref<GameLeaderboard>>;

    static GameLeaderboards* instance() { return _instance.get(); }

    // The item's controller; none for an item without one or without a module.
    static GameLeaderboard* GetLeaderboard(const GameLeaderboardInfo* info);
    // Clears every controller's data (each raises its data's changed).
    static void ClearCache();

    const Map& leaderboards() const { return _leaderboards; }

    static void ResetState() { _instance = {}; }
    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline Engine::Ref<GameLeaderboards> _instance;
    Map _leaderboards;
};

}  // namespace Corvel::Brolt
