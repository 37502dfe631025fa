// The leaderboards: one bounded page of the players ranked by rating, with the caller's own
// row added when it is not on the page. Read only, in the command's one transaction: its reads
// share one lock of the database file rather than taking one each.
#include <optional>
#include <stdexcept>
#include <string>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/rating_table.h"
#include "tools/game_server/session.h"
#include "tools/game_server/user_records.h"

namespace Tools::GameServer {

namespace {

// The player's short public record with its "score" and "index", written as text: a page
// is a hundred records that would otherwise be built as values only to be written out.
void AppendRankedRecord(ServerContext& server, const RatingTable::Row& row, std::string& out) {
    const Json profile = Json::parse(row.data, nullptr, false);
    if (!profile.is_object()) throw std::runtime_error("a stored profile is not an object");
    AppendShortUserRecordText(server, row.profileId, profile, out);
    out += R"(,"score":)";
    out += std::to_string(row.rating);
    out += R"(,"index":)";
    out += std::to_string(row.index);
    out += '}';
}

void GetPlayers(Session& session, const Json& body, Reply& reply) {
    const auto useCountry = body.find("useCountry");
    if (useCountry == body.end() || !useCountry->is_boolean()) {
        reply.Fail(400, "useCountry must be a boolean");
        return;
    }
    const bool inCountry = useCountry->get<bool>();
    ServerContext& server = session.server();
    RatingTable& ratings = server.store().ratings();
    // The country is the stored profile's, never the request's.
    const std::optional<RatingTable::Place> own = ratings.PlaceOf(session.profileId(), inCountry);
    std::optional<std::string> country;
    if (inCountry) {
        if (own) {
            country = own->country;
        } else {
            Json profile;
            server.store().LoadProfile(session.profileId(), profile);
            const auto code = profile.find("countryCode");
            country = code != profile.end() && code->is_string() ? code->get<std::string>() : std::string();
        }
    }
    std::string players = "[";
    bool ownOnPage = false;
    for (const RatingTable::Row& row : ratings.Page(country, server.config().leaderboardPageSize)) {
        ownOnPage = ownOnPage || row.profileId == session.profileId();
        if (players.size() > 1) players += ',';
        AppendRankedRecord(server, row, players);
    }
    if (own && !ownOnPage) {
        if (players.size() > 1) players += ',';
        AppendRankedRecord(server, own->row, players);
    }
    players += ']';
    reply.PutText("players", std::move(players));
}

}  // namespace

void RegisterLeaderboardHandlers(HandlerRegistry& registry) {
    registry.Add("leaderboard.leaderboardHandler.getPlayers", GetPlayers);
}

}  // namespace Tools::GameServer
