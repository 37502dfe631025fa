/*
 * Exposes a division or league item to the interface as read-only properties. The item is cast
 * through info() and handed to PlayerRankUtils, so season values follow its last reload, while the
 * player's rating comes from Profile. The views store no results of their own. An empty ref passed
 * along reads as 0, false or none.
 */
#include "economy/ranks/gui_item_view_rank_infos.h"

#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile.h"

namespace Corvel::Brolt {

// The cast gives null both for an empty ref and for an item that is no division, so one test
// covers the two.
Engine::Ref<GameDivisionInfo> GUIItemViewGameDivisionInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = GetItem<Engine::Ref<DB::IDBItem>>();
    return Engine::Ref<GameDivisionInfo>(dynamic_cast<GameDivisionInfo*>(item.get()));
}

int32_t GUIItemViewGameDivisionInfo::index() const { return PlayerRankUtils::GetIndex(info()); }

int32_t GUIItemViewGameDivisionInfo::localIndex() const { return PlayerRankUtils::GetLocalIndex(info()); }

Engine::Ref<GameLeagueInfo> GUIItemViewGameDivisionInfo::leagueInfo() const {
    return PlayerRankUtils::GetLeague(info());
}

// Without a profile the 0 still counts as a rating: a division starting at 0, with the next at
// 100, then reads as current and earned.
int32_t GUIItemViewGameDivisionInfo::currentRating() const {
    const Profile* profile = Profile::instance();
    return profile != nullptr ? profile->rating() : 0;
}

bool GUIItemViewGameDivisionInfo::isCurrent() const {
    return PlayerRankUtils::IsCurrentDivision(info(), currentRating());
}

// Stays true once the rating has climbed past the division. With divisions at 100, 200 and 300 and
// a rating of 250, the first two are earned but only the second is current.
bool GUIItemViewGameDivisionInfo::earned() const { return PlayerRankUtils::HasDivision(info(), currentRating()); }

Engine::Ref<GameDivisionInfo> GUIItemViewGameDivisionInfo::nextInfo() const { return PlayerRankUtils::GetNext(info()); }

void GUIItemViewGameDivisionInfo::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewGameDivisionInfo;
    // Binds getters rather than stored values, and whatever reads a property by name depends on
    // these exact strings.
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewGameDivisionInfo")
        .Base<GUIItemView>()
        .Property("info", &View::info)
        .Property("index", &View::index)
        .Property("localIndex", &View::localIndex)
        .Property("leagueInfo", &View::leagueInfo)
        .Property("currentRating", &View::currentRating)
        .Property("isCurrent", &View::isCurrent)
        .Property("earned", &View::earned)
        .Property("nextInfo", &View::nextInfo)
        .Property("hasNext", &View::hasNext);
}

Engine::Ref<GameLeagueInfo> GUIItemViewGameLeagueInfo::info() const {
    const Engine::Ref<DB::IDBItem> item = dbItem();
    return Engine::Ref<GameLeagueInfo>(dynamic_cast<GameLeagueInfo*>(item.get()));
}

// Read from the league item itself, not from the season as a division's index is. A 0 can mean no
// league or a league whose index is 0.
int32_t GUIItemViewGameLeagueInfo::index() const {
    const Engine::Ref<GameLeagueInfo> league = info();
    return league ? league->index : 0;
}

int32_t GUIItemViewGameLeagueInfo::startRating() const { return PlayerRankUtils::GetStartRating(info()); }

int32_t GUIItemViewGameLeagueInfo::endRating() const { return PlayerRankUtils::GetEndRating(info()); }

Engine::Ref<GameLeagueInfo> GUIItemViewGameLeagueInfo::prevRank() const { return PlayerRankUtils::GetPrev(info()); }

Engine::Ref<GameLeagueInfo> GUIItemViewGameLeagueInfo::nextRank() const { return PlayerRankUtils::GetNext(info()); }

void GUIItemViewGameLeagueInfo::DescribeType(Engine::Reflect::Module& module) {
    using View = GUIItemViewGameLeagueInfo;
    Engine::ComponentClass<View>(module, "Corvel.Brolt.GUIItemViewGameLeagueInfo")
        .Base<GUIDBItemView>()
        .Property("info", &View::info)
        .Property("index", &View::index)
        .Property("startRating", &View::startRating)
        .Property("endRating", &View::endRating)
        .Property("prevRank", &View::prevRank)
        .Property("nextRank", &View::nextRank);
}

}  // namespace Corvel::Brolt
