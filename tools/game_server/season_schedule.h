#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class ProfileEdit;
class Reply;
class Session;

// One season of the config's schedule (docs/game_server.md): season k, from 1, starts at
// firstStartAt + (k - 1) × (activeSeconds + breakSeconds), closes activeSeconds later, and the
// next one starts breakSeconds after that.
struct Season {
    int64_t number = 0;
    std::chrono::system_clock::time_point startAt;
    std::chrono::system_clock::time_point closedAt;
    std::chrono::system_clock::time_point finishedAt;
};

// "2025-01-06T00:00:00Z" or with milliseconds ("….000Z"): whole seconds since the epoch; none
// for any other text.
std::optional<int64_t> ParseUtcSeconds(const Json& value);

// The last season started by `now`; none before the first start.
std::optional<Season> CurrentSeason(const Json& seasons, std::chrono::system_clock::time_point now);

// {"number", "closedAt", "finishedAt", "divisions"}: what the client reads as its season.
Json SeasonDataJson(const Json& seasons, const Season& season);

// The division of the schedule a rating is in: the last in array order whose "rating" the rating
// reaches; none below every division.
const Json* DivisionOfRating(const Json& seasons, int64_t rating);

// Moves the profile into the current season. A profile without "seasonNumber" just takes the
// current one. A profile of an earlier season gets one result for that season when its rating is
// in a division (appended to "seasonResults" with the division's rewards), its "globalRating"
// falls to the division's drop rating when above it, and "seasonNumber" becomes the current
// season. True when the profile changed.
bool ChangeSeason(Session& session, ProfileEdit& edit);

// The same for a command that reads the profile again after this call (the race's finish): the
// change is also stored at once, inside the command's transaction.
void ChangeSeasonFirst(Session& session, Reply& reply);

}  // namespace Tools::GameServer
