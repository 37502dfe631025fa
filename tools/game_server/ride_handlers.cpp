// The race start: the server decides the room (who races, the bots, the scene, the room kind
// and the track) from its level table, records the race for the finish command's checks and
// pushes the room after the reply.
#include <chrono>
#include <string>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/ride_matchmaking.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

constexpr size_t kMaxLevelNameLength = 128;
// How long the client waits for the room push after the reply.
constexpr std::chrono::seconds kRoomDataWait{10};
// For an online level, beyond the waiting list's window: the room's recording and its push.
constexpr std::chrono::seconds kOnlineRoomDataMargin{5};
constexpr const char* kStartRidePush = "onStartRide";

// The caller's equipped parts, in the order of the profile's part types; none when nothing
// equipped is still owned.
Json EquippedBike(Session& session, const Json& profile) {
    const auto equipped = profile.find("currentBikeData");
    Json parts = Json::array();
    if (equipped == profile.end() || !equipped->is_object()) return parts;
    for (const auto& [type, id] : equipped->items()) {
        if (!id.is_string()) continue;
        if (auto part = session.server().store().FindBikePart(session.profileId(), id.get<std::string>()))
            parts.push_back(std::move(*part));
    }
    return parts;
}

Json CallerRecord(Session& session, const Json& profile) {
    const GameServerConfig& config = session.server().config();
    Json parts = EquippedBike(session, profile);
    Json user = {
        {"id", session.profileId()},
        {"name", profile.value("userName", "")},
        {"country", profile.value("countryCode", "")},
        {"rating", profile.value("globalRating", 0)},
        {"bikeData", parts.empty() ? config.starterBike : Json{{"parts", parts}}},
        {"riderData", profile.contains("riderData") && profile["riderData"].is_object() ? profile["riderData"]
                                                                                        : config.starterRider}};
    for (const char* key : {"userBackground", "userAnimation", "userSmiles"}) {
        if (profile.contains(key) && profile[key].is_string()) user[key] = profile[key];
    }
    return user;
}

// An online level: the caller waits for other players of its region; the room follows from
// the waiting list once the reply is out.
void StartOnlineRide(Session& session, const std::string& levelName, Reply& reply) {
    ServerContext& server = session.server();
    if (!server.matchmaker().available()) {
        reply.Fail(503, "online races unavailable");
        return;
    }
    Json profile;
    server.store().LoadProfile(session.profileId(), profile);
    const Json region = profile.value("regionCode", Json(""));
    const auto wait = std::chrono::milliseconds(static_cast<int64_t>(server.config().matchWaitSeconds * 1000));
    reply.body()["roomDataAt"] = FormatUtc(server.Now() + wait + kOnlineRoomDataMargin);
    reply.AfterReply([&server, sessionId = session.id(), profileId = session.profileId(), levelName,
                      user = CallerRecord(session, profile),
                      region = region.is_string() ? region.get<std::string>() : ""] {
        server.matchmaker().Join(sessionId, profileId, levelName, user, region);
    });
}

void StartRide(Session& session, const Json& body, Reply& reply) {
    const auto item = body.find("item");
    if (item == body.end() || !item->is_string() || item->get_ref<const std::string&>().size() > kMaxLevelNameLength) {
        reply.Fail(400, "item must be a level name");
        return;
    }
    ServerContext& server = session.server();
    const GameServerConfig& config = server.config();
    const std::string& levelName = item->get_ref<const std::string&>();
    const auto level = config.rideLevels.find(levelName);
    if (level == config.rideLevels.end()) {
        reply.Fail(404, "Unknown level");
        return;
    }
    if (level->value("online", false)) {
        StartOnlineRide(session, levelName, reply);
        return;
    }
    Json profile;
    server.store().LoadProfile(session.profileId(), profile);

    const auto now = server.Now();
    Json room = {{"roomId", NewProfileId()},
                 {"users", Json::array({CallerRecord(session, profile)})},
                 {"bots", Json::array()},
                 {"createdAt", FormatUtc(now)},
                 {"waitUsersTime", 0},
                 {"scene", level->at("scene")},
                 {"roomType", level->at("roomType")},
                 {"track", level->at("track")},
                 {"customParams", level->value("customParams", Json::object())},
                 {"masterId", session.profileId()}};
    Json participants = Json::array({session.profileId()});
    // The config check keeps the count within the roster.
    const uint64_t botsCount = level->value("botsCount", uint64_t{0});
    const Json difficulties = level->value("botDifficults", Json::array());
    for (uint64_t i = 0; i < botsCount; ++i) {
        Json bot = config.rideBots[i];
        bot["id"] = "bot-" + std::to_string(i + 1);
        bot["difficult"] = i < difficulties.size() && difficulties[i].is_number() ? difficulties[i] : Json(0.5);
        participants.push_back(bot["id"]);
        room["bots"].push_back(std::move(bot));
    }

    server.store().AbandonOpenRides(session.profileId());
    ProfileStore::RideRecord record;
    record.id = room["roomId"].get<std::string>();
    record.level = levelName;
    record.participants = participants;
    record.minTime = level->value("minTime", 0.0);
    record.createdAt = UnixSeconds(now);
    server.store().InsertRide(record, session.profileId());
    server.Log("profile " + session.profileId() + " started ride " + record.id);

    reply.body()["roomDataAt"] = FormatUtc(now + kRoomDataWait);
    reply.PushAfterReply(kStartRidePush, std::move(room));
}

}  // namespace

void RegisterRideHandlers(HandlerRegistry& registry) { registry.Add("ride.rideHandler.startRide", StartRide); }

}  // namespace Tools::GameServer
