// The race start: the server decides the room (who races, the bots, the scene, the room kind
// and the track) from its level table, records the race for the finish command's checks and
// pushes the room after the reply. The finish checks the reported result against that record
// and grants the rewards of the config's table; the report records one racer's complaint
// about another racer of the same race.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "tools/game_server/analytics_handlers.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/ledger.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/ride_finish.h"
#include "tools/game_server/ride_matchmaking.h"
#include "tools/game_server/season_schedule.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"
#include "tools/game_server/user_records.h"

namespace Tools::GameServer {

namespace {

constexpr size_t kMaxLevelNameLength = 128;
// How long the client waits for the room push after the reply.
constexpr std::chrono::seconds kRoomDataWait{10};
// For an online level, beyond the waiting list's window: the room's recording and its push.
constexpr std::chrono::seconds kOnlineRoomDataMargin{5};
constexpr const char* kStartRidePush = "onStartRide";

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
                      user = PublicUserRecord(server, session.profileId(), profile, true),
                      region = region.is_string() ? region.get<std::string>() : ""] {
        server.matchmaker().Join(sessionId, profileId, levelName, user, region);
    });
}

// Tutorial levels are raced once each, in the table's order.
bool IsTutorialLevel(const Json& level) { return level.is_object() && level.value("tutorial", false); }

std::string CompletedKey(const std::string& levelName) { return levelName + "@isCompleted"; }

bool Completed(const Json& profile, const std::string& levelName) {
    const auto found = profile.find(CompletedKey(levelName));
    return found != profile.end() && found->is_boolean() && found->get<bool>();
}

// Any level that is no tutorial level; a tutorial level while it is not completed and the
// tutorial level before it in the table is.
bool TutorialLevelAvailable(const GameServerConfig& config, const std::string& levelName, const Json& profile) {
    const std::string* previous = nullptr;
    for (const auto& [name, level] : config.rideLevels.items()) {
        if (!IsTutorialLevel(level)) continue;
        if (name == levelName)
            return !Completed(profile, name) && (previous == nullptr || Completed(profile, *previous));
        previous = &name;
    }
    return true;
}

