/*
 * Supplies the player's global rating, the league, division and progress worked out from it, and
 * the leaderboards. The rank getters start from globalRating(), which reads the profile each time,
 * so they follow a changed rating without a refresh step here. The leaderboards come from the
 * ranked levels module and do not depend on the profile.
 */
#include "screens/views/progression/gui_view_global_rating.h"

#include "app/app_modules.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile.h"
#include "social/leaderboards/game_leaderboard_info.h"

namespace Corvel::Brolt {

Engine::Ref<GlobalRankedLevels> GUIViewGlobalRating::module() const {
    return Engine::Ref<GlobalRankedLevels>(AppModules::GetInstance<GlobalRankedLevels>());
}

int32_t GUIViewGlobalRating::globalRating() const {
    const Profile* profile = Profile::instance();
    // Without a profile the rank lookups still run, with a rating of 0, so the screen shows
    // whatever the ladder gives for 0.
    return profile != nullptr ? profile->rating() : 0;
}

Engine::Ref<GameLeagueInfo> GUIViewGlobalRating::globalRank() const {
    return PlayerRankUtils::GetLeague(globalRating());
}

float GUIViewGlobalRating::rankProgress() const { return PlayerRankUtils::GetCurrentRankProgress(globalRating()); }

Engine::Ref<GameDivisionInfo> GUIViewGlobalRating::globalDivision() const {
    return PlayerRankUtils::GetDivision(globalRating());
}

float GUIViewGlobalRating::divisionProgress() const {
    // Both arguments derive from globalRating(), so the progress is measured in the division that
    // the player's own rating selects.
    return PlayerRankUtils::GetDivisionProgress(globalDivision(), globalRating());
}

std::vector<Engine::Ref<GameLeaderboardInfo>> GUIViewGlobalRating::leaderboards() const {
    const Engine::Ref<GlobalRankedLevels> ranked = module();
    // The list is returned by value, so a caller keeps its own vector and sees later changes only
    // at the next read.
    return ranked ? ranked->leaderboards : std::vector<Engine::Ref<GameLeaderboardInfo>>();
}

void GUIViewGlobalRating::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewGlobalRating;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewGlobalRating")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Property("module", &T::module)
        .Property("globalRating", &T::globalRating)
        .Property("globalRank", &T::globalRank)
        .Property("rankProgress", &T::rankProgress)
        .Property("globalDivision", &T::globalDivision)
        .Property("divisionProgress", &T::divisionProgress)
        .Property("leaderboards", &T::leaderboards);
}

}  // namespace Corvel::Brolt
