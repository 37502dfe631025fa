/*
 * Gathers players waiting for an online race into lists by level and region, turns each list into
 * one recorded room, and later settles the places of that room's human racers together. Join
 * announces the growing list through Refresh; Form runs when the list is full or its scheduled
 * window ends. Finish reports collect per ride in the same way until DecidePlaces grants them in
 * one transaction. Waiting lists and pending reports live only in memory, and each carries a
 * generation number that ties a scheduled callback to the entry it was made for. LoadKey has to
 * run before Form, which signs the tickets with that key.
 */
#include "tools/game_server/ride_matchmaking.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "tools/game_server/profile_store.h"
#include "tools/game_server/room_ticket.h"
#include "tools/game_server/server_text.h"
#include "tools/game_server/session.h"

namespace Tools::GameServer {

namespace {

constexpr const char* kRefreshRoomPush = "onRefreshRoom";
constexpr const char* kStartRidePush = "onStartRide";
// After a room's first finish report, how long the server waits for its other humans.
constexpr std::chrono::seconds kFinishWindow{10};

}  // namespace

// The callbacks handed to the schedule capture this object's pointer, so the matchmaker must
// outlive every callback still pending.
RideMatchmaker::RideMatchmaker(ServerContext& server, Schedule schedule)
    : server_(server), schedule_(std::move(schedule)) {}

// A key given directly in the config wins over a key file. With neither set the call succeeds and
// leaves the key empty.
bool RideMatchmaker::LoadKey(std::string& error) {
    const GameServerConfig& config = server_.config();
    key_.clear();
    if (!config.roomTicketKey.empty()) return ParseRoomTicketKey(config.roomTicketKey, key_, error);
    if (!config.roomTicketKeyFile.empty()) return LoadRoomTicketKeyFile(config.roomTicketKeyFile, key_, error);
    return true;
}

void RideMatchmaker::Join(uint64_t sessionId, const std::string& profileId, const std::string& level, Json user,
                          const std::string& region) {
    const ListKey key{level, region};
    // The list being joined is exempt, so a player who starts again keeps the place in it, and a
    // list of one is not erased along with its running window.
    Leave(sessionId, profileId, &key);
    auto [it, created] = lists_.try_emplace(key);
    WaitingList& list = it->second;
    // A list formed or emptied early leaves its callback pending. The fresh number keeps that
    // callback from forming a later list under the same key too soon.
    if (created) list.generation = nextGeneration_++;
    const auto same = std::find_if(list.users.begin(), list.users.end(),
                                   [&](const Waiting& waiting) { return waiting.profileId == profileId; });
    if (same != list.users.end()) {
        // Started again while waiting: the same place, answered on the newest session.
        same->sessionId = sessionId;
        same->user = std::move(user);
    } else {
        list.users.push_back(Waiting{sessionId, profileId, std::move(user)});
    }
    server_.Log("profile " + profileId + " waits for a room of " + level);
    // Generation and fullness are read before Refresh, because its pushes may erase the list and
    // leave the reference dangling.
    const uint64_t generation = list.generation;
    const Json& levelConfig = server_.config().rideLevels.at(level);
    const size_t maxPlayers = levelConfig.value("maxPlayers", size_t{1});
    const bool full = list.users.size() >= maxPlayers;
    // Only the first player starts the window; later joins do not extend it. With a maxPlayers of
    // 1 the list is full at once and needs no callback.
    if (created && !full) {
        const auto wait = std::chrono::milliseconds(static_cast<int64_t>(server_.config().matchWaitSeconds * 1000));
        schedule_(wait, [this, key, generation] {
            const auto found = lists_.find(key);
            if (found != lists_.end() && found->second.generation == generation) Form(key);
        });
    }
    Refresh(key);
    // The refresh may have closed sessions, and with them the list.
    const auto after = lists_.find(key);
    // The room is formed with whoever is still in the list, even if the refresh has just removed
    // someone.
    if (full && after != lists_.end() && after->second.generation == generation) Form(key);
}

// A closed session matches by its id alone, in every list.
void RideMatchmaker::SessionClosed(uint64_t sessionId) { Leave(sessionId, std::string{}, nullptr); }

void RideMatchmaker::Leave(uint64_t sessionId, const std::string& profileId, const ListKey* keep) {
    std::vector<ListKey> changed;
    for (auto it = lists_.begin(); it != lists_.end();) {
        if (keep && it->first == *keep) {
            ++it;
            continue;
        }
        auto& users = it->second.users;
        const auto removed = std::remove_if(users.begin(), users.end(), [&](const Waiting& waiting) {
            // The profile is compared as well, since the player may have been waiting on an older
            // session. An empty profile id matches nobody.
            return waiting.sessionId == sessionId || (!profileId.empty() && waiting.profileId == profileId);
        });
        if (removed == users.end()) {
            ++it;
            continue;
        }
        users.erase(removed, users.end());
        // Empty lists are erased at once; Form relies on this when it takes the first user as the
        // room's master.
        if (users.empty()) {
            it = lists_.erase(it);
        } else {
            changed.push_back(it->first);
            ++it;
        }
    }
    // The refreshes wait until the loop is over: a push may close a session and re-enter Leave,
    // which would invalidate the iterator.
    for (const ListKey& key : changed) Refresh(key);
}

void RideMatchmaker::Refresh(const ListKey& key) {
    const auto it = lists_.find(key);
    if (it == lists_.end()) return;
    Json body = {{"users", Json::array()}, {"bots", Json::array()}};
    std::vector<std::string> targets;
    for (const Waiting& waiting : it->second.users) {
        body["users"].push_back(waiting.user);
        targets.push_back(waiting.profileId);
    }
    // Copied first: a push may close a session, which changes the lists.
    for (const std::string& profileId : targets) server_.Push(profileId, kRefreshRoomPush, body);
}

// The keys are copied first because Form erases lists, and its pushes may erase others.
void RideMatchmaker::FormAll() {
    std::vector<ListKey> keys;
    for (const auto& [key, list] : lists_) keys.push_back(key);
    for (const ListKey& key : keys) {
        if (lists_.count(key)) Form(key);
    }
}

// Callbacks still pending find no entry afterwards and do nothing. The generation counter is not
// reset, so they cannot match entries made later either.
void RideMatchmaker::Clear() {
    lists_.clear();
    finishes_.clear();
}

// Runs in two steps: the room's riders are read now, while the report itself is filed in the
// deferred part. The reply is held until DecidePlaces sends it.
void RideMatchmaker::ReportFinish(Session& session, const ProfileStore::RideRecord& ride, const FinishRequest& request,
                                  Reply& reply) {
    std::vector<std::string> expected;
    int64_t placedBefore = 0;
    for (const ProfileStore::RoomRider& rider : server_.store().RoomRiders(ride.id)) {
        // Unfinished riders, the caller included, are waited for. Riders already placed shift the
        // count: with two of them, the best of this batch gets place 3. Abandoned rides count for
        // neither.
        if (!rider.finished) {
            expected.push_back(rider.profileId);
        } else if (rider.finished == "finished" && rider.result && rider.result->is_object() &&
                   rider.result->value("position", int64_t{-1}) > 0) {
            ++placedBefore;
        }
    }
    // Taken after the command's commit, outside its transaction: the places are written in one
    // transaction of their own.
    reply.Defer([this, sessionId = session.id(), profileId = session.profileId(), ride, request,
                 expected = std::move(expected), placedBefore](ReplySender send) {
        // The first report fixes the expected riders and the starting place for the whole batch;
        // later reports only add themselves.
        auto [it, created] = finishes_.try_emplace(ride.id);
        RoomFinish& room = it->second;
        if (created) {
            room.generation = nextGeneration_++;
            room.expected = expected;
            room.placedBefore = placedBefore;
            schedule_(kFinishWindow, [this, rideId = ride.id, generation = room.generation] {
                const auto found = finishes_.find(rideId);
                if (found != finishes_.end() && found->second.generation == generation) DecidePlaces(rideId);
            });
        }
        // A second report from the same racer is refused on its own sender; the first one stays
        // and is answered with the places.
        const bool again = std::any_of(room.reports.begin(), room.reports.end(),
                                       [&](const FinishReport& report) { return report.profileId == profileId; });
        if (again) {
            Reply refused;
            refused.Fail(409, "The ride is already finished");
            send(refused);
            return;
        }
        room.reports.push_back(FinishReport{sessionId, profileId, ride, request, std::move(send)});
        const bool all = std::all_of(room.expected.begin(), room.expected.end(), [&](const std::string& id) {
            return std::any_of(room.reports.begin(), room.reports.end(),
                               [&](const FinishReport& report) { return report.profileId == id; });
        });
        // The room reference is dead after this call, which takes the entry out of the map. If an
        // expected rider never reports, the window's callback decides instead.
        if (all) DecidePlaces(ride.id);
    });
}

// The entry is extracted before anything else, so a second call for the ride finds nothing and no
// place is granted twice. Reports of 61.2 s, 58.9 s and unfinished, with nobody placed before, get
// places 2, 1 and -1.
void RideMatchmaker::DecidePlaces(const std::string& rideId) {
    auto node = finishes_.extract(rideId);
    if (node.empty()) return;
    std::vector<FinishReport> reports = std::move(node.mapped().reports);
    int64_t place = node.mapped().placedBefore;

    // By the reported times; a racer that did not finish keeps -1, and the row of the unfinished.
    std::vector<size_t> order(reports.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto timeOf = [&](size_t i) {
        // An unfinished racer reports a time of -1, which would otherwise sort ahead of every real
        // time.
        return reports[i].request.position == -1 ? std::numeric_limits<double>::infinity() : reports[i].request.time;
    };
    // The sort is stable, so of two equal times the one reported first gets the better place.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return timeOf(a) < timeOf(b); });

    ProfileStore& store = server_.store();
    std::vector<Reply> replies(reports.size());
    try {
        store.Begin();
        for (const size_t i : order) {
            FinishReport& report = reports[i];
            FinishRequest placed = report.request;
            if (placed.position != -1) placed.position = ++place;
            // GrantFinish needs a session for its server and profile id; this temporary one serves
            // even if the racer's connection is gone.
            Session rider(report.sessionId, server_);
            rider.Bind(report.profileId, std::string{});
            Reply& reply = replies[i];
            GrantFinish(rider, report.ride, placed, RewardsForPlace(server_.config(), placed.position), reply);
            // A refused racer keeps the failed reply and has no profile saved here, while the
            // others go on.
            if (reply.failed()) continue;
            reply.body()["position"] = placed.position;
            Json profile;
            if (!store.LoadProfile(report.profileId, profile)) throw std::runtime_error("a racer's profile is missing");
            for (const auto& [key, value] : reply.changes().items()) profile[key] = value;
            store.SaveProfile(report.profileId, profile);
        }
        store.Commit();
    } catch (const std::exception& e) {
        // The rollback undoes the whole room, so racers whose grants had succeeded get the error
        // too, and no reply carries values that were not stored.
        store.Rollback();
        server_.Log("the places of ride " + rideId + " could not be written: " + e.what());
        for (Reply& reply : replies) {
            reply = Reply{};
            reply.Fail(500, "Internal error");
        }
    }
    server_.Log("ride " + rideId + ": places decided for " + std::to_string(reports.size()) + " players");
    // A local copy: sending may close sessions, and a closed session touches no report.
    for (size_t i = 0; i < reports.size(); ++i) reports[i].send(replies[i]);
}

void RideMatchmaker::Form(const ListKey& key) {
    const auto it = lists_.find(key);
    if (it == lists_.end()) return;
    const std::vector<Waiting> users = std::move(it->second.users);
    // The key must not refer to the map's own copy, because it is still read after this erase.
    // Players joining from here on start a new list.
    lists_.erase(it);

    const GameServerConfig& config = server_.config();
    const std::string& levelName = key.first;
    const Json& level = config.rideLevels.at(levelName);
    const auto now = server_.Now();
    const std::string roomId = NewProfileId();
    Json room = {{"roomId", roomId},
                 {"users", Json::array()},
                 {"bots", Json::array()},
                 {"createdAt", FormatUtc(now)},
                 {"waitUsersTime", config.waitUsersTime},
                 {"scene", level.at("scene")},
                 {"roomType", level.at("roomType")},
                 {"track", level.at("track")},
                 {"customParams", level.value("customParams", Json::object())},
                 {"masterId", users.front().profileId}};
    Json participants = Json::array();
    for (const Waiting& waiting : users) {
        room["users"].push_back(waiting.user);
        participants.push_back(waiting.profileId);
    }
    // The config check keeps racers within the roster and at or above maxPlayers.
    const size_t racers = level.value("racers", size_t{1});
    // With 6 racers and 4 users, 2 bots fill the room as bot-1 and bot-2. The comparison keeps the
    // unsigned subtraction from wrapping.
    const size_t botsCount = racers > users.size() ? racers - users.size() : 0;
    const Json difficulties = level.value("botDifficults", Json::array());
    for (size_t i = 0; i < botsCount; ++i) {
        Json bot = config.rideBots[i];
        bot["id"] = "bot-" + std::to_string(i + 1);
        bot["difficult"] = i < difficulties.size() && difficulties[i].is_number() ? difficulties[i] : Json(0.5);
        participants.push_back(bot["id"]);
        room["bots"].push_back(std::move(bot));
    }

    ProfileStore& store = server_.store();
    try {
        // All players' records share one transaction, so a room is recorded for everyone or for no
        // one, and it is pushed only after the commit.
        store.Begin();
        for (const Waiting& waiting : users) {
            store.AbandonOpenRides(waiting.profileId);
            ProfileStore::RideRecord record;
            record.id = roomId;
            record.level = levelName;
            record.participants = participants;
            record.minTime = level.value("minTime", 0.0);
            record.createdAt = UnixSeconds(now);
            store.InsertRide(record, waiting.profileId);
        }
        store.Commit();
    } catch (const std::exception& e) {
        store.Rollback();
        // The players' wait for the room runs out on their side.
        server_.Log("room " + roomId + " of " + levelName + " could not be recorded: " + e.what());
        return;
    }
    server_.Log("room " + roomId + " of " + levelName + " formed with " + std::to_string(users.size()) +
                " players and " + std::to_string(botsCount) + " bots");

    // In Unix seconds: a room made at 1000 with a wait of 30 and a lifetime of 600 has tickets
    // that expire at 1630.
    const int64_t expiry = UnixSeconds(now) + config.waitUsersTime + config.roomTicketLifetimeSeconds;
    for (const Waiting& waiting : users) {
        // Each ticket is signed for one player and overwrites the previous one in the shared room
        // object just before the push.
        room["ticket"] = SignRoomTicket(key_, roomId, waiting.profileId, expiry);
        server_.Push(waiting.profileId, kStartRidePush, room);
    }
}

}  // namespace Tools::GameServer