// A level's own rewards table ("rewards", shaped as the config's), else the config's.
const Json& RewardsForLevel(const GameServerConfig& config, const std::string& levelName, int64_t position) {
    const auto level = config.rideLevels.find(levelName);
    if (level == config.rideLevels.end() || !level->is_object() || !level->contains("rewards"))
        return RewardsForPlace(config, position);
    const Json& rewards = level->at("rewards");
    const Json& places = rewards.at("places");
    if (position < 1) return rewards.at("unfinished");
    return places[std::min<size_t>(static_cast<size_t>(position), places.size()) - 1];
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
    if (!TutorialLevelAvailable(config, levelName, profile)) {
        reply.Fail(409, "Tutorial level not available");
        return;
    }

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

// Bounds of a finish request.
constexpr double kMaxFinishTime = 3600;
// In UTF-16 code units, as the game counts characters.
constexpr size_t kMaxCounterKeyLength = 64;
constexpr size_t kMaxCounters = 32;
constexpr int64_t kMaxCounterValue = 1'000'000;
// The request keys that are not quest step counters (the protocol's own "messageGuid" too).
constexpr const char* kFinishKeys[] = {"item", "position", "time", "crashPoints", "messageGuid"};

// The same level, place and time (to the millisecond) as the recorded finish.
bool SameFinish(const ProfileStore::RideRecord& ride, const Json& result, const Json& body) {
    const auto item = body.find("item");
    const auto position = body.find("position");
    const auto time = body.find("time");
    if (item == body.end() || !item->is_string() || item->get_ref<const std::string&>() != ride.level) return false;
    if (position == body.end() || !position->is_number_integer() || !result.contains("position") ||
        !result["position"].is_number_integer() || position->get<int64_t>() != result["position"].get<int64_t>())
        return false;
    if (time == body.end() || !time->is_number() || !result.contains("time") || !result["time"].is_number())
        return false;
    const double given = time->get<double>();
    const double recorded = result["time"].get<double>();
    if (!std::isfinite(given) || std::abs(given) > kMaxFinishTime + 1) return false;
    return std::llround(given * 1000) == std::llround(recorded * 1000);
}

// Answers a repeat of the recorded finish with the recorded reply. The profile values it
// changed are sent as they are now: the old values could undo what came after.
bool ReplayFinish(Session& session, const ProfileStore::RideRecord& ride, const Json& body, Reply& reply) {
    if (ride.finished != "finished" || !ride.result || !ride.result->is_object()) return false;
    const Json& result = *ride.result;
    const auto stored = result.find("reply");
    if (stored == result.end() || !stored->is_object() || !SameFinish(ride, result, body)) return false;
    const Json storedBody = stored->value("body", Json::object());
    for (const auto& [key, value] : storedBody.items()) reply.body()[key] = value;
    ProfileEdit edit(session, reply);
    const Json changedKeys = stored->value("changedKeys", Json::array());
    for (const Json& key : changedKeys) {
        if (!key.is_string()) continue;
        const auto current = edit.profile().find(key.get<std::string>());
        if (current != edit.profile().end()) reply.Change(key.get<std::string>(), *current);
    }
    // Custom changes are whole records of their own features (the battle pass's progress, granted
    // parts): they go again as the finish made them.
    const Json storedCustom = stored->value("customChanges", Json::object());
    for (const auto& [key, value] : storedCustom.items()) reply.customChanges()[key] = value;
    session.server().Log("profile " + session.profileId() + " repeated the finish of ride " + ride.id);
    return true;
}

void FinishRide(Session& session, const Json& body, Reply& reply) {
    // A race finished after a new season began counts in the new season.
    ChangeSeasonFirst(session, reply);
    ServerContext& server = session.server();
    const auto ride = server.store().LatestRide(session.profileId());
    if (!ride || ride->finished == "abandoned") {
        reply.Fail(404, "No open ride");
        return;
    }
    // A repeat of the finish whose reply was lost on its way gets that reply again, and
    // nothing more.
    if (ride->finished && ReplayFinish(session, *ride, body, reply)) return;
    if (ride->finished) {
        reply.Fail(409, "The ride is already finished");
        return;
    }
    FinishRequest request;
    if (!ReadFinishRequest(*ride, body, request, reply)) return;
    // Several humans in one room: none of them decides its own place.
    if (server.store().RoomRiders(ride->id).size() > 1) {
        server.matchmaker().ReportFinish(session, *ride, request, reply);
        return;
    }
    // A race against bots alone: the racer's own place is the only one there is.
    GrantFinish(session, *ride, request, RewardsForLevel(server.config(), ride->level, request.position), reply);
}

// Bounds of a report.
constexpr size_t kMaxCommentLength = 500;
constexpr size_t kMaxPlayerIdLength = 128;
constexpr const char* kPlayerTypes[] = {"None", "LocalPlayer", "OtherPlayer", "Bot", "Ghost"};

// A report value of the right type: the finish flags are booleans, the times finite numbers,
// the positions integers.
bool ReportValuesOk(const Json& body) {
    for (const char* key : {"playerFinished", "wasConnected", "connected"}) {
        if (body.contains(key) && !body[key].is_boolean()) return false;
    }
    for (const char* key : {"playerFinishTime", "senderFinishTime"}) {
        if (body.contains(key) && (!body[key].is_number() || !std::isfinite(body[key].get<double>()))) return false;
    }
    for (const char* key : {"playerFinishPosition", "senderFinishPosition"}) {
        if (body.contains(key) && !body[key].is_number_integer()) return false;
    }
    return true;
}

// The comment without control characters other than line feeds.
std::string CleanComment(const std::string& text) {
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || (c >= 0x20 && c != 0x7F)) {
            // C1 controls (U+0080..U+009F) come as 0xC2 0x80..0x9F.
            if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
                static_cast<unsigned char>(text[i + 1]) >= 0x80) {
                ++i;
                continue;
            }
            clean.push_back(static_cast<char>(c));
        }
    }
    return clean;
}

