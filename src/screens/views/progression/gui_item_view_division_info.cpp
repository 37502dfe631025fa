/*
 * Shows one rank division: its ratings, league, neighbours and reward, and how the player stands
 * to it. info() resolves the item and PlayerRankUtils works out the rest, with Profile supplying
 * the player's rating. The getters pass a none division on to the utilities as it is. Nothing is
 * cached here, so a new item or rating counts from the next read.
 */
#include "screens/views/progression/gui_item_view_division_info.h"

#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "server/profile.h"

namespace Corvel::Brolt {

Engine::Ref<GameDivisionInfo> GUIItemViewDivisionInfo::info() const {
    Engine::Ref<DB::IDBItem> item;
    // The local `item` hides the inherited getter of the same name, hence the qualified call.
    if (!GUIItemView::item().TryGet(item) || !item) return {};
    return Engine::Ref<GameDivisionInfo>(dynamic_cast<GameDivisionInfo*>(item.get()));
}

std::shared_ptr<const RewardDescription> GUIItemViewDivisionInfo::rewardDescription() const {
    return PlayerRankUtils::GetDivisionReward(info());
}

int32_t GUIItemViewDivisionInfo::index() const { return PlayerRankUtils::GetLocalIndex(info()); }

Engine::Ref<GameLeagueInfo> GUIItemViewDivisionInfo::leagueInfo() const { return PlayerRankUtils::GetLeague(info()); }

// The start, end and drop ratings are three separate lookups; none is derived from another here,
// so their rules belong in PlayerRankUtils.
int32_t GUIItemViewDivisionInfo::startRating() const { return PlayerRankUtils::GetRating(info()); }

int32_t GUIItemViewDivisionInfo::endRating() const { return PlayerRankUtils::GetEndRating(info()); }

int32_t GUIItemViewDivisionInfo::dropRating() const { return PlayerRankUtils::GetDropRating(info()); }

Engine::Ref<GameDivisionInfo> GUIItemViewDivisionInfo::next() const { return PlayerRankUtils::GetNext(info()); }

Engine::Ref<GameDivisionInfo> GUIItemViewDivisionInfo::prev() const { return PlayerRankUtils::GetPrev(info()); }

int32_t GUIItemViewDivisionInfo::currentRating() const {
    const Profile* profile = Profile::instance();
    // Without a profile the rating counts as 0, and isCurrent, earned and progress are then worked
    // out as for a player with that rating.
    return profile != nullptr ? profile->rating() : 0;
}

// This and `earned` put different questions to the same division and rating, so one cannot stand
// in for the other.
bool GUIItemViewDivisionInfo::isCurrent() const { return PlayerRankUtils::IsCurrentDivision(info(), currentRating()); }

bool GUIItemViewDivisionInfo::earned() const { return PlayerRankUtils::HasDivision(info(), currentRating()); }

float GUIItemViewDivisionInfo::progress() const {
    // Uses the same rating as isCurrent and earned, so the three describe the same standing as
    // long as the profile's rating does not change between the reads.
    return PlayerRankUtils::GetDivisionProgress(info(), currentRating());
}

void GUIItemViewDivisionInfo::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIItemViewDivisionInfo;
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIItemViewDivisionInfo")
        .Base<GUIDBItemView>()
        .Property("info", &T::info)
        .Property("rewardDescription", &T::rewardDescription)
        .Property("index", &T::index)
        .Property("leagueInfo", &T::leagueInfo)
        .Property("startRating", &T::startRating)
        .Property("endRating", &T::endRating)
        .Property("dropRating", &T::dropRating)
        .Property("next", &T::next)
        .Property("hasNext", &T::hasNext)
        .Property("prev", &T::prev)
        .Property("hasPrev", &T::hasPrev)
        .Property("currentRating", &T::currentRating)
        .Property("isCurrent", &T::isCurrent)
        .Property("earned", &T::earned)
        .Property("progress", &T::progress);
}

}  // namespace Corvel::Brolt
