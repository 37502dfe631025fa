/*
 * Drives online races from the waiting list to the stored result. Players log in and start an
 * online level, which puts them on a list; a room forms when the test asks for it, when the list
 * is full or when the wait passes, and reaches each player as a push. Finish reports then settle
 * the places. What clients are told is checked against the ride rows, read through a second
 * ProfileStore on the same database. The last test needs no server and opens a table in an older
 * layout.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/room_ticket.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"

namespace GameServerTest {
namespace OnlineRideTests {

using Tools::GameServer::ProfileStore;

constexpr const char* kStartRide = "ride.rideHandler.startRide";
constexpr const char* kOnline = "OnlineTestLevel";  // maxPlayers 4, racers 4
constexpr const char* kDuo = "Duo";                 // maxPlayers 2, racers 3

// The waiting-room refreshes and room pushes one client received, in arrival order.
class Pushes {
public:
    // The handlers keep a pointer to this object, so it must stay at one address while they can
    // run; Player therefore holds it through a unique_ptr.
    explicit Pushes(Client& client) : client_(client) {
        for (const char* route : {"onRefreshRoom", "onStartRide"}) {
            // Parsing runs with exceptions off: a malformed body is stored as a discarded value
            // instead of throwing inside the socket's handler.
            client.socket().On(route, [this, route](const std::string& body) {
                std::lock_guard lock(mutex_);
                (std::string(route) == "onStartRide" ? rooms_ : refreshes_)
                    .push_back(Json::parse(body, nullptr, false));
            });
        }
    }
    // Every push sent before now has arrived: a reply passes pushes on the same connection.
    void Flush() { client_.Request("connector.entryHandler.getServerTime"); }
    // The flush comes before the lock on purpose. The handlers take the same mutex, so holding it
    // while waiting for the reply could block the very pushes the flush waits for.
    void Clear() {
        Flush();
        std::lock_guard lock(mutex_);
        rooms_.clear();
        refreshes_.clear();
    }
    // Returns a copy made under the lock, so the caller can walk it while more pushes arrive.
    std::vector<Json> rooms() {
        std::lock_guard lock(mutex_);
        return rooms_;
    }
    std::vector<Json> refreshes() {
        std::lock_guard lock(mutex_);
        return refreshes_;
    }
    // The ids of the last refresh's users.
    std::vector<std::string> waiting() {
        // Stays empty until a first refresh has come. The refresh is also expected to list no
        // bots, as they are added only when the room forms.
        std::vector<std::string> ids;
        const auto all = refreshes();
        if (all.empty()) return ids;
        EXPECT_EQ(all.back()["bots"], Json::array());
        for (const Json& user : all.back()["users"]) ids.push_back(user.value("id", ""));
        return ids;
    }

private:
    Client& client_;
    std::mutex mutex_;
    std::vector<Json> rooms_;
    std::vector<Json> refreshes_;
};

std::vector<std::string> UserIds(const Json& room) {
    std::vector<std::string> ids;
    for (const Json& user : room["users"]) ids.push_back(user.value("id", ""));
    return ids;
}

// What the room server checks of a ticket: its own signature over (room, profile, expiry).
bool TicketAdmits(const Json& room, const std::string& profileId) {
    // The expiry is the text between the last two dots. In "x.1700.ab" they are at 6 and 1, so
    // substr(2, 4) gives 1700. The whole ticket is then signed again for this profile and
    // compared, so one issued to another player does not match. With fewer than two dots the
    // answer is false before any number is read.
    const std::string ticket = room.value("ticket", "");
    const auto dot = ticket.rfind('.');
    const auto expiryDot = ticket.rfind('.', dot - 1);
    if (dot == std::string::npos || expiryDot == std::string::npos) return false;
    const int64_t expiry = std::stoll(ticket.substr(expiryDot + 1, dot - expiryDot - 1));
    return ticket == TestSupport::SignRoomTicket(room.value("roomId", ""), profileId, expiry);
}

// Base for the tests that need signed tickets. It adds a two-player level beside the four-player
// one and helpers that take a player from login to its room.
class OnlineRides : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        // The server has to sign with the same key as TestSupport::SignRoomTicket, or TicketAdmits
        // could match no ticket.
        config.roomTicketKey = std::string(TestSupport::kRoomTicketKeyHex);
        config.matchWaitSeconds = wait_;
        // The copy comes first and the two overrides after it; the other way round the copy would
        // wipe them out.
        config.rideLevels[kDuo] = config.rideLevels[kOnline];
        config.rideLevels[kDuo]["maxPlayers"] = 2;
        config.rideLevels[kDuo]["racers"] = 3;
    }

    struct Player {
        Client* client;
        std::string id;
        std::unique_ptr<Pushes> pushes;
    };
    Player& Join(const std::string& token, const std::string& region = "eu") {
        Player& player = players_.emplace_back();
        player.client = &Connect();
        const auto reply = player.client->Login(token, true, {{"bestRegionCode", region}});
        EXPECT_EQ(ErrorCode(reply), 0);
        if (reply) player.id = reply->value("id", "");
        // Recording starts after the login reply, so pushes sent earlier are not in the lists.
        player.pushes = std::make_unique<Pushes>(*player.client);
        return player;
    }
    // The reply only confirms that the start was accepted. For an online level the room comes
    // later as a push, which OneRoom waits for.
    std::optional<Json> Start(Player& player, const char* level = kOnline) {
        const auto reply = player.client->Request(kStartRide, {{"item", level}});
        EXPECT_EQ(ErrorCode(reply), 0);
        return reply;
    }
    // Waits until the player's last refresh lists `ids`.
    void ExpectWaiting(Player& player, const std::vector<std::string>& ids) {
        // Polls because refreshes arrive on their own time. The order of ids counts too: it is the
        // order in which the players started. On failure the number of refreshes received is
        // printed.
        EXPECT_TRUE(WaitUntil([&] { return player.pushes->waiting() == ids; })) << player.pushes->refreshes().size();
    }
    // The one room push the player got.
    Json OneRoom(Player& player) {
        // Waits for a first room, then flushes so that a second one already sent would be counted
        // too. If none came, the caller gets an empty object after the failed check.
        EXPECT_TRUE(WaitUntil([&] { return !player.pushes->rooms().empty(); }));
        player.pushes->Flush();
        const auto rooms = player.pushes->rooms();
        EXPECT_EQ(rooms.size(), 1u);
        return rooms.empty() ? Json::object() : rooms.front();
    }
    std::vector<ProfileStore::RideRecord> Rides(const std::string& profileId) {
        // Opens the database anew on each call, while the server is still running, so the rows are
        // what has been written so far.
        ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.Rides(profileId);
    }

    // Seconds a list waits before its room forms. The default is long, so that in most tests a
    // room forms by request or by a full list and not by time. Configure copies the value, so a
    // later change has no effect.
    double wait_ = 60;
    // Join returns references to the elements, and a deque keeps them valid when more are added at
    // the end; a vector could move them.
    std::deque<Player> players_;
};

TEST_F(OnlineRides, TwoPlayersOfOneRegionShareOneRoomEachWithItsOwnTicket) {
    Player& a = Join("a");
    Player& b = Join("b");
    // A's earlier race is closed when the room forms.
    ASSERT_EQ(ErrorCode(a.client->Request(kStartRide, {{"item", "TestLevel"}})), 0);
    a.pushes->Clear();
    const auto reply = Start(a);
    ASSERT_TRUE(reply && (*reply)["roomDataAt"].is_string());
    ExpectWaiting(a, {a.id});
    Start(b);
    ExpectWaiting(a, {a.id, b.id});
    ExpectWaiting(b, {a.id, b.id});
    a.pushes->Flush();
    // Two of four places are taken and the wait is far from over, so nothing may form yet.
    EXPECT_TRUE(a.pushes->rooms().empty());

    host_->FormWaitingRooms();
    const Json roomA = OneRoom(a);
    const Json roomB = OneRoom(b);
    ASSERT_TRUE(roomA["roomId"].is_string());
    EXPECT_EQ(roomA["roomId"].get<std::string>().size(), 24u);
    EXPECT_EQ(roomA["roomId"], roomB["roomId"]);
    EXPECT_EQ(UserIds(roomA), (std::vector<std::string>{a.id, b.id}));
    EXPECT_EQ(UserIds(roomB), UserIds(roomA));
    // The player who started first is the master, and both pushes must name the same one.
    EXPECT_EQ(roomA["masterId"], a.id);
    EXPECT_EQ(roomB["masterId"], a.id);
    // Bots fill the places left over: 4 racers less 2 humans.
    EXPECT_EQ(roomA["bots"].size(), 2u);
    EXPECT_EQ(roomA["bots"][0]["difficult"], 0.25);
    EXPECT_EQ(roomA["roomType"], "Online");
    EXPECT_EQ(roomA["waitUsersTime"], 10);
    EXPECT_TRUE(TicketAdmits(roomA, a.id));
    EXPECT_FALSE(TicketAdmits(roomA, b.id));
    EXPECT_TRUE(TicketAdmits(roomB, b.id));
    EXPECT_FALSE(TicketAdmits(roomB, a.id));
    EXPECT_NE(roomA["ticket"], roomB["ticket"]);

    // Humans come first, in waiting order, then the bots. Both players' rows hold this same list
    // under the same room id.
    const Json participants = {a.id, b.id, "bot-1", "bot-2"};
    const auto ridesA = Rides(a.id);
    ASSERT_EQ(ridesA.size(), 2u);
    // Rows come oldest first: the TestLevel race closed by the room, then the room's own race,
    // which is still open.
    EXPECT_EQ(ridesA[0].finished, "abandoned");
    EXPECT_EQ(ridesA[1].id, roomA["roomId"]);
    EXPECT_EQ(ridesA[1].participants, participants);
    EXPECT_FALSE(ridesA[1].finished);
    const auto ridesB = Rides(b.id);
    ASSERT_EQ(ridesB.size(), 1u);
    EXPECT_EQ(ridesB[0].id, roomA["roomId"]);
    EXPECT_EQ(ridesB[0].participants, participants);
}

TEST_F(OnlineRides, ListsFormByRegionAtMaxPlayersAndLoseClosedSessionsAndRepeats) {
    // Two regions: two rooms.
    Player& eu = Join("eu");
    Player& us = Join("us", "us");
    Start(eu);
    Start(us);
    ExpectWaiting(eu, {eu.id});
    ExpectWaiting(us, {us.id});
    // Starting again while waiting keeps one entry.
    Start(eu);
    ExpectWaiting(eu, {eu.id});
    // One call forms the rooms of both regions and empties their lists, so the players who join
    // below start from a fresh list.
    host_->FormWaitingRooms();
    const Json euRoom = OneRoom(eu);
    const Json usRoom = OneRoom(us);
    EXPECT_NE(euRoom["roomId"], usRoom["roomId"]);
    EXPECT_EQ(UserIds(euRoom), std::vector<std::string>{eu.id});
    EXPECT_EQ(UserIds(usRoom), std::vector<std::string>{us.id});
    // Starting twice left one entry in the list and so one row.
    EXPECT_EQ(Rides(eu.id).size(), 1u);

    // A closed session leaves its list; the others hear it.
    Player& a = Join("a");
    Player& b = Join("b");
    Player& c = Join("c");
    for (Player* player : {&a, &b, &c}) Start(*player);
    ExpectWaiting(a, {a.id, b.id, c.id});
    // Dropping the connection is the only thing b does here; it sends no request to leave. It then
    // gets no place in the room and no ride row.
    b.client->socket().Disconnect();
    ExpectWaiting(a, {a.id, c.id});
    ExpectWaiting(c, {a.id, c.id});
    host_->FormWaitingRooms();
    EXPECT_EQ(UserIds(OneRoom(a)), (std::vector<std::string>{a.id, c.id}));
    EXPECT_TRUE(Rides(b.id).empty());

    // maxPlayers waiting: the room forms at once, without the control.
    Player& d = Join("d");
    Player& e = Join("e");
    Start(d, kDuo);
    Start(e, kDuo);
    const Json duo = OneRoom(d);
    EXPECT_EQ(UserIds(duo), (std::vector<std::string>{d.id, e.id}));
    // The level has 3 racers, and 2 humans leave room for one bot.
    EXPECT_EQ(duo["bots"].size(), 1u);
    EXPECT_EQ(OneRoom(e)["roomId"], duo["roomId"]);
    EXPECT_EQ(Rides(d.id).at(0).participants, (Json{d.id, e.id, "bot-1"}));
}

// Places in a room of several humans are the server's: by each human's own reported time,
// never by the position a client claims, and never the same place twice.
TEST_F(OnlineRides, TheServerPlacesTheRoomsHumansByTheirOwnTimes) {
    constexpr const char* kFinish = "ride.rideHandler.finishRide";
    struct Case {
        const char* name;
        int64_t claimA;
        double timeA;
        int64_t claimB;
        double timeB;
        int64_t placeA;
        int64_t placeB;
    };
    // Worked example from the third row: a claims 1 with 33.0 and b claims 3 with 32.5. The lower
    // time wins, so b is placed 1 and a 2. In the last row b's time of -1 means no finish, and its
    // place stays -1.
    const Case cases[] = {
        {"photo finish, both claim the win", 1, 30.000, 1, 30.004, 1, 2},
        {"the slower claims the win", 2, 25.0, 1, 31.0, 1, 2},
        {"the faster reports second", 1, 33.0, 3, 32.5, 2, 1},
        {"one did not finish", 2, 40.0, 1, -1, 1, -1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++index;
        // The index gives each case new profiles, so the last ride row of a player belongs to this
        // case.
        Player& a = Join("place-a" + std::to_string(index));
        Player& b = Join("place-b" + std::to_string(index));
        Start(a, kDuo);
        Start(b, kDuo);
        const std::string room = OneRoom(a).value("roomId", "");
        // The result is not needed, but b must have its room before the reports start.
        OneRoom(b);
        // A negative time overrides the claim: b claims 1 in the last case, yet position -1 is
        // sent.
        const auto finish = [&](int64_t claim, double time) {
            return Json{{"item", kDuo}, {"position", time < 0 ? -1 : claim}, {"time", time}};
        };
        // A's reply waits for B's report.
        auto replyA = std::async(std::launch::async,
                                 [&] { return a.client->Request(kFinish, finish(c.claimA, c.timeA), 15000); });
        ASSERT_TRUE(WaitUntil([&] { return host_->requestsCount(kFinish) >= static_cast<uint64_t>(2 * index - 1); }));
        const auto replyB = b.client->Request(kFinish, finish(c.claimB, c.timeB), 15000);
        const auto gotA = replyA.get();
        ASSERT_EQ(ErrorCode(gotA), 0);
        ASSERT_EQ(ErrorCode(replyB), 0);
        EXPECT_EQ(gotA->value("position", Json()), c.placeA);
        EXPECT_EQ(replyB->value("position", Json()), c.placeB);
        // The rewards follow the server's places.
        const auto& places = config_.rideRewards["places"];
        // Places count from 1 and the array from 0, so place 1 reads entry 0.
        EXPECT_EQ(gotA->value("placePoints", Json()), places[c.placeA - 1]["placePoints"]);
        // A place of -1 has no entry in the rewards, so there is nothing to compare.
        if (c.placeB > 0) {
            EXPECT_EQ(replyB->value("placePoints", Json()), places[c.placeB - 1]["placePoints"]);
        }
        const auto rowA = Rides(a.id).back();
        const auto rowB = Rides(b.id).back();
        EXPECT_EQ(rowA.id, room);
        EXPECT_EQ(rowA.finished, "finished");
        EXPECT_EQ(rowB.finished, "finished");
        ASSERT_TRUE(rowA.result && rowB.result);
        EXPECT_EQ(rowA.result->value("position", Json()), c.placeA);
        // The stored time is the one reported, unchanged; only the position is the server's.
        EXPECT_EQ(rowA.result->value("time", Json()), c.timeA);
        EXPECT_EQ(rowB.result->value("position", Json()), c.placeB);
        // A second finish is refused.
        EXPECT_EQ(ErrorCode(a.client->Request(kFinish, finish(1, 20.0))), 409);
    }
    // A time below the track's minimum is refused, never placed.
    Player& fast = Join("too-fast");
    Player& other = Join("too-fast-other");
    Start(fast, kDuo);
    Start(other, kDuo);
    OneRoom(fast);
    // The other player never reports, so this refusal arrives without waiting for the rest of the
    // room. The race stays open afterwards.
    EXPECT_EQ(ErrorCode(fast.client->Request(kFinish, {{"item", kDuo}, {"position", 1}, {"time", 1.0}})), 400);
    EXPECT_FALSE(Rides(fast.id).back().finished);
}

// A human who does not report holds the others' replies up only for the finish window; when it
// reports later it takes the place after theirs, whatever its time.
TEST_F(OnlineRides, TheFinishWindowEndsTheWaitAndALaterReportTakesTheNextPlace) {
    constexpr const char* kFinish = "ride.rideHandler.finishRide";
    Player& a = Join("window-a");
    Player& b = Join("window-b");
    Start(a, kDuo);
    Start(b, kDuo);
    OneRoom(a);
    OneRoom(b);
    const auto began = std::chrono::steady_clock::now();
    // The timeout is well above the wait expected below, so the request outlives the finish
    // window.
    const auto replyA = a.client->Request(kFinish, {{"item", kDuo}, {"position", 2}, {"time", 40.0}}, 30000);
    const auto waited = std::chrono::steady_clock::now() - began;
    ASSERT_EQ(ErrorCode(replyA), 0);
    // The claim was 2, but a is the only one who reported, so it is placed first.
    EXPECT_EQ(replyA->value("position", Json()), 1);
    // Only a lower bound is checked: it proves the reply was held back, and a slow machine cannot
    // break it.
    EXPECT_GE(waited, std::chrono::seconds(9));
    // With 30.0 against 40.0 b was faster, but place 1 has already been given out in a's reply and
    // is not taken back.
    const auto replyB = b.client->Request(kFinish, {{"item", kDuo}, {"position", 1}, {"time", 30.0}});
    ASSERT_EQ(ErrorCode(replyB), 0);
    EXPECT_EQ(replyB->value("position", Json()), 2);
}

class OnlineRideWindow : public OnlineRides {
protected:
    void Configure(GameServerConfig& config) override {
        // Must be set before the base Configure, which copies it into the config; afterwards the
        // server would still get the default of 60.
        wait_ = 0.3;
        OnlineRides::Configure(config);
    }
};

TEST_F(OnlineRideWindow, OnePlayerGetsItsRoomWhenTheWindowPasses) {
    Player& self = Join("alone");
    const auto reply = Start(self);
    ASSERT_TRUE(reply);
    ExpectWaiting(self, {self.id});
    const Json room = OneRoom(self);
    EXPECT_EQ(UserIds(room), std::vector<std::string>{self.id});
    // One human on a level of 4 racers leaves three bots.
    EXPECT_EQ(room["bots"].size(), 3u);
    EXPECT_EQ(room["masterId"], self.id);
    EXPECT_TRUE(TicketAdmits(room, self.id));
    // The window and the margin for the room's push.
    EXPECT_GT((*reply)["roomDataAt"].get<std::string>(), room["createdAt"].get<std::string>());
}

// Leaves Configure alone, so no ticket key is set here. Without one the server refuses online
// levels with 503, while a level that needs no ticket starts as usual.
class OnlineRidesWithoutKey : public ServerFixture {};

TEST_F(OnlineRidesWithoutKey, OnlineLevelsAreUnavailableButOthersStillStart) {
    Client& client = LoggedIn("nokey");
    const auto online = client.Request(kStartRide, {{"item", kOnline}});
    EXPECT_EQ(ErrorCode(online), 503);
    EXPECT_EQ(online->value("error", ""), "online races unavailable");
    EXPECT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
}

// A database from before rooms of several players keeps its races, and takes a second row of
// the same room once reopened.
TEST(OnlineRideRecords, RoomKeyedRaceTableIsRekeyedKeepingItsRows) {
    TempFolder folder;
    const std::string path = (folder.path() / "old.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // In this layout id alone is the primary key. Players of one room share its id, so the table
    // could hold a row for only one of them.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE rides(id TEXT PRIMARY KEY, profile_id TEXT NOT NULL, level TEXT NOT NULL,"
                           " participants TEXT NOT NULL, min_time REAL NOT NULL, created_at INTEGER NOT NULL,"
                           " finished TEXT);"
                           "CREATE INDEX rides_profile ON rides(profile_id, finished);"
                           "INSERT INTO rides VALUES('room1', 'p1', 'TestLevel', '[\"p1\"]', 5, 100, 'abandoned');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // The first pass converts the table and adds rows; the second shows that opening a converted
    // table again loses nothing. The store lives inside the loop, so each pass really opens the
    // file anew.
    for (int open = 0; open < 2; ++open) {
        ProfileStore store;
        std::string error;
        ASSERT_TRUE(store.Open(path, error)) << error;
        const auto rides = store.Rides("p1");
        // p1 has room1 at first and room1 and room2 on the second pass. The row of p2 is not
        // counted, as Rides filters by profile.
        ASSERT_EQ(rides.size(), open == 0 ? 1u : 2u);
        EXPECT_EQ(rides[0].id, "room1");
        EXPECT_EQ(rides[0].finished, "abandoned");
        EXPECT_EQ(rides[0].participants, Json::array({"p1"}));
        if (open == 0) {
            ProfileStore::RideRecord record;
            record.id = "room2";
            record.level = "OnlineTestLevel";
            record.participants = {"p1", "p2"};
            // The same record goes in for two profiles. The second insert repeats the room id,
            // which works only when the key covers the profile as well.
            store.InsertRide(record, "p1");
            store.InsertRide(record, "p2");
        }
    }
}

}  // namespace OnlineRideTests
}  // namespace GameServerTest