void ReportPlayer(Session& session, const Json& body, Reply& reply) {
    ServerContext& server = session.server();
    const auto ride = server.store().LatestRide(session.profileId());
    if (!ride || ride->finished == "abandoned") {
        reply.Fail(404, "No ride");
        return;
    }
    const auto playerId = body.find("playerId");
    if (playerId == body.end() || !playerId->is_string() ||
        playerId->get_ref<const std::string&>().size() > kMaxPlayerIdLength) {
        reply.Fail(400, "playerId must be a racer's id");
        return;
    }
    const std::string& player = playerId->get_ref<const std::string&>();
    if (!ride->participants.is_array() ||
        std::find(ride->participants.begin(), ride->participants.end(), Json(player)) == ride->participants.end()) {
        reply.Fail(404, "playerId is not a racer of the ride");
        return;
    }
    if (player == session.profileId()) {
        reply.Fail(400, "A player cannot report themselves");
        return;
    }
    if (!ReportValuesOk(body)) {
        reply.Fail(400, "A report value has a wrong type");
        return;
    }
    const auto type = body.find("playerType");
    if (type == body.end() || !type->is_string() ||
        std::none_of(std::begin(kPlayerTypes), std::end(kPlayerTypes),
                     [&](const char* name) { return type->get_ref<const std::string&>() == name; })) {
        reply.Fail(400, "playerType is not a racer kind");
        return;
    }
    Json comment = nullptr;
    if (const auto given = body.find("comment"); given != body.end() && !given->is_null()) {
        const auto length = given->is_string() ? Utf16Length(given->get_ref<const std::string&>()) : std::nullopt;
        if (!length || *length > kMaxCommentLength) {
            reply.Fail(400, "comment must be a text of at most 500 characters");
            return;
        }
        comment = CleanComment(given->get_ref<const std::string&>());
    }
    Json data = Json::object();
    data["comment"] = comment;
    for (const char* key : {"playerFinished", "playerFinishTime", "playerFinishPosition", "senderFinishTime",
                            "senderFinishPosition", "wasConnected", "connected"}) {
        if (body.contains(key)) data[key] = body[key];
    }
    ProfileStore::Report report;
    report.raceId = ride->id;
    report.reporterId = session.profileId();
    report.playerId = player;
    report.playerType = type->get<std::string>();
    report.data = std::move(data);
    report.createdAt = UnixSeconds(server.Now());
    if (!server.store().InsertReport(report)) {
        reply.Fail(409, "The player is already reported for this ride");
        return;
    }
    server.Log("profile " + session.profileId() + " reported a racer of ride " + ride->id);
}

}  // namespace

bool ReadFinishRequest(const ProfileStore::RideRecord& ride, const Json& body, FinishRequest& request, Reply& reply) {
    const auto item = body.find("item");
    if (item != body.end() && item->is_string() && item->get_ref<const std::string&>() != ride.level) {
        reply.Fail(409, "item is not the ride's level");
        return false;
    }
    const auto position = body.find("position");
    const auto time = body.find("time");
    if (item == body.end() || !item->is_string() || position == body.end() || !position->is_number_integer() ||
        time == body.end() || !time->is_number() || !std::isfinite(time->get<double>())) {
        reply.Fail(400, "item, position and time must be a level name, an integer and a number");
        return false;
    }
    const int64_t participants = ride.participants.is_array() ? static_cast<int64_t>(ride.participants.size()) : 0;
    request.position = position->is_number_unsigned() && position->get<uint64_t>() > uint64_t(participants)
                           ? std::numeric_limits<int64_t>::max()
                           : position->get<int64_t>();
    request.time = time->get<double>();
    if (request.position != -1 && (request.position < 1 || request.position > participants)) {
        reply.Fail(400, "position is not a place of the ride");
        return false;
    }
    if ((request.position == -1) != (request.time == -1)) {
        reply.Fail(400, "position and time are -1 together or not at all");
        return false;
    }
    if (request.time != -1 && (request.time < ride.minTime || request.time > kMaxFinishTime)) {
        reply.Fail(400, "time is not a possible finish time");
        return false;
    }
    for (const auto& [key, value] : body.items()) {
        if (std::any_of(std::begin(kFinishKeys), std::end(kFinishKeys), [&](const char* k) { return key == k; }))
            continue;
        const std::optional<size_t> keyLength = Utf16Length(key);
        if (!keyLength || *keyLength > kMaxCounterKeyLength || request.counters.size() >= kMaxCounters ||
            !value.is_number_integer() || value.get<int64_t>() < 0 ||
            (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(kMaxCounterValue)) ||
            value.get<int64_t>() > kMaxCounterValue) {
            reply.Fail(400, "a quest step count is malformed");
            return false;
        }
        request.counters[key] = value;
    }
    if (const auto crashes = body.find("crashPoints"); crashes != body.end()) {
        if (!ReadCrashPoints(*crashes, request.crashPoints, reply)) return false;
    }
    return true;
}

