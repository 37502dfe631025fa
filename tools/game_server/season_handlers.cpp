// Ranked seasons: the current season at login and on request, the season change on the way,
// and the claim of a finished season's rewards.
#include <string>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/reward_grants.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

// Shared by the update command and the login section, so both send the same shape; none before the
// first season starts.
std::optional<Json> CurrentSeasonData(Session& session) {
    const Json& seasons = session.server().config().seasons;
    const std::optional<Season> season = CurrentSeason(seasons, session.server().Now());
    if (!season) return std::nullopt;
    return SeasonDataJson(seasons, *season);
}

// The profile is moved into the current season before the reply is filled. Without a current
// season the reply simply has no "seasonData".
void UpdateSeason(Session& session, const Json&, Reply& reply) {
    ProfileEdit edit(session, reply);
    ChangeSeason(session, edit);
    if (std::optional<Json> data = CurrentSeasonData(session)) reply.body()["seasonData"] = std::move(*data);
}

// Grants exactly the rewards stored with the result, once: the result leaves the profile in the
// same transaction.
void ClaimSeasonReward(Session& session, const Json& body, Reply& reply) {
    const std::optional<std::string> id = RequireName(body, "resultId", reply);
    if (!id) return;
    ProfileEdit edit(session, reply);
    const auto stored = edit.profile().find("seasonResults");
    // The search works on a copy of the list. A missing or malformed list counts as empty and ends
    // in the 404 below.
    Json results = stored != edit.profile().end() && stored->is_array() ? *stored : Json::array();
    Json definitions;
    bool found = false;
    for (auto it = results.begin(); it != results.end(); ++it) {
        // The ids are compared as JSON values, so an entry whose id is missing or not a text just
        // does not match.
        if (!it->is_object() || it->value("id", Json()) != Json(*id)) continue;
        // The rewards must be copied out before the erase, which destroys the entry they are in.
        definitions = it->value("rewards", Json::array());
        results.erase(it);
        found = true;
        break;
    }
    if (!found) {
        reply.Fail(404, "Unknown season result");
        return;
    }
    // The shortened list is put into the same edit that the rewards are granted through, so the
    // removal and the grant belong together.
    edit.Set("seasonResults", std::move(results));
    Ledger ledger(edit);
    reply.body()["reward"] = {{"rewardItems", GrantRewards(edit, ledger, definitions)}};
}

}  // namespace

// The season change is reached from two sides: the login refresher uses the edit it is handed,
// while the update command opens its own. ChangeSeason does nothing for a profile already in the
// current season, so running both is harmless.
void RegisterSeasonHandlers(HandlerRegistry& registry, LoginSectionRegistry& loginSections,
                            LoginRefresherRegistry& loginRefreshers) {
    registry.Add("seasons.seasonsHandler.updateSeason", UpdateSeason);
    registry.Add("seasons.seasonsHandler.claimSeasonReward", ClaimSeasonReward, {.once = true});
    loginRefreshers.Add([](Session& session, ProfileEdit& edit, bool) { ChangeSeason(session, edit); });
    loginSections.Add("seasonData", [](Session& session, const Json&) { return CurrentSeasonData(session); });
}

}  // namespace Tools::GameServer
