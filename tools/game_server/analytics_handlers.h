#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"

namespace Tools::GameServer {

class ProfileStore;
class Reply;

// The in-house analytics events and the race crash points: what the server keeps of them and
// the events it sends itself.

// Bounds of the in-house event command (lengths in UTF-16 code units).
constexpr size_t kMaxAnalyticsNameLength = 64;
constexpr size_t kMaxAnalyticsEntries = 32;
constexpr size_t kAnalyticsEventsPerWindow = 120;
constexpr int64_t kAnalyticsWindowSeconds = 60;
constexpr int64_t kAnalyticsEventLifetimeSeconds = 30 * 24 * 3600;

// One stored in-house event.
struct StoredAnalyticsEvent {
    std::string name;
    Json resources = Json::object();
    Json tags = Json::array();
    int64_t createdAt = 0;
};

// The profile's stored events, oldest first.
std::vector<StoredAnalyticsEvent> StoredAnalyticsEvents(ProfileStore& store, const std::string& profileId);

// A finish request's "crashPoints": an array of at most 1,000 objects {"itemId": text of 1 to
// 128 code units, "crashes": 1 to 1,000,000}; else false with `reply` failed 400.
bool ReadCrashPoints(const Json& value, Json& points, Reply& reply);
// One row per piece name of the race, the counts of a name given twice summed; inside the
// finish's transaction.
void StoreCrashPoints(ProfileStore& store, const std::string& raceId, const Json& points);
// The race's rows: piece name -> crashes, in name order.
Json StoredCrashPoints(ProfileStore& store, const std::string& raceId);

// The reply's "analyticEvents" for its "currenciesChanges": one record per change and sink in
// `platforms`; nothing when either is empty.
void AddCurrencyAnalyticEvents(const GameServerConfig& config, const std::string& route, const Json& request,
                               Json& replyBody);

}  // namespace Tools::GameServer