const Json& RewardsForPlace(const GameServerConfig& config, int64_t position) {
    const Json& places = config.rideRewards.at("places");
    if (position < 1) return config.rideRewards.at("unfinished");
    return places[std::min<size_t>(static_cast<size_t>(position), places.size()) - 1];
}

void GrantFinish(Session& session, const ProfileStore::RideRecord& ride, const FinishRequest& request,
                 const Json& rewards, Reply& reply) {
    ServerContext& server = session.server();
    ProfileEdit edit(session, reply);
    Ledger ledger(edit);

    const int64_t rating = edit.Integer("globalRating");
    const int64_t newRating = std::max<int64_t>(0, rating + rewards.value("ratingDelta", int64_t{0}));
    Json granted = Json::object();
    granted["rewardCurrencies"] = Json::array();
    // The change the profile really got: a rating at 0 loses nothing more.
    granted["ratingDelta"] = newRating - rating;
    granted["placePoints"] = rewards.value("placePoints", int64_t{0});
    if (const auto gameCase = rewards.find("gameCase"); gameCase != rewards.end() && gameCase->is_string())
        granted["gameCase"] = *gameCase;

    edit.Set("globalRating", newRating);
    edit.Set("maxRating", std::max(edit.Integer("maxRating"), newRating));
    // A currency named twice adds up once per entry; the ledger caps and reports each grant.
    for (const Json& entry : rewards.value("rewardCurrencies", Json::array())) {
        const int64_t count = entry.at("count").get<int64_t>();
        if (count <= 0) continue;
        ledger.Grant(entry.at("gameResource").get<std::string>(), count);
        granted["rewardCurrencies"].push_back(entry);
    }

    Json result = {{"position", request.position},
                   {"time", request.time},
                   {"counters", request.counters},
                   {"crashPoints", request.crashPoints},
                   {"rewards", granted}};
    if (!server.store().FinishRide(ride.id, session.profileId(), result, UnixSeconds(server.Now()))) {
        reply.Fail(409, "The ride is already finished");
        return;
    }
    StoreCrashPoints(server.store(), ride.id, request.crashPoints);
    // A tutorial level is done once it is finished at all; a race left before the finish
    // completes nothing.
    if (const auto level = server.config().rideLevels.find(ride.level);
        level != server.config().rideLevels.end() && IsTutorialLevel(*level) && request.position >= 1)
        edit.Set(CompletedKey(ride.level), true);
    for (const auto& [key, value] : granted.items()) reply.body()[key] = value;
    const FinishedRace race{ride.level, request.position, request.time, ride.participants, request.counters};
    for (const FinishHook& hook : server.finishHooks().hooks()) {
        hook(edit, race, reply);
        if (reply.failed()) return;
    }
    Json changedKeys = Json::array();
    for (const auto& [key, value] : reply.changes().items()) changedKeys.push_back(key);
    result["reply"] = {
        {"body", reply.body()}, {"changedKeys", std::move(changedKeys)}, {"customChanges", reply.customChanges()}};
    server.store().UpdateRideResult(ride.id, session.profileId(), result);
    server.Log("profile " + session.profileId() + " finished ride " + ride.id);
}

void RegisterRideHandlers(HandlerRegistry& registry) {
    registry.Add("ride.rideHandler.startRide", StartRide);
    registry.Add("ride.rideHandler.finishRide", FinishRide, {.once = true});
    registry.Add("ride.rideHandler.reportPlayer", ReportPlayer);
}

}  // namespace Tools::GameServer
