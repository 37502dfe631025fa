/*
 * Checks the end of a ride: how a finish is validated, what it grants, how a repeated finish is
 * answered, and how a racer is reported. The tests run the real sequence of login, start, then
 * finish or report, and change single fields of a valid body to reach a refusal. After a request
 * they look past the reply at the profile from a new login and at rides and reports read straight
 * from the database. That way a refused request is shown to change nothing and a repeated one to
 * grant nothing twice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace RideFinishTests {

using Tools::GameServer::ProfileStore;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kStartRide = "ride.rideHandler.startRide";
constexpr const char* kFinishRide = "ride.rideHandler.finishRide";
constexpr const char* kReportPlayer = "ride.rideHandler.reportPlayer";
// Stands for a key the case removes from the body.
const Json kRemove = "<remove>";

// A counter key of `count` "é" (two bytes each in UTF-8).
std::string NonAsciiKey(size_t count) {
    std::string key;
    // One character, two bytes: a count of 64 makes 64 characters but 128 bytes, which tells a
    // limit on characters from one on bytes.
    for (size_t i = 0; i < count; ++i) key += "\xC3\xA9";
    return key;
}

// Returns a changed copy, as the body is taken by value and the shared base stays as it was.
// Overrides work on top-level keys: a value replaces the old one whole or adds a new key, and the
// remove marker drops the key.
Json With(Json body, const Json& overrides) {
    for (const auto& [key, value] : overrides.items()) {
        if (value == kRemove) {
            // Erasing a key that is not there does nothing, so a case may remove it either way.
            body.erase(key);
        } else {
            body[key] = value;
        }
    }
    return body;
}

class RideFinish : public ServerFixture {
protected:
    void Register(GameServerHost& host) override {
        // Writes each key of the body as a profile change, so a test can set ratings and balances
        // before a race.
        host.handlers().Add("test.setProfile", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.items()) reply.Change(key, value);
        });
    }
    void Configure(GameServerConfig& config) override {
        // Balances are checked from zero.
        config.startingBalances = Json::object();
        // No quests: the finish's own changes are checked whole.
        config.quests["templates"] = Json::array();
        config.quests["tutorialGroups"] = Json::array();
        // A slot for the first place's case, which a finish without a free slot leaves out.
        folder_.Write("items/case_slot.json", R"({"type":"GameCaseSlotInfo","name":"Slot","index":1})");
        // Two rows for places and one for a race left early. The second row holds the edge values:
        // a currency with a count of 0, which must not be granted, and a rating loss of 20, which
        // can be more than the player has. Only the first place has a case.
        config.rideRewards = {
            {"places",
             {{{"rewardCurrencies",
                {{{"gameResource", "Coins"}, {"count", 100}}, {{"gameResource", "Gems"}, {"count", 2}}}},
               {"ratingDelta", 15},
               {"placePoints", 10},
               {"gameCase", "WoodenCase"}},
              {{"rewardCurrencies",
                {{{"gameResource", "Coins"}, {"count", 50}}, {{"gameResource", "Gems"}, {"count", 0}}}},
               {"ratingDelta", -20},
               {"placePoints", 4}}}},
            {"unfinished", {{"rewardCurrencies", Json::array()}, {"ratingDelta", -7}, {"placePoints", 0}}}};
    }

    // Opened anew for each call, so it shows what the server has stored by now.
    std::vector<ProfileStore::RideRecord> Rides(const std::string& profileId) {
        ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.Rides(profileId);
    }
    std::vector<ProfileStore::Report> Reports(const std::string& profileId) {
        ProfileStore store;
        std::string error;
        EXPECT_TRUE(store.Open(config_.databasePath, error)) << error;
        return store.Reports(profileId);
    }
    // Closes the player's open ride directly in the database. It returns nothing, so it can use
    // ASSERT, but a failure here ends only this function and not the calling test.
    void AbandonOpenRides(const std::string& profileId) {
        ProfileStore store;
        std::string error;
        ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
        store.AbandonOpenRides(profileId);
    }
    // The profile as the login reply shows it, without the count of logins that reading it adds to.
    Json Profile(const std::string& token) {
        const auto reply = Connect().Login(token);
        Json profile = reply ? reply->value("profileData", Json::object()) : Json::object();
        profile.erase("sessionsCount");
        return profile;
    }

    // TestLevel: four racers, a minimum time of 5 s.
    const Json finish_ = {{"rideDistance", 120}, {"flips", 2}, {"item", "TestLevel"}, {"position", 2}, {"time", 30.5}};
};

// Brings a new player into the state the row asks for, sends one changed finish and checks the
// code. After a refusal the profile must be as before and an open ride must still be open; after a
// success the record must hold what was sent.
TEST_F(RideFinish, FinishChecksTheCallerTheRaceAndEveryFieldBeforeItGrantsAnything) {
    // How far the player has come before the tested request. Setups other than NotLoggedIn and
    // NoRide have started a race on TestLevel.
    enum class Setup { NotLoggedIn, Banned, NoRide, Abandoned, Finished, Open };
    struct Case {
        const char* name;
        Setup setup;
        Json overrides;
        int32_t code;
    };
    Json manyCounters = Json::object();
    // These 33 keys are laid over the valid finish, which already has rideDistance and flips, so
    // the body carries 35 counters.
    for (int i = 0; i < 33; ++i) manyCounters["c" + std::to_string(i)] = 1;
    Json crashes = Json::array();
    // Each entry is valid and names a piece of its own, so the length of the list is the one thing
    // to refuse.
    for (int i = 0; i < 1001; ++i) crashes.push_back({{"itemId", "p" + std::to_string(i)}, {"crashes", 1}});
    const Json someCrashes = {{{"itemId", "Ramp"}, {"crashes", 2}}, {{"itemId", "Hill"}, {"crashes", 1}}};
    // Takes both fields as Json, so a row can also pass a value of the wrong type, such as the
    // text "2" for the count.
    auto crash = [](Json itemId, Json count) { return Json::array({{{"itemId", itemId}, {"crashes", count}}}); };
    // Limits are tried from both sides: a count of 1000000 passes and 1000001 does not, a time of
    // 5 passes and 4.9 does not. TestLevel has four racers, so place 5 is out of range. The value
    // 2^63 is one past the largest int64_t. Place and time belong together: -1 means a race left
    // early and is accepted only when both have it. A finished race compares times instead: 30.502
    // is 2 ms from the recorded 30.5 and counts as a different finish.
    const Case cases[] = {
        {"not logged in", Setup::NotLoggedIn, Json::object(), 401},
        {"banned", Setup::Banned, Json::object(), 403},
        {"no race started", Setup::NoRide, Json::object(), 404},
        {"the last race abandoned", Setup::Abandoned, Json::object(), 404},
        {"a second finish at another time", Setup::Finished, {{"time", 30.502}}, 409},
        {"a second finish at another place", Setup::Finished, {{"position", 3}}, 409},
        {"another level", Setup::Open, {{"item", "Other"}}, 409},
        {"item missing", Setup::Open, {{"item", kRemove}}, 400},
        {"item a number", Setup::Open, {{"item", 4}}, 400},
        {"position a float", Setup::Open, {{"position", 2.0}}, 400},
        {"position a text", Setup::Open, {{"position", "2"}}, 400},
        {"position missing", Setup::Open, {{"position", kRemove}}, 400},
        {"time a text", Setup::Open, {{"time", "30"}}, 400},
        {"time missing", Setup::Open, {{"time", kRemove}}, 400},
        {"position 0", Setup::Open, {{"position", 0}}, 400},
        {"position past the racers", Setup::Open, {{"position", 5}}, 400},
        {"position -2", Setup::Open, {{"position", -2}}, 400},
        {"position huge", Setup::Open, {{"position", uint64_t{1} << 63}}, 400},
        {"time -1 with a place", Setup::Open, {{"time", -1}}, 400},
        {"position -1 with a time", Setup::Open, {{"position", -1}}, 400},
        {"time below the minimum", Setup::Open, {{"time", 4.9}}, 400},
        {"time over an hour", Setup::Open, {{"time", 3600.5}}, 400},
        {"a counter key of 65 characters", Setup::Open, {{std::string(65, 'k'), 1}}, 400},
        {"33 counters", Setup::Open, manyCounters, 400},
        {"a negative count", Setup::Open, {{"flips", -1}}, 400},
        {"a count over a million", Setup::Open, {{"flips", 1000001}}, 400},
        {"a float count", Setup::Open, {{"flips", 1.5}}, 400},
        {"a text count", Setup::Open, {{"flips", "1"}}, 400},
        {"crashPoints an object", Setup::Open, {{"crashPoints", {{"Ramp", 2}}}}, 400},
        {"crashPoints a list of numbers", Setup::Open, {{"crashPoints", Json::array({1})}}, 400},
        {"a crash point without crashes", Setup::Open, {{"crashPoints", {{{"itemId", "Ramp"}}}}}, 400},
        {"a crash point without its piece", Setup::Open, {{"crashPoints", {{{"crashes", 1}}}}}, 400},
        {"a crash count of a text", Setup::Open, {{"crashPoints", crash("Ramp", "2")}}, 400},
        {"a crash count of 0", Setup::Open, {{"crashPoints", crash("Ramp", 0)}}, 400},
        {"a crash count over a million", Setup::Open, {{"crashPoints", crash("Ramp", 1000001)}}, 400},
        {"a float crash count", Setup::Open, {{"crashPoints", crash("Ramp", 1.5)}}, 400},
        {"an empty piece name", Setup::Open, {{"crashPoints", crash("", 1)}}, 400},
        {"a piece name of 129", Setup::Open, {{"crashPoints", crash(std::string(129, 'p'), 1)}}, 400},
        {"a piece name of a number", Setup::Open, {{"crashPoints", crash(7, 1)}}, 400},
        {"1001 crashPoints", Setup::Open, {{"crashPoints", crashes}}, 400},
        {"the crash bounds themselves", Setup::Open, {{"crashPoints", crash(std::string(128, 'p'), 1000000)}}, 0},
        {"no crash", Setup::Open, {{"crashPoints", Json::array()}}, 0},
        {"finished at the minimum time", Setup::Open, {{"time", 5}}, 0},
        {"finished with crash points", Setup::Open, {{"crashPoints", someCrashes}}, 0},
        {"a key of 64 characters and a count of a million", Setup::Open, {{std::string(64, 'k'), 1000000}}, 0},
        // 64 characters of two bytes each: a character count, not a byte count.
        {"a key of 64 two-byte characters", Setup::Open, {{NonAsciiKey(64), 1}}, 0},
        {"a key of 65 two-byte characters", Setup::Open, {{NonAsciiKey(65), 1}}, 400},
        {"left before the finish", Setup::Open, {{"position", -1}, {"time", -1}}, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays empty for the case without a login, which leaves the loop before the id is used.
        std::string id;
        const std::string token = "finish-" + std::to_string(++index);
        Client& client = c.setup == Setup::NotLoggedIn ? Connect() : LoggedIn(token, &id);
        if (c.setup != Setup::NotLoggedIn && c.setup != Setup::NoRide) {
            ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
        }
        if (c.setup == Setup::Abandoned) AbandonOpenRides(id);
        // This first finish is the plain valid body, place 2 at 30.5 s, which the tested request
        // then contradicts in time or place.
        if (c.setup == Setup::Finished) {
            ASSERT_EQ(ErrorCode(client.Request(kFinishRide, finish_)), 0);
        }
        // The ban comes after the race was started, because a banned player is refused a start as
        // well.
        if (c.setup == Setup::Banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        // Taken after the setup, so for a finished race it already includes what the first finish
        // granted.
        const Json before = c.setup == Setup::NotLoggedIn ? Json::object() : Profile(token);
        const auto reply = client.Request(kFinishRide, With(finish_, c.overrides));
        ASSERT_EQ(ErrorCode(reply), c.code);
        if (c.setup == Setup::NotLoggedIn) continue;
        const auto rides = Rides(id);
        if (c.code != 0) {
            // Nothing granted, nothing recorded.
            if (c.setup != Setup::Banned) {
                EXPECT_EQ(Profile(token), before);
            }
            // The other setups have no open ride to look at: one has no record at all, and in the
            // rest the ride is already closed.
            if (c.setup == Setup::Open || c.setup == Setup::Banned) {
                ASSERT_EQ(rides.size(), 1u);
                EXPECT_FALSE(rides[0].finished.has_value());
                EXPECT_FALSE(rides[0].result.has_value());
            }
            continue;
        }
        ASSERT_EQ(rides.size(), 1u);
        EXPECT_EQ(rides[0].finished, "finished");
        ASSERT_TRUE(rides[0].result.has_value());
        const Json body = With(finish_, c.overrides);
        EXPECT_EQ((*rides[0].result)["position"], body["position"]);
        // Both sides are read as double, so a time sent as the integer 5 compares by value.
        EXPECT_EQ((*rides[0].result)["time"].get<double>(), body["time"].get<double>());
        // A finish without crashPoints is recorded with an empty list.
        EXPECT_EQ((*rides[0].result)["crashPoints"], body.value("crashPoints", Json::array()));
        Json counters = body;
        // What remains after the four known keys counts as counters. The valid body leaves
        // rideDistance 120 and flips 2.
        for (const char* key : {"item", "position", "time", "crashPoints"}) counters.erase(key);
        // Compared whole, so no counter may be lost, renamed or added.
        EXPECT_EQ((*rides[0].result)["counters"], counters);
    }
}

// Sets a starting profile, finishes a race and compares the reply, the stored profile and the ride
// record with the row. The finish is then repeated, once as the same and once as a different one,
// and neither may move the profile.
TEST_F(RideFinish, TheServerGrantsByPlaceOnceAndTheChangesReachTheProfile) {
    struct Case {
        const char* name;
        Json startProfile;
        Json finish;
        Json currencies;
        // The change really applied, which can be smaller than the table's: a rating of 12 with a
        // loss of 20 stops at 0, so the delta is -12.
        int64_t ratingDelta;
        int64_t placePoints;
        // Null stands for a reply without a case.
        Json gameCase;
        // The complete set of expected changes, holding resulting values and not differences.
        Json profile;
    };
    // In the first row 100 + 15 = 115 passes the old maximum of 110 and raises it, and 5 + 100
    // coins make 105. In the third, place 4 lies past the two table rows and takes the second: 50
    // - 20 = 30, which also becomes the maximum as none was set. In the last, 50 - 7 = 43 leaves
    // the maximum at 60, and the key is still listed among the changes.
    const Case cases[] = {
        {"first place",
         {{"globalRating", 100}, {"maxRating", 110}, {"Coins@count", 5}},
         {{"position", 1}, {"time", 20}},
         {{{"gameResource", "Coins"}, {"count", 100}}, {{"gameResource", "Gems"}, {"count", 2}}},
         15,
         10,
         "WoodenCase",
         {{"globalRating", 115},
          {"maxRating", 115},
          {"Coins@count", 105},
          {"Gems@count", 2},
          {"Slot@case", "WoodenCase"},
          {"Slot@unlocking", false}}},
        {"second place: a count of 0 grants nothing, the rating never below 0",
         {{"globalRating", 12}, {"maxRating", 40}},
         {{"position", 2}, {"time", 20}},
         {{{"gameResource", "Coins"}, {"count", 50}}},
         -12,
         4,
         nullptr,
         {{"globalRating", 0}, {"maxRating", 40}, {"Coins@count", 50}}},
        {"a place past the table takes its last row",
         {{"globalRating", 50}},
         {{"position", 4}, {"time", 20}},
         {{{"gameResource", "Coins"}, {"count", 50}}},
         -20,
         4,
         nullptr,
         {{"globalRating", 30}, {"maxRating", 30}, {"Coins@count", 50}}},
        {"left before the finish",
         {{"globalRating", 50}, {"maxRating", 60}},
         {{"position", -1}, {"time", -1}},
         Json::array(),
         -7,
         0,
         nullptr,
         {{"globalRating", 43}, {"maxRating", 60}}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string token = "grant-" + std::to_string(++index);
        std::string id;
        Client& client = LoggedIn(token, &id);
        // The profile must be set before the finish, since the new rating and balances are worked
        // out from it.
        ASSERT_EQ(ErrorCode(client.Request("test.setProfile", c.startProfile)), 0);
        ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
        // The client's own rewards are ignored: the server's table decides.
        const Json body = With(With(finish_, c.finish), {{"ratingDelta", 1000}});
        const auto reply = client.Request(kFinishRide, body);
        ASSERT_EQ(ErrorCode(reply), 0);
        EXPECT_EQ((*reply)["rewardCurrencies"], c.currencies);
        EXPECT_EQ((*reply)["ratingDelta"], c.ratingDelta);
        EXPECT_EQ((*reply)["placePoints"], c.placePoints);
        EXPECT_EQ(reply->value("gameCase", Json()), c.gameCase);
        // An exact comparison: a change the row does not list fails the test, which is why quests
        // and starting balances are emptied in the configuration.
        EXPECT_EQ((*reply)["changes"], c.profile);
        const Json stored = Profile(token);
        for (const auto& [key, value] : c.profile.items()) EXPECT_EQ(stored[key], value) << key;
        // The ride record keeps the granted case together with the result.
        EXPECT_EQ(Rides(id)[0].result->at("rewards").value("gameCase", Json()), c.gameCase);

        // The same finish again (within the millisecond), as after a lost reply: the same
        // reply and nothing more granted.
        Json first = *reply;
        // The guid belongs to the single message and would make two otherwise equal replies
        // differ.
        first.erase("messageGuid");
        // For a race left early the time is the marker -1, which must not be shifted, so the
        // repeat sends it unchanged. The contradicting finish then sends 20 with place -1: an open
        // race answers such a pair with 400, but this race is finished and the answer is 409.
        const double time = body["time"].get<double>();
        auto again = client.Request(kFinishRide, With(body, {{"time", time < 0 ? time : time + 0.0004}}));
        ASSERT_EQ(ErrorCode(again), 0);
        again->erase("messageGuid");
        EXPECT_EQ(*again, first);
        // Equal to the profile after the first finish, so the repeated reply came without a second
        // grant.
        EXPECT_EQ(Profile(token), stored);
        // Another finish of the finished race is refused.
        EXPECT_EQ(ErrorCode(client.Request(kFinishRide, With(body, {{"time", time < 0 ? 20 : time + 0.002}}))), 409);
        EXPECT_EQ(Profile(token), stored);
    }
}

// The rewards' currencies are catalogue currencies, so their moves are reported.
class RideFinishReported : public RideFinish {
protected:
    void Configure(GameServerConfig& config) override {
        // The base comes first: the reward table, the case slot and the empty quests are needed
        // here as well.
        RideFinish::Configure(config);
        folder_.Write("items/ride_currencies.json", R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                                                      {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01}])");
    }
};

// Sends crash points with a repeated piece and checks the stored sums, then the reported event,
// then that a repeat changes neither.
TEST_F(RideFinishReported, TheFinishStoresItsCrashPointsSummedPerPieceAndReportsItsGrant) {
    std::string id;
    Client& client = LoggedIn("crashes", &id);
    ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
    // A track using "Flat" twice sends it twice.
    const Json points = {{{"itemId", "Flat"}, {"crashes", 2}},
                         {{"itemId", "Ramp"}, {"crashes", 1}},
                         {{"itemId", "Flat"}, {"crashes", 3}}};
    const auto reply = client.Request(kFinishRide, With(finish_, {{"crashPoints", points}}));
    ASSERT_EQ(ErrorCode(reply), 0);
    const auto rides = Rides(id);
    ASSERT_EQ(rides.size(), 1u);
    // Flat comes twice and is summed, 2 + 3 = 5. The extra parentheses keep the commas inside the
    // braces from being taken as macro arguments.
    EXPECT_EQ(host_->CrashPoints(rides[0].id), (Json{{"Flat", 5}, {"Ramp", 1}}));
    // Place 2 grants 50 coins and no gems: one event, named by the route, about the level.
    EXPECT_EQ(reply->value("analyticEvents", Json()), (Json::array({{{"platform", "ProductAnalytics"},
                                                                     {"eventType", "ResourceSource"},
                                                                     {"eventName", "finishRide"},
                                                                     {"currency", "Coins"},
                                                                     {"count", 50},
                                                                     {"contextItem", "TestLevel"}}})));
    // A repeated finish gets the same reply, and stores nothing twice.
    const auto again = client.Request(
        kFinishRide, With(finish_, {{"crashPoints", points}, {"messageGuid", reply->value("messageGuid", "")}}));
    // The repeat carries the first reply's guid, so here the replies can be compared whole, with
    // the guid and the events.
    EXPECT_EQ(again, reply);
    EXPECT_EQ(host_->CrashPoints(rides[0].id), (Json{{"Flat", 5}, {"Ramp", 1}}));
}

// Changes single fields of a valid report and checks the code and the stored reports. A report is
// accepted during the race and after its finish, but once for each racer.
TEST_F(RideFinish, ReportChecksTheRaceTheRacerAndEveryValueAndRecordsOnce) {
    // Reported means that the same racer has already been reported in this race; the setups
    // otherwise match those of the finish test.
    enum class Setup { NotLoggedIn, Banned, NoRide, Open, Finished, Reported };
    struct Case {
        const char* name;
        Setup setup;
        Json overrides;
        int32_t code;
    };
    // A complete valid report. The sender's time of -1 is accepted here beside a place of 3,
    // unlike in a finish, where the two must agree.
    const Json report = {{"comment", "rammed me"}, {"playerId", "bot-2"},       {"playerType", "Bot"},
                         {"playerFinished", true}, {"playerFinishTime", 31.5},  {"playerFinishPosition", 1},
                         {"senderFinishTime", -1}, {"senderFinishPosition", 3}, {"wasConnected", true},
                         {"connected", false}};
    // The comment limit counts UTF-16 code units: 500 letters pass and 501 do not. A null comment
    // is allowed, a number is not. The text "<self>" stands for the caller's id, which is known
    // only after the login.
    const Case cases[] = {
        {"not logged in", Setup::NotLoggedIn, Json::object(), 401},
        {"banned", Setup::Banned, Json::object(), 403},
        {"no race", Setup::NoRide, Json::object(), 404},
        {"not a racer", Setup::Open, {{"playerId", "bot-9"}}, 404},
        {"the caller", Setup::Open, {{"playerId", "<self>"}}, 400},
        {"playerId a number", Setup::Open, {{"playerId", 2}}, 400},
        {"playerId missing", Setup::Open, {{"playerId", kRemove}}, 400},
        {"playerFinished a text", Setup::Open, {{"playerFinished", "yes"}}, 400},
        {"playerFinishTime a text", Setup::Open, {{"playerFinishTime", "1"}}, 400},
        {"senderFinishPosition a float", Setup::Open, {{"senderFinishPosition", 1.5}}, 400},
        {"connected a number", Setup::Open, {{"connected", 1}}, 400},
        {"an unknown player type", Setup::Open, {{"playerType", "Robot"}}, 400},
        {"playerType missing", Setup::Open, {{"playerType", kRemove}}, 400},
        {"comment a number", Setup::Open, {{"comment", 5}}, 400},
        {"comment of 501 code units", Setup::Open, {{"comment", std::string(501, 'a')}}, 400},
        {"comment of 251 surrogate pairs",
         Setup::Open,
         {{"comment",
           [] {
               std::string text;
               // Each of these characters takes four bytes in UTF-8 and two code units in UTF-16,
               // so 251 of them make 502 units, over the limit of 500 though the character count
               // is below it.
               for (int i = 0; i < 251; ++i) text += "\xF0\x9F\x98\x80";
               return text;
           }()}},
         400},
        {"the same racer twice", Setup::Reported, Json::object(), 409},
        {"comment of 500 code units", Setup::Open, {{"comment", std::string(500, 'a')}}, 0},
        {"comment null", Setup::Open, {{"comment", nullptr}}, 0},
        {"after the finish", Setup::Finished, Json::object(), 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string id;
        Client& client = c.setup == Setup::NotLoggedIn ? Connect() : LoggedIn("report-" + std::to_string(++index), &id);
        if (c.setup != Setup::NotLoggedIn && c.setup != Setup::NoRide) {
            ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
        }
        if (c.setup == Setup::Finished) {
            ASSERT_EQ(ErrorCode(client.Request(kFinishRide, finish_)), 0);
        }
        // The first report uses the unchanged body, so the tested one names the same racer in the
        // same race.
        if (c.setup == Setup::Reported) {
            ASSERT_EQ(ErrorCode(client.Request(kReportPlayer, report)), 0);
        }
        if (c.setup == Setup::Banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        Json overrides = c.overrides;
        // Puts the caller's id in place of the marker. The value lookup falls back to null, so
        // rows without a playerId pass through unchanged.
        if (overrides.value("playerId", Json()) == "<self>") overrides["playerId"] = id;
        const Json body = With(report, overrides);
        const auto reply = client.Request(kReportPlayer, body);
        ASSERT_EQ(ErrorCode(reply), c.code);
        if (c.setup == Setup::NotLoggedIn) continue;
        const auto reports = Reports(id);
        if (c.code != 0) {
            // A refused second report leaves the first one in place; the other refusals must store
            // nothing.
            EXPECT_EQ(reports.size(), c.setup == Setup::Reported ? 1u : 0u);
            continue;
        }
        ASSERT_EQ(reports.size(), 1u);
        // The report is tied to the player's latest ride, whether that is open or finished.
        EXPECT_EQ(reports[0].raceId, Rides(id).back().id);
        EXPECT_EQ(reports[0].reporterId, id);
        EXPECT_EQ(reports[0].playerId, "bot-2");
        EXPECT_EQ(reports[0].playerType, "Bot");
        // Also covers the null comment, which has to be stored as null and not as an empty text.
        EXPECT_EQ(reports[0].data["comment"], body["comment"]);
        EXPECT_EQ(reports[0].data["playerFinishTime"], 31.5);
        EXPECT_EQ(reports[0].data["connected"], false);
        // The reply carries no data.
        Json rest = *reply;
        // Only these two keys may be in the reply; what is left after removing them must be
        // nothing.
        for (const char* key : {"result", "messageGuid"}) rest.erase(key);
        EXPECT_TRUE(rest.empty()) << rest.dump();
    }
}

// Sends one comment that mixes control characters, a line feed and a two-byte letter, and compares
// the stored text. The body has just three fields, so the race details of a report may be left
// out.
TEST_F(RideFinish, ReportCommentsAreStoredWithoutControlCharactersButWithLineFeeds) {
    std::string id;
    Client& client = LoggedIn("comment", &id);
    ASSERT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
    // The pieces are joined at run time because a hex escape takes in all hex digits that follow:
    // written in one literal, \x85 would swallow the "e" of "end".
    const std::string comment = std::string("line one\nline\ttwo\r\x01\x7F") + "\xC2\x85" + "end \xC3\xA9";
    ASSERT_EQ(
        ErrorCode(client.Request(kReportPlayer, {{"comment", comment}, {"playerId", "bot-1"}, {"playerType", "Bot"}})),
        0);
    const auto reports = Reports(id);
    ASSERT_EQ(reports.size(), 1u);
    // The tab, the carriage return, 0x01, 0x7F and the two-byte control character U+0085 are gone
    // without a space in their place, so "line", "two" and "end" run together. The line feed and
    // the é stay.
    EXPECT_EQ(reports[0].data["comment"], "line one\nlinetwoend \xC3\xA9");
}

}  // namespace RideFinishTests
}  // namespace GameServerTest
