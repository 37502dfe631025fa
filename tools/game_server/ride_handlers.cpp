// The race start: the server decides the room (who races, the bots, the scene, the room kind
// and the track) from its level table, records the race for the finish command's checks and
// pushes the room after the reply.
#include <chrono>
#include <string>

#include "tools/game_server/handler_registry.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/user_records.h"

namespace Tools::GameServer {

namespace {

constexpr size_t kMaxLevelNameLength = 128;
// How long the client waits for the room push after the reply.
constexpr std::chrono::seconds kRoomDataWait{10};
constexpr const char* kStartRidePush = "onStartRide";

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
    Json profile;
    server.store().LoadProfile(session.profileId(), profile);

    const auto now = server.Now();
    Json room = {{"roomId", NewProfileId()},
                 {"users", Json::array({PublicUserRecord(server, session.profileId(), profile, true)})},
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
