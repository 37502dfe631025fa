/*
 * Checks what starting a ride answers, which room it pushes to the player and what it writes to
 * the database. A test logs clients in, attaches a push log to their sockets and sends the start
 * request; it then compares the reply, the pushed room and the stored ride. The push comes apart
 * from the reply, so tests wait for it, and the log is guarded by a mutex. Ride records are read
 * through a second store opened on the server's database file, which shows what is really stored
 * at that moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace RideCommandsTests {

using Tools::GameServer::ProfileStore;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kStartRide = "ride.rideHandler.startRide";

// The room pushes one client received, in arrival order.
class PushLog {
public:
    void Listen(Client& client) {
        // The callback keeps a plain pointer to this log, so the log must live for as long as the
        // socket can still deliver a push.
        client.socket().On("onStartRide", [this](const std::string& body) {
            std::lock_guard lock(mutex_);
            // Parsing with exceptions turned off stores a discarded value for a malformed push,
            // where a throw would leave the socket's callback.
            bodies_.push_back(Json::parse(body, nullptr, false));
        });
    }
    // Returns a copy made under the lock, so a caller can go through it while further pushes
    // arrive.
    std::vector<Json> bodies() {
        std::lock_guard lock(mutex_);
        return bodies_;
    }

private:
    std::mutex mutex_;
    std::vector<Json> bodies_;
};

class RideCommands : public ServerFixture {
protected:
    void Register(GameServerHost& host) override {
        // Prepares a player without the game's own routes: parts go straight into the store,
        // profile keys go through the reply's changes. "parts" is required, as at() throws without
        // it, but may be empty; "profile" may be left out.
        host.handlers().Add("test.giveParts", [](Session& session, const Json& body, Reply& reply) {
            for (const Json& part : body.at("parts")) {
                session.server().store().SaveBikePart(session.profileId(), part.at("id").get<std::string>(), part);
            }
            // Needs a name of its own: items() only refers to the object, and a temporary in the
            // loop header would be gone before the first step.
            const Json profile = body.value("profile", Json::object());
            for (const auto& [key, value] : profile.items()) reply.Change(key, value);
        });
    }
    void Configure(GameServerConfig& config) override {
        // The values differ from those the tests expect of TestLevel, so a room built from the
        // wrong level shows up: two bots at 0.1 and 0.9 against three at 0.25, 0.5 and 0.75, and a
        // minimum time of 12.5 against 5.
        config.rideLevels["Custom"] = {{"scene", "OtherScene"},
                                       {"roomType", "Ranked"},
                                       {"track", "Start|Finish"},
                                       {"minTime", 12.5},
                                       {"botsCount", 2},
                                       {"botDifficults", {0.1, 0.9}},
                                       {"customParams", {{"weather", {{"rain", true}}}}}};
    }

    // Reads the profile's rides through a store of its own, opened for this call and closed at its
    // end. Being separate from the server's store, it sees only what has reached the database.
    std::vector<ProfileStore::RideRecord> Rides(const std::string& profileId) {
        ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.Rides(profileId);
    }
};

// Goes through the refusals and one success. A refused start must leave neither a push nor a ride
// record, and the accepted one must push exactly one room.
TEST_F(RideCommands, StartAnswersByTheRightsAndTheLevelTableAndPushesTheRoomOnlyOnSuccess) {
    struct Case {
        const char* name;
        bool login;
        bool banned;
        Json body;
        int32_t code;
    };
    const Case cases[] = {
        {"not logged in", false, false, {{"item", "TestLevel"}}, 401},
        {"banned", true, true, {{"item", "TestLevel"}}, 403},
        {"item missing", true, false, Json::object(), 400},
        {"item a number", true, false, {{"item", 3}}, 400},
        {"item too long", true, false, {{"item", std::string(129, 'a')}}, 400},
        {"unknown level", true, false, {{"item", "Missing"}}, 404},
        {"known level", true, false, {{"item", "TestLevel"}}, 0},
    };
    int index = 0;
    // Kept to the end: the clients outlive each case.
    std::vector<std::unique_ptr<PushLog>> logs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id;
        // The running number gives each logged-in case a new player, so the check for no rides is
        // not disturbed by an earlier case.
        Client& client = c.login ? LoggedIn("start-" + std::to_string(++index), &id) : Connect();
        if (c.banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        // The vector may move its pointers as it grows, but the log behind a pointer stays where
        // it is, as the callback's captured address requires.
        PushLog& pushes = *logs.emplace_back(std::make_unique<PushLog>());
        // Listening has to start before the request, or a quick push would be missed.
        pushes.Listen(client);
        const auto reply = client.Request(kStartRide, c.body);
        ASSERT_EQ(ErrorCode(reply), c.code);
        if (c.code != 0) {
            // A push would have been sent right behind the reply: a later request's reply
            // passes it on the same connection.
            client.Request("connector.entryHandler.getServerTime");
            EXPECT_TRUE(pushes.bodies().empty());
            // Without a login there is no profile id to look up.
            if (c.login) {
                EXPECT_TRUE(Rides(id).empty());
            }
            continue;
        }
        EXPECT_TRUE((*reply)["roomDataAt"].is_string());
        // The reply may be here before the push, so the first one has to be waited for.
        ASSERT_TRUE(WaitUntil([&] { return !pushes.bodies().empty(); }));
        // Another round trip on the same connection: a second push sent along with the first would
        // have arrived before this reply.
        client.Request("connector.entryHandler.getServerTime");
        EXPECT_EQ(pushes.bodies().size(), 1u);
    }
}

// Starts a ride for three kinds of player and compares the whole room with its sources: the level
// row, the bot list and the rider's profile. The bike comes from the equipped parts if there are
// any and from the configured starter bike otherwise.
TEST_F(RideCommands, RoomCarriesTheCallerTheBotsAndTheLevelFromTheConfig) {
    std::string plainId;
    Client& plain = LoggedIn("plain", &plainId);
    std::string equippedId;
    Client& equipped = LoggedIn("equipped", &equippedId);
    std::string bareId;
    Client& bare = LoggedIn("bare", &bareId);
    // Listening for the whole test: a push never reaches a log that is gone.
    PushLog plainPushes;
    plainPushes.Listen(plain);
    PushLog equippedPushes;
    equippedPushes.Listen(equipped);
    PushLog barePushes;
    barePushes.Listen(bare);
    // A new player rides the starter parts they were given at their first login.
    const Json starterParts = (*Connect().Login("plain", false))["bikeParts"];
    ASSERT_EQ(starterParts.size(), config_.starterBike["parts"].size());
    // A profile with nothing equipped rides the config's starter bike.
    ASSERT_EQ(ErrorCode(bare.Request("test.giveParts",
                                     {{"parts", Json::array()}, {"profile", {{"currentBikeData", Json::object()}}}})),
              0);
    // The id "f1" ties the part to the profile: currentBikeData below maps the part type to this
    // id.
    const Json frame = {{"id", "f1"}, {"partType", "FixtureFrame"}, {"part", "FixtureFrameModel"}, {"style", "Blue"}};
    Json profile = Json::object();
    profile["currentBikeData"] = Json{{"FixtureFrame", "f1"}};
    profile["riderData"] = Json{{"suit", "Mine"}};
    profile["globalRating"] = 42;
    profile["userBackground"] = "background_free";
    Json give = Json::object();
    give["parts"] = Json::array({frame});
    give["profile"] = profile;
    ASSERT_EQ(ErrorCode(equipped.Request("test.giveParts", give)), 0);

    // The room carries whole parts, so the expected bike holds the frame itself and not the id the
    // profile stores.
    Json equippedBike = Json::object();
    equippedBike["parts"] = Json::array({frame});
    struct Case {
        const char* name;
        Client* client;
        PushLog* pushes;
        std::string id;
        const char* level;
        Json bikeData;
        Json riderData;
        Json botDifficults;
    };
    std::vector<Case> cases;
    // The first two rows share a level and differ in the player's bike; the third changes both the
    // level and the equipment.
    cases.push_back({"starter parts", &plain, &plainPushes, plainId, "TestLevel", Json{{"parts", starterParts}},
                     config_.starterRider, Json::array({0.25, 0.5, 0.75})});
    cases.push_back({"nothing equipped", &bare, &barePushes, bareId, "TestLevel", config_.starterBike,
                     config_.starterRider, Json::array({0.25, 0.5, 0.75})});
    cases.push_back({"equipped bike", &equipped, &equippedPushes, equippedId, "Custom", equippedBike,
                     profile["riderData"], Json::array({0.1, 0.9})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = c.client->Request(kStartRide, {{"item", c.level}});
        ASSERT_EQ(ErrorCode(reply), 0);
        ASSERT_TRUE(WaitUntil([&] { return !c.pushes->bodies().empty(); }));
        const Json room = c.pushes->bodies().front();
        const Json& level = config_.rideLevels[c.level];
        EXPECT_EQ(room["roomId"].get<std::string>().size(), 24u);
        EXPECT_EQ(room["scene"], level["scene"]);
        EXPECT_EQ(room["roomType"], level["roomType"]);
        EXPECT_EQ(room["track"], level["track"]);
        EXPECT_EQ(room["customParams"], level["customParams"]);
        EXPECT_EQ(room["masterId"], c.id);
        ASSERT_EQ(room["users"].size(), 1u);
        const Json& user = room["users"][0];
        EXPECT_EQ(user["id"], c.id);
        EXPECT_EQ(user["name"], "Rider");
        EXPECT_EQ(user["bikeData"], c.bikeData);
        EXPECT_EQ(user["riderData"], c.riderData);
        ASSERT_EQ(room["bots"].size(), c.botDifficults.size());
        // Bots take their names from the configured list in order, and their ids count from 1:
        // index 0 is "bot-1". Their number follows the level's list of difficulties.
        for (size_t i = 0; i < room["bots"].size(); ++i) {
            EXPECT_EQ(room["bots"][i]["id"], "bot-" + std::to_string(i + 1));
            EXPECT_EQ(room["bots"][i]["name"], config_.rideBots[i]["name"]);
            EXPECT_EQ(room["bots"][i]["difficult"], c.botDifficults[i]);
        }
    }
    // The profile's globalRating reaches the room under the name "rating".
    const Json user = equippedPushes.bodies().front()["users"][0];
    EXPECT_EQ(user["rating"], 42);
    EXPECT_EQ(user["userBackground"], "background_free");
}

TEST_F(RideCommands, EveryStartIsRecordedBeforeTheReplyAndANewOneAbandonsTheOpenOne) {
    std::string id;
    Client& client = LoggedIn("recorded", &id);
    PushLog pushes;
    pushes.Listen(client);
    ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
    // There is no wait between the reply and this read, so the record must already be stored when
    // the reply is sent.
    auto rides = Rides(id);
    ASSERT_EQ(rides.size(), 1u);
    EXPECT_EQ(rides[0].level, "TestLevel");
    // The caller comes first and then the level's three bots, which makes four racers.
    EXPECT_EQ(rides[0].participants, Json::array({id, "bot-1", "bot-2", "bot-3"}));
    EXPECT_EQ(rides[0].minTime, 5);
    // A ride without a finished value is still open.
    EXPECT_FALSE(rides[0].finished.has_value());

    ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "Custom"}})), 0);
    rides = Rides(id);
    ASSERT_EQ(rides.size(), 2u);
    // The records come oldest first: the second start closes entry 0 as abandoned and leaves entry
    // 1 open.
    EXPECT_EQ(rides[0].finished, "abandoned");
    EXPECT_FALSE(rides[1].finished.has_value());
    EXPECT_EQ(rides[1].minTime, 12.5);
    ASSERT_TRUE(WaitUntil([&] { return pushes.bodies().size() == 2; }));
    // The id of the pushed room is the id of the stored ride, which links a room to its record.
    EXPECT_EQ(pushes.bodies()[0]["roomId"], rides[0].id);
    EXPECT_EQ(pushes.bodies()[1]["roomId"], rides[1].id);

    // Another profile's start leaves these alone.
    ASSERT_EQ(ErrorCode(LoggedIn("other").Request(kStartRide, {{"item", "TestLevel"}})), 0);
    EXPECT_FALSE(Rides(id)[1].finished.has_value());
}

}  // namespace RideCommandsTests
}  // namespace GameServerTest
