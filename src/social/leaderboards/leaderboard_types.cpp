/*
 * Gathers the reflection descriptions of the leaderboard types into one library registration.
 * RegisterLeaderboardTypes hands a function to the registry, and that function has each listed
 * type describe itself into the Corvel.Brolt module.
 */
#include "social/leaderboards/leaderboard_types.h"

#include "engine/reflect/registry.h"
#include "social/leaderboards/game_leaderboard.h"
#include "social/leaderboards/game_leaderboard_info.h"
#include "social/leaderboards/game_leaderboards.h"
#include "social/leaderboards/global_game_leaderboard.h"
#include "social/leaderboards/gui_item_view_game_leaderboard_player.h"
#include "social/leaderboards/gui_item_view_i_game_leaderboard_controller.h"
#include "social/leaderboards/gui_item_view_leaderboard_info.h"
#include "social/leaderboards/gui_view_leaderboards.h"

namespace Corvel::Brolt {

void RegisterLeaderboardTypes() {
    // The function captures nothing, so it does not depend on this call's locals whenever the
    // registry runs it.
    Engine::Reflect::Registry::RegisterLibrary("Corvel.Leaderboards", [] {
        Engine::Reflect::Module& brolt = Engine::Reflect::Registry::DefineModule("Corvel.Brolt");
        // GameLeaderboardInfo itself comes with the ranked levels that name it.
        GlobalLeaderboardInfo::DescribeType(brolt);
        // Described before GlobalGameLeaderboard, which names it as its base; keep this order when
        // adding controllers.
        GameLeaderboard::DescribeType(brolt);
        GlobalGameLeaderboard::DescribeType(brolt);
        GameLeaderboards::DescribeType(brolt);
        GUIItemViewGameLeaderboardPlayer::DescribeType(brolt);
        GUIItemViewIGameLeaderboardController::DescribeType(brolt);
        GUIItemViewLeaderboardInfo::DescribeType(brolt);
        GUIViewLeaderboards::DescribeType(brolt);
    });
}

}  // namespace Corvel::Brolt
