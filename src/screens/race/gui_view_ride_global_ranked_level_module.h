#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "forms/binding/gui_view_data_source.h"
#include "race/finish/ride_global_ranked_level_module.h"

namespace Engine::Reflect {
class Module;
}

namespace Corvel::Brolt {

class GameDivisionInfo;
class GameLeagueInfo;

// The finish screen's ranked block: the rating, league and division at the start of the race
// (S) and after the server's reply (F), and the positions p and q. While the race's ranked
// module has no finish rating (the rewards never arrived), F reads as S, so no change of any
// kind is shown. Everything is read from the module at each read.
class GUIViewRideGlobalRankedLevelModule : public Forms::Binding::GUIViewDataSource {
public:
    // Taken from the race when the view is shown; none outside a race.
    Engine::Ref<RideGlobalRankedLevelModule> module;

    int32_t myRatingAtStart() const;
    int32_t myRatingAtFinish() const;
    int32_t deltaRating() const { return myRatingAtFinish() - myRatingAtStart(); }
    bool hasDeltaRating() const { return myRatingAtFinish() != myRatingAtStart(); }
    bool loseRating() const { return myRatingAtFinish() < myRatingAtStart(); }
    bool earnRating() const { return myRatingAtStart() < myRatingAtFinish(); }

    int32_t myPositionAtStart() const;
    int32_t myPositionAtFinish() const;
    // Unknown (negative) positions set no position flag.
    bool hasPositionChange() const;
    // A larger place number is worse.
    bool losePositon() const;
    bool earnPostion() const;

    Engine::Ref<GameLeagueInfo> leagueAtStart() const;
    Engine::Ref<GameLeagueInfo> leagueAtFinish() const;
    bool rankChanged() const { return leagueAtStart().get() != leagueAtFinish().get(); }
    bool loseRank() const { return rankChanged() && loseRating(); }
    bool earnRank() const { return rankChanged() && earnRating(); }
    float rankProgressAtStart() const;
    // Pinned to the end moved towards when the league changed.
    float rankProgressAtFinish() const;

    Engine::Ref<GameDivisionInfo> divisionAtStart() const;
    Engine::Ref<GameDivisionInfo> divisionAtFinish() const;
    bool divisionChanged() const { return divisionAtStart().get() != divisionAtFinish().get(); }
    bool loseDivision() const { return divisionChanged() && loseRating(); }
    bool earnDivision() const { return divisionChanged() && earnRating(); }
    float divisionProgressAtStart() const;
    float divisionProgressAtFinish() const;

    static void DescribeType(Engine::Reflect::Module& module);

protected:
    void OnShow() override;
};

}  // namespace Corvel::Brolt
