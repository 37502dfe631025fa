/*
 * Drives the leaderboard route of a test server and compares its rows with the profiles put in
 * beforehand. Put stores profiles directly through the host, Player logs a client in and sets its
 * rating by a test route, and Get asks for a board that Rows shortens to "id@index" texts. Some
 * tests stop the host or open its database file themselves, to look at the ratings table, its
 * writes and its query plans. The derived fixtures change the config, one to fill every part of a
 * public record and one to shrink the page.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_config.h"
#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/rating_table.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace LeaderboardTests {

using Tools::GameServer::ProfileStore;
using Tools::GameServer::RatingTable;
using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kGetPlayers = "leaderboard.leaderboardHandler.getPlayers";

// The leading zeros make the ids sort as text in the order of their numbers up to 999: 7 gives
// p007, which comes before p010.
std::string Id(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "p%03d", i);
    return text;
}

class Leaderboard : public ServerFixture {
protected:
    void Register(GameServerHost& host) override {
        host.handlers().Add("test.setProfile", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.items()) {
                // The message id belongs to the request, so it is kept from becoming a profile
                // value; every other key is asked for as a change.
                if (key != "messageGuid") reply.Change(key, value);
            }
        });
        // Writes the profile itself, then asks for a change: the change must merge into what it wrote.
        host.handlers().Add("test.writeThenChange", [](Session& session, const Json&, Reply& reply) {
            Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            profile["globalRating"] = 555;
            session.server().store().SaveProfile(session.profileId(), profile);
            reply.Change("userName", "Changed");
        });
        // Writes the profile itself, then fails: the transaction must keep nothing of it.
        host.handlers().Add("test.writeThenFail", [](Session& session, const Json&, Reply& reply) {
            Json profile;
            session.server().store().LoadProfile(session.profileId(), profile);
            profile["globalRating"] = 1000000;
            profile["countryCode"] = "ZZ";
            session.server().store().SaveProfile(session.profileId(), profile);
            reply.Fail(409, "failed after writing");
        });
    }
    void Configure(GameServerConfig& config) override {
        // There is one entry under places, so a finish in position 1 adds 40 to the rating. The
        // finish test counts on that number.
        config.rideRewards = {
            {"places", {{{"rewardCurrencies", Json::array()}, {"ratingDelta", 40}, {"placePoints", 0}}}},
            {"unfinished", {{"rewardCurrencies", Json::array()}, {"ratingDelta", 0}, {"placePoints", 0}}}};
    }

    // The function returns void because ASSERT_TRUE can be used only in such a function. The
    // banned key is written only when it is true, so an ordinary profile does not have it.
    void Put(const std::string& id, int64_t rating, const std::string& country = "XX", bool banned = false) {
        Json profile = {{"userName", "Name " + id}, {"countryCode", country}, {"globalRating", rating}};
        if (banned) profile["banned"] = true;
        ASSERT_TRUE(host_->PutProfile(id, profile));
    }
    // A logged-in player with the given rating and country.
    Client& Player(const std::string& token, int64_t rating, const std::string& country, std::string* id) {
        Client& client = LoggedIn(token, id);
        // This is an EXPECT because the function returns the client, and an ASSERT would need it
        // to return void.
        EXPECT_EQ(ErrorCode(client.Request("test.setProfile", {{"globalRating", rating}, {"countryCode", country}})),
                  0);
        return client;
    }
    // "<id>@<index>" of each row.
    static std::vector<std::string> Rows(const std::optional<Json>& reply) {
        std::vector<std::string> rows;
        // A missing or refused reply gives an empty list, so a comparison with the expected rows
        // fails instead of reading players from a reply that has none.
        if (!reply || !reply->value("result", false)) return rows;
        for (const Json& row : reply->at("players")) {
            rows.push_back(row.value("id", "?") + "@" + std::to_string(row.value("index", -1)));
        }
        return rows;
    }
    // The extra keys are laid over the body last, so one named useCountry would win over the
    // argument. The country test uses them to send keys the route must not follow.
    static std::optional<Json> Get(Client& client, bool useCountry, Json extra = Json::object()) {
        Json body = {{"useCountry", useCountry}};
        for (const auto& [key, value] : extra.items()) body[key] = value;
        return client.Request(kGetPlayers, body);
    }
};

TEST_F(Leaderboard, ThePageIsBoundedInOrderAndAFarCallerFollowsIt) {
    // Ratings run from 10000 down to 8510 in steps of 10. Id(118) has 8820 and Id(119) has 8810,
    // so a caller with 8815 has 119 players above and the zero-based index 119.
    for (int i = 0; i < 150; ++i) Put(Id(i), 10000 - i * 10);
    std::string me;
    // Between the 119th and the 120th: place 120.
    Client& client = Player("far", 8815, "XX", &me);
    const auto reply = Get(client, false);
    ASSERT_EQ(ErrorCode(reply), 0);
    const Json& players = reply->at("players");
    // The page itself holds 100 rows, and the caller, being outside it, is added as one more at
    // the end with the true index.
    ASSERT_EQ(players.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE(i);
        const Json& row = players[static_cast<size_t>(i)];
        EXPECT_EQ(row, (Json{{"id", Id(i)},
                             {"name", "Name " + Id(i)},
                             {"avatarUrl", ""},
                             {"country", "XX"},
                             {"rating", 10000 - i * 10},
                             {"score", 10000 - i * 10},
                             {"index", i}}));
    }
    EXPECT_EQ(players[100]["id"], me);
    EXPECT_EQ(players[100]["index"], 119);
    EXPECT_EQ(players[100]["score"], 8815);

    // On the page, the caller is not repeated.
    ASSERT_EQ(ErrorCode(client.Request("test.setProfile", {{"globalRating", 9995}})), 0);
    const std::vector<std::string> rows = Rows(Get(client, false));
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows[0], Id(0) + "@0");
    EXPECT_EQ(rows[1], me + "@1");
    EXPECT_EQ(rows[99], Id(98) + "@99");
}

TEST_F(Leaderboard, EqualRatingsGoByProfileId) {
    Put("b", 500);
    Put("a", 500);
    Put("d", 500);
    Put("c", 700);
    std::string me;
    Client& client = Player("ties", 500, "XX", &me);
    // The caller's generated id takes its place among the tied ones by its text.
    std::vector<std::string> expected = {"c@0"};
    std::vector<std::string> tied = {"a", "b", "d", me};
    std::sort(tied.begin(), tied.end());
    // The 700 of "c" takes index 0, so the four tied players hold 1 to 4 in the order of their
    // ids.
    for (size_t i = 0; i < tied.size(); ++i) expected.push_back(tied[i] + "@" + std::to_string(i + 1));
    EXPECT_EQ(Rows(Get(client, false)), expected);
}

TEST_F(Leaderboard, ACountryBoardRanksOnlyTheCallersStoredCountry) {
    Put("de1", 900, "DE");
    Put("fr1", 800, "FR");
    Put("de2", 700, "DE");
    Put("fr2", 600, "FR");
    std::string me;
    Client& client = Player("country", 750, "DE", &me);
    // The caller's 750 lies between 900 and 700. Indexes count within the country: de2 is at 2
    // here but at 3 on the global board below, where fr1 stands above it as well.
    const std::vector<std::string> germany = {"de1@0", me + "@1", "de2@2"};
    EXPECT_EQ(Rows(Get(client, true)), germany);
    // The request cannot name another country.
    EXPECT_EQ(Rows(Get(client, true, {{"countryCode", "FR"}, {"country", "FR"}})), germany);
    EXPECT_EQ(Rows(Get(client, false)), (std::vector<std::string>{"de1@0", "fr1@1", me + "@2", "de2@3", "fr2@4"}));

    // A country change through the profile moves the player at once.
    ASSERT_EQ(ErrorCode(client.Request("test.setProfile", {{"countryCode", "FR"}})), 0);
    // In the new country the same 750 falls between fr1 with 800 and fr2 with 600. The rating was
    // not sent again, so changing the country alone must keep it.
    EXPECT_EQ(Rows(Get(client, true)), (std::vector<std::string>{"fr1@0", me + "@1", "fr2@2"}));
}

TEST_F(Leaderboard, BannedProfilesAreNotListedAndABannedCallerIsRefused) {
    Put("hidden", 900, "XX", true);
    Put("shown", 800);
    std::string me;
    Client& client = Player("ban", 100, "XX", &me);
    // The hidden profile has the highest rating, 900, yet it takes no place: the first listed
    // player still gets index 0.
    EXPECT_EQ(Rows(Get(client, false)), (std::vector<std::string>{"shown@0", me + "@1"}));
    // A ban set through the host has to show on the very next read, without a profile change by
    // the player. The caller moves up from index 1 to 0.
    ASSERT_TRUE(host_->SetBanned("shown", true));
    EXPECT_EQ(Rows(Get(client, false)), (std::vector<std::string>{me + "@0"}));
    // Lifting the ban brings the row back with the rating it was stored with, 900, so it stands
    // above the caller's 100.
    ASSERT_TRUE(host_->SetBanned("hidden", false));
    EXPECT_EQ(Rows(Get(client, false)), (std::vector<std::string>{"hidden@0", me + "@1"}));
}

TEST_F(Leaderboard, RequestsAreCheckedBeforeAnythingIsRead) {
    std::string banned;
    Client& bannedClient = Player("refused", 100, "XX", &banned);
    // The ban comes after the login, so the 403 case is about a session that is already open.
    ASSERT_TRUE(host_->SetBanned(banned, true));
    Client& client = Player("checks", 100, "XX", nullptr);
    Client& anonymous = Connect();
    struct Case {
        const char* name;
        Client* client;
        Json body;
        int32_t code;
    };
    // Only a real JSON boolean is accepted. The text "true", the number 1 and null are refused
    // with 400 just as a missing key is, so none of them is converted or taken as false.
    const Case cases[] = {
        {"not logged in", &anonymous, {{"useCountry", false}}, 401},
        {"banned", &bannedClient, {{"useCountry", false}}, 403},
        {"missing", &client, Json::object(), 400},
        {"text", &client, {{"useCountry", "true"}}, 400},
        {"number", &client, {{"useCountry", 1}}, 400},
        {"null", &client, {{"useCountry", nullptr}}, 400},
        {"boolean", &client, {{"useCountry", true}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorCode(c.client->Request(kGetPlayers, c.body)), c.code);
    }
}

TEST_F(Leaderboard, TheFinishMovesThePlayerAndAFailedCommandLeavesTheRatingsAsTheyWere) {
    Put("ahead", 120);
    std::string me;
    Client& client = Player("racer", 100, "XX", &me);
    ASSERT_EQ(Rows(Get(client, false)), (std::vector<std::string>{"ahead@0", me + "@1"}));

    // The route stores a rating of 1000000 and the country ZZ before it fails. Both boards are
    // read afterwards: a kept rating would put the caller first on the global one, and a kept
    // country would drop "ahead" from the country one.
    ASSERT_EQ(ErrorCode(client.Request("test.writeThenFail")), 409);
    EXPECT_EQ(Rows(Get(client, false)), (std::vector<std::string>{"ahead@0", me + "@1"}));
    EXPECT_EQ(Rows(Get(client, true)), (std::vector<std::string>{"ahead@0", me + "@1"}));

    ASSERT_EQ(ErrorCode(client.Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
    ASSERT_EQ(ErrorCode(client.Request("ride.rideHandler.finishRide",
                                       {{"item", "TestLevel"}, {"position", 1}, {"time", 30.5}})),
              0);
    const auto reply = Get(client, false);
    EXPECT_EQ(Rows(reply), (std::vector<std::string>{me + "@0", "ahead@1"}));
    // The caller's 100 plus the 40 for first place gives 140, which passes the 120 of "ahead".
    EXPECT_EQ(reply->at("players")[0]["score"], 140);
}

TEST_F(Leaderboard, AHandlersOwnProfileWriteKeepsItsRatingBesideTheChanges) {
    std::string me;
    Client& client = Player("writer", 100, "XX", &me);
    // The handler saves 555 itself and only asks for the name through the reply. If the change
    // were merged into a profile read before the handler ran, the old rating of 100 would come
    // back.
    ASSERT_EQ(ErrorCode(client.Request("test.writeThenChange")), 0);
    const Json profile = (*Connect().Login("writer", false))["profileData"];
    EXPECT_EQ(profile.value("globalRating", 0), 555);
    EXPECT_EQ(profile.value("userName", ""), "Changed");
    // The board is read as well as the profile, because the rating is kept in a table of its own
    // and both must hold 555.
    const auto reply = Get(client, false);
    ASSERT_EQ(Rows(reply), (std::vector<std::string>{me + "@0"}));
    EXPECT_EQ(reply->at("players")[0]["score"], 555);
}

// A profile write that leaves the rating and country as they were leaves the rating's row
// (and its two indexes) unwritten; a change still reaches it.
TEST_F(Leaderboard, ARatingRowIsWrittenOnlyWhenItChanges) {
    Put("p", 300, "DE");
    // The host is stopped so that the store opened below is the one writing to the database while
    // the rows are counted.
    host_->Stop();
    ProfileStore store;
    std::string error;
    ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
    const auto changesOfSave = [&](const Json& profile) {
        // SQLite counts the rows changed on this connection since it was opened, so the difference
        // is what a single save wrote. Updates of index entries are not part of the count.
        const int before = sqlite3_total_changes(store.database());
        store.SaveProfile("p", profile);
        return sqlite3_total_changes(store.database()) - before;
    };
    Json profile = {{"userName", "Other name"}, {"countryCode", "DE"}, {"globalRating", 300}};
    EXPECT_EQ(changesOfSave(profile), 1);  // the profile's row only
    profile["globalRating"] = 310;
    // One change is the profile's row and the other the rating's row. The country change below
    // costs the same two.
    EXPECT_EQ(changesOfSave(profile), 2);
    profile["countryCode"] = "FR";
    EXPECT_EQ(changesOfSave(profile), 2);
    // The rating and the country were changed by separate saves, so the row must show both: 310
    // from the first and FR from the second.
    const auto place = store.ratings().PlaceOf("p", true);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->row.rating, 310);
    EXPECT_EQ(place->country, "FR");
}

TEST_F(Leaderboard, BothReadsRunOverTheIndexes) {
    // The remainder by 37 gives many equal ratings among 300 profiles, and the countries get 150
    // each, so the plans are made on a table with ties and with both boards filled.
    for (int i = 0; i < 300; ++i) Put(Id(i), i % 37, i % 2 == 0 ? "DE" : "FR");
    ProfileStore store;
    std::string error;
    ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
    for (const char* sql : {RatingTable::PageSql(false), RatingTable::PageSql(true), RatingTable::PlaceSql(false),
                            RatingTable::PlaceSql(true)}) {
        SCOPED_TRACE(sql);
        sqlite3_stmt* plan = nullptr;
        // EXPLAIN QUERY PLAN makes the statement return the steps SQLite would take, one per row,
        // instead of running the query. No values have to be bound for that.
        ASSERT_EQ(sqlite3_prepare_v2(store.database(), (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(), -1, &plan,
                                     nullptr),
                  SQLITE_OK);
        int lines = 0;
        while (sqlite3_step(plan) == SQLITE_ROW) {
            const std::string detail = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
            ++lines;
            // A temporary B-tree in a plan means that SQLite sorts the rows itself. The order must
            // come from the index, or the cost of a page would grow with the number of players.
            EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << detail;
            // Walking along an index is allowed; a SCAN line without the word INDEX would be a
            // walk over the table itself.
            if (detail.rfind("SCAN", 0) == 0) {
                EXPECT_NE(detail.find("INDEX"), std::string::npos) << detail;
            }
        }
        sqlite3_finalize(plan);
        // Without a single plan line the loop above would have checked nothing and the test would
        // still pass.
        EXPECT_GT(lines, 0);
    }
}

TEST_F(Leaderboard, ATableMadeOnAnOlderDatabaseIsFilledFromItsProfiles) {
    Put("kept", 300, "DE");
    Put("banned", 900, "DE", true);
    host_->Stop();
    {
        // The store lives in a block of its own so that it is gone before Restart brings the host
        // back on the same database.
        ProfileStore store;
        std::string error;
        ASSERT_TRUE(store.Open(config_.databasePath, error)) << error;
        // With the table dropped, the profiles are all that is left, and the next start has to
        // build the ratings again from them.
        ASSERT_EQ(sqlite3_exec(store.database(), "DROP TABLE ratings", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    Restart();
    std::string me;
    Client& client = Player("older", 100, "DE", &me);
    // The rebuilt table must keep the country and leave the banned profile out, although its 900
    // is the highest rating. The player who logs in after the restart is then ranked beside the
    // restored one.
    EXPECT_EQ(Rows(Get(client, true)), (std::vector<std::string>{"kept@0", me + "@1"}));
}

TEST_F(Leaderboard, TheHostsDispatchWithoutASocketAnswersAsTheConnectorDoes) {
    for (int i = 0; i < 3; ++i) Put(Id(i), 300 - i, "DE");
    std::string me;
    Client& client = Player("direct", 250, "DE", &me);
    for (const bool useCountry : {false, true}) {
        SCOPED_TRACE(useCountry);
        // Both ways get the same body, message id included, so a difference between the replies
        // can come only from the way the request was dispatched.
        const Json body = {{"useCountry", useCountry}, {"messageGuid", "direct-1"}};
        const auto overSocket = client.Request(kGetPlayers, body);
        const std::optional<std::string> direct = host_->DispatchAs(me, kGetPlayers, body.dump());
        ASSERT_TRUE(overSocket && direct);
        // The replies are compared as parsed values, so spacing does not matter, but every key and
        // value does.
        EXPECT_EQ(Json::parse(*direct), *overSocket);
    }
    // The rights still hold.
    ASSERT_TRUE(host_->SetBanned(me, true));
    // DispatchAs is given a profile id instead of a client, and a banned profile must be refused
    // there with the same 403.
    const std::optional<std::string> refused = host_->DispatchAs(me, kGetPlayers, R"({"useCountry": false})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(ErrorCode(Json::parse(*refused)), 403);
    // Id(0) was only put into the store and did not log in. It still passes the check of rights,
    // so the empty body is what fails, with 400 for the missing useCountry.
    EXPECT_EQ(ErrorCode(Json::parse(*host_->DispatchAs(Id(0), kGetPlayers, "{}"))), 400);
}

// The rows are written as text straight from the stored profiles: each must stay the
// player's short public record (the records route's), key for key and in order, with its place.
class RecordRows : public Leaderboard {
protected:
    void Configure(GameServerConfig& config) override {
        // The base class sets the ride rewards first. The lines after it supply what a clan and a
        // picture need: the logo and the country that createClan names, and an address pattern for
        // gpg pictures.
        Leaderboard::Configure(config);
        folder_.Write("items/clans.json", R"([{"type":"ClanLogoInfo","name":"Logo1"},
                                              {"type":"CountryInfo","name":"FR"}])");
        // A new player's 700 coins cover the clan's price of 500, so createClan can succeed
        // without any grant.
        config.startingBalances = {{"coins", 700}};
        config.clanPrice = {{"count", 500}, {"gameResource", "coins"}};
        // The part of the social id after "gpg:" goes in place of {0} with its slash encoded:
        // gpg:a/b ends as /pictures/a%2Fb.png.
        config.socialPictureFormats = {{"gpg", "{httpRoot}/pictures/{0}.png"}};
    }
};

TEST_F(RecordRows, ARowIsThePlayersPublicRecordWithItsPlace) {
    // Names and ratings as a profile may hold them: the rows' text must escape, keep UTF-8
    // and fall back exactly as the record's values do.
    ASSERT_TRUE(
        host_->PutProfile("quote", {{"userName", "say \"hi\" \\ back"}, {"countryCode", "FR"}, {"globalRating", 900}}));
    ASSERT_TRUE(
        host_->PutProfile("utf8", {{"userName", "Ездок 🏍"}, {"countryCode", "FR"}, {"globalRating", 800}}));
    ASSERT_TRUE(host_->PutProfile("bare", {{"globalRating", 700}}));  // no name, no country
    // The name is a number, so the row must show an empty one. The rating of 12.5 is no integer,
    // and it puts this profile below the 500 of the clan member.
    ASSERT_TRUE(host_->PutProfile("float", {{"userName", 7}, {"countryCode", "FR"}, {"globalRating", 12.5}}));
    Client& pictured = Connect();
    const auto login = pictured.Login("rows-pictured", true, {{"socialIds", {"gpg:a/b"}}});
    ASSERT_EQ(ErrorCode(login), 0);
    const std::string pictureId = login->value("id", "");
    ASSERT_EQ(ErrorCode(pictured.Request("test.setProfile", {{"globalRating", 600}, {"countryCode", "FR"}})), 0);
    std::string memberId;
    Client& member = Player("rows-member", 500, "FR", &memberId);
    const auto clan = member.Request("clan.clanHandler.createClan", {{"clanName", "Row Club"},
                                                                     {"clanLogo", "Logo1"},
                                                                     {"clanCountry", "FR"},
                                                                     {"userRatingRestriction", 0},
                                                                     {"clanDescription", ""},
                                                                     {"privateMode", false}});
    ASSERT_EQ(ErrorCode(clan), 0);

    // The ids stand in falling order of rating: 900, 800, 700, 600, 500 and 12.5. The expected
    // rows are taken in this order, so a new profile has to be added at its place.
    const std::vector<std::string> ids = {"quote", "utf8", "bare", pictureId, memberId, "float"};
    const auto records = member.Request("user.userHandler.getUsers", {{"ids", ids}});
    ASSERT_EQ(ErrorCode(records), 0);
    ASSERT_EQ(records->at("items").size(), ids.size());
    for (const bool useCountry : {false, true}) {
        SCOPED_TRACE(useCountry);
        const auto reply = Get(member, useCountry);
        ASSERT_EQ(ErrorCode(reply), 0);
        const Json& players = reply->at("players");
        // "bare" has no country: it is on the global board only.
        ASSERT_EQ(players.size(), useCountry ? ids.size() - 1 : ids.size());
        size_t row = 0;
        // Here i walks the ids and row counts the places on the board under check. They part once
        // "bare" is skipped on the country board: the pictured player has index 3 globally and 2
        // in the country.
        for (size_t i = 0; i < ids.size(); ++i) {
            if (useCountry && ids[i] == "bare") continue;
            SCOPED_TRACE(ids[i]);
            // The expected row is the record from getUsers with score, which equals the rating,
            // and index added. Whole objects are compared, so a missing or an additional key fails
            // as well.
            Json expected = records->at("items")[i];
            expected["score"] = expected["rating"];
            expected["index"] = row;
            EXPECT_EQ(players[row], expected);
            ++row;
        }
    }
    // The cases the rows must carry: a picture, a clan, a name that is not a text, no name.
    const Json& items = records->at("items");
    EXPECT_EQ(items[3]["avatarUrl"], "http://127.0.0.1:" + std::to_string(host_->httpPort()) + "/pictures/a%2Fb.png");
    EXPECT_EQ(items[4]["clanId"], clan->at("clanData").value("_id", "?"));
    EXPECT_EQ(items[5]["name"], "");
    EXPECT_EQ(items[2]["country"], "");
}

class SmallPage : public Leaderboard {
protected:
    // This replaces the base version without calling it, so the ride rewards set there are absent;
    // the test here finishes no ride.
    void Configure(GameServerConfig& config) override { config.leaderboardPageSize = 2; }
};

TEST_F(SmallPage, ThePageSizeComesFromTheConfigWithinItsBounds) {
    for (int i = 0; i < 5; ++i) Put(Id(i), 100 - i);
    std::string me;
    Client& client = Player("small", 0, "XX", &me);
    // The page ends after two rows, and the caller with rating 0 has five players above, so the
    // added row has index 5.
    EXPECT_EQ(Rows(Get(client, false)), (std::vector<std::string>{Id(0) + "@0", Id(1) + "@1", me + "@5"}));

    // 0 and -1 lie below the range and 501 just above it. Both ways in are checked: Start refuses
    // a config built in code, and ParseConfig refuses the same number given as text.
    for (const int32_t size : {0, 501, -1}) {
        SCOPED_TRACE(size);
        GameServerConfig config = config_;
        config.leaderboardPageSize = size;
        GameServerHost host(config, log_.Sink());
        std::string error;
        EXPECT_FALSE(host.Start(error));
        EXPECT_EQ(error, "leaderboardPageSize must be 1 to 500");
        GameServerConfig parsed;
        EXPECT_FALSE(
            Tools::GameServer::ParseConfig("{\"leaderboardPageSize\": " + std::to_string(size) + "}", parsed, error));
    }
    GameServerConfig parsed;
    std::string error;
    // The upper bound itself is allowed.
    ASSERT_TRUE(Tools::GameServer::ParseConfig(R"({"leaderboardPageSize": 500})", parsed, error)) << error;
    EXPECT_EQ(parsed.leaderboardPageSize, 500);
}

}  // namespace LeaderboardTests
}  // namespace GameServerTest
