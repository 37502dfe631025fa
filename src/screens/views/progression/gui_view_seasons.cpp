/*
 * Feeds a season screen from the ranked-season module, which OnShow() looks up and stores in a
 * field. The getters for the season and its results work from that stored reference, so before the
 * first show they give their empty defaults. The season's times and index go through
 * currentSeasonData(), while the ladder comes from the rank lookups and needs no module.
 */
#include "screens/views/progression/gui_view_seasons.h"

#include "app/app_modules.h"
#include "economy/ranks/player_rank_utils.h"
#include "engine/core/component_factory.h"
#include "engine/reflect/module.h"

namespace Corvel::Brolt {

bool GUIViewSeasons::sourceEnabled() const {
    // The module is tested before it is dereferenced, so a view that has not been shown yet counts
    // as disabled, as does one whose module has no season data.
    return GUIViewDataSource::sourceEnabled() && module && module->hasSeasonData();
}

std::shared_ptr<SeasonData> GUIViewSeasons::currentSeasonData() const {
    return module ? module->currentSeasonData() : nullptr;
}

bool GUIViewSeasons::hasSeasonResult() const { return module && module->hasSeasonResult(); }

std::shared_ptr<SeasonResultData> GUIViewSeasons::seasonResult() const {
    // The emptiness test must come before front(), which is undefined on an empty standard
    // container.
    if (!module || module->seasonResults().empty()) return nullptr;
    return module->seasonResults().front();
}

int32_t GUIViewSeasons::currentSeasonIndex() const {
    const auto season = currentSeasonData();
    return season != nullptr ? season->index : -1;
}

float GUIViewSeasons::secondsToEnd() const {
    const auto season = currentSeasonData();
    return season != nullptr ? season->secondsBeforeEnd() : 0.0f;
}

bool GUIViewSeasons::seasonIsActive() const {
    const auto season = currentSeasonData();
    return season != nullptr && season->seasonIsActive();
}

float GUIViewSeasons::secondsToNextSeason() const {
    const auto season = currentSeasonData();
    // Without a season this is 0, so nextSeasonTimeout() is true then as well.
    return season != nullptr ? season->secondBeforeNextStart() : 0.0f;
}

std::vector<Engine::Ref<DB::DBItem>> GUIViewSeasons::seasonPoints() const { return PlayerRankUtils::seasonPoints(); }

void GUIViewSeasons::ClaimReward() {
    if (module) module->ClaimSeasonReward();
}

void GUIViewSeasons::OnShow() {
    // The module is set before the base class's OnShow(), so whatever runs there already finds it,
    // sourceEnabled() included. Each show looks it up again.
    module = Engine::Ref<RankedSeasons>(AppModules::GetInstance<RankedSeasons>());
    GUIViewDataSource::OnShow();
}

void GUIViewSeasons::DescribeType(Engine::Reflect::Module& module) {
    using T = GUIViewSeasons;
    // The module is registered as a field because it is stored in the view; the properties are
    // worked out at each read.
    Engine::ComponentClass<T>(module, "Corvel.Brolt.GUIViewSeasons")
        .Base<Forms::Binding::GUIViewDataSource>()
        .Field("module", &T::module)
        .Property("currentSeasonData", &T::currentSeasonData)
        .Property("hasSeasonResult", &T::hasSeasonResult)
        .Property("seasonResult", &T::seasonResult)
        .Property("currentSeasonIndex", &T::currentSeasonIndex)
        .Property("secondsToEnd", &T::secondsToEnd)
        .Property("seasonIsActive", &T::seasonIsActive)
        .Property("secondsToNextSeason", &T::secondsToNextSeason)
        .Property("nextSeasonTimeout", &T::nextSeasonTimeout)
        .Property("seasonPoints", &T::seasonPoints)
        .Method("ClaimReward", &T::ClaimReward);
}

}  // namespace Corvel::Brolt
