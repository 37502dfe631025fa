/*
 * Compares the local player's rating and position before and after a ranked race and derives the
 * league, the division and progress values from them. OnShow takes the race's ranked module once,
 * and the getters then compute from that reference at each read, using zero ratings and positions
 * when there is none. The finish rating falls back to the start rating until it is known, and
 * because league, division and progress are all looked up from the ratings, that one fallback
 * keeps them unchanged too. PlayerRankUtils does the lookups.
 */
#include "screens/race/gui_view_ride_global_ranked_level_module.h"

#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"
#include "race/ride.h"

namespace Corvel::Brolt {

int32_t GUIViewRideGlobalRankedLevelModule::myRatingAtStart() const {
    const RideGlobalRankedLevelModule* ranked = module.get();
    return ranked != nullptr ? ranked->myRatingAtStart() : 0;
}

int32_t GUIViewRideGlobalRankedLevelModule::myRatingAtFinish() const {
    const RideGlobalRankedLevelModule* ranked = module.get();
    if (ranked == nullptr) return 0;
    // Unknown until the rewards arrived: read as no change rather than the start rating lost.
    return ranked->hasFinishRating() ? ranked->myRatingAtFinish() : ranked->myRatingAtStart();
}

// Without a module both position getters return 0, which passes the p >= 0 test but gives p == q,
// so none of the three position flags is set.
int32_t GUIViewRideGlobalRankedLevelModule::myPositionAtStart() const {
    const RideGlobalRankedLevelModule* ranked = module.get();
    return ranked != nullptr ? ranked->myPositionAtStart() : 0;
}

int32_t GUIViewRideGlobalRankedLevelModule::myPositionAtFinish() const {
    const RideGlobalRankedLevelModule* ranked = module.get();
    return ranked != nullptr ? ranked->myPositionAtFinish() : 0;
}

// For example, p = 5 and q = 3 is a change, while p = -1 and q = 3 is not, because a negative
// place means it is unknown.
bool GUIViewRideGlobalRankedLevelModule::hasPositionChange() const {
    const int32_t p = myPositionAtStart();
    const int32_t q = myPositionAtFinish();
    return p >= 0 && q >= 0 && p != q;
}

// Going from place 3 to place 5 sets this, as the number grew; from 5 to 3 sets earnPostion()
// instead. Equal places set neither.
bool GUIViewRideGlobalRankedLevelModule::losePositon() const {
    const int32_t p = myPositionAtStart();
    const int32_t q = myPositionAtFinish();
    return p >= 0 && q >= 0 && p < q;
}

bool GUIViewRideGlobalRankedLevelModule::earnPostion() const {
    const int32_t p = myPositionAtStart();
    const int32_t q = myPositionAtFinish();
    return p >= 0 && q >= 0 && q < p;
}

// rankChanged() compares the pointers of the two lookups, so it depends on PlayerRankUtils giving
// the same object for two ratings in one league.
Engine::Ref<GameLeagueInfo> GUIViewRideGlobalRankedLevelModule::leagueAtStart() const {
    return PlayerRankUtils::GetLeague(myRatingAtStart());
}

Engine::Ref<GameLeagueInfo> GUIViewRideGlobalRankedLevelModule::leagueAtFinish() const {
    return PlayerRankUtils::GetLeague(myRatingAtFinish());
}

float GUIViewRideGlobalRankedLevelModule::rankProgressAtStart() const {
    return PlayerRankUtils::GetCurrentRankProgress(myRatingAtStart());
}

// Progress is measured within one league, so the finish value of another league can't be set
// against the start value. If a league began at 1000, going from 990 to 1010 would give 1.0, a
// full bar in the old league, rather than the small progress in the new one. Going from 1010 to
// 990 would give 0.0.
float GUIViewRideGlobalRankedLevelModule::rankProgressAtFinish() const {
    if (loseRank()) return 0.0f;
    if (earnRank()) return 1.0f;
    return PlayerRankUtils::GetCurrentRankProgress(myRatingAtFinish());
}

Engine::Ref<GameDivisionInfo> GUIViewRideGlobalRankedLevelModule::divisionAtStart() const {
    return PlayerRankUtils::GetDivision(myRatingAtStart());
}

Engine::Ref<GameDivisionInfo> GUIViewRideGlobalRankedLevelModule::divisionAtFinish() const {
    return PlayerRankUtils::GetDivision(myRatingAtFinish());
}

// The division and the rating passed here must belong to the same moment, as the progress is
// worked out for that division.
float GUIViewRideGlobalRankedLevelModule::divisionProgressAtStart() const {
    return PlayerRankUtils::GetDivisionProgress(divisionAtStart(), myRatingAtStart());
}

// Follows the same rule as rankProgressAtFinish(), but for divisions: 0 after dropping out of one,
// 1 after rising out of it, and the real progress only when the division stayed the same.
float GUIViewRideGlobalRankedLevelModule::divisionProgressAtFinish() const {
    if (loseDivision()) return 0.0f;
    if (earnDivision()) return 1.0f;
    return PlayerRankUtils::GetDivisionProgress(divisionAtFinish(), myRatingAtFinish());
}

// The reference is replaced on each show, so a view shown again in a later race doesn't keep the
// module of an earlier one.
void GUIViewRideGlobalRankedLevelModule::OnShow() {
    // Asked outside a race, the module search would warn.
    module = Ride::instance() != nullptr
                 ? Engine::Ref<RideGlobalRankedLevelModule>(Ride::GetModule<RideGlobalRankedLevelModule>())
                 : Engine::Ref<RideGlobalRankedLevelModule>();
    // Comes after the assignment so that readers answering the change already see the new module.
    MarkAsChanged();
}

void GUIViewRideGlobalRankedLevelModule::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewRideGlobalRankedLevelModule;
    // The strings must match what looks them up letter for letter, losePositon and earnPostion
    // included. Module is registered as a field and the rest as computed, read-only properties.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewRideGlobalRankedLevelModule")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("module", &T::module)
        .Property("myRatingAtStart", &T::myRatingAtStart)
        .Property("myRatingAtFinish", &T::myRatingAtFinish)
        .Property("deltaRating", &T::deltaRating)
        .Property("hasDeltaRating", &T::hasDeltaRating)
        .Property("loseRating", &T::loseRating)
        .Property("earnRating", &T::earnRating)
        .Property("myPositionAtStart", &T::myPositionAtStart)
        .Property("myPositionAtFinish", &T::myPositionAtFinish)
        .Property("hasPositionChange", &T::hasPositionChange)
        .Property("losePositon", &T::losePositon)
        .Property("earnPostion", &T::earnPostion)
        .Property("leagueAtStart", &T::leagueAtStart)
        .Property("leagueAtFinish", &T::leagueAtFinish)
        .Property("rankChanged", &T::rankChanged)
        .Property("loseRank", &T::loseRank)
        .Property("earnRank", &T::earnRank)
        .Property("rankProgressAtStart", &T::rankProgressAtStart)
        .Property("rankProgressAtFinish", &T::rankProgressAtFinish)
        .Property("divisionAtStart", &T::divisionAtStart)
        .Property("divisionAtFinish", &T::divisionAtFinish)
        .Property("divisionChanged", &T::divisionChanged)
        .Property("loseDivision", &T::loseDivision)
        .Property("earnDivision", &T::earnDivision)
        .Property("divisionProgressAtStart", &T::divisionProgressAtStart)
        .Property("divisionProgressAtFinish", &T::divisionProgressAtFinish);
}

}  // namespace Corvel::Brolt
