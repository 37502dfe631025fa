/*
 * Follows a battle pass from the points that race finishes add, through levels, to claimed rewards
 * and the change of season. Commands go through a client as in play, while two handlers registered
 * here store a chosen progress directly in the database and read balances back. Progress belongs
 * to a profile and a season together, so a stored progress must name the season running on the
 * host's clock. Tests move that clock to reach the next season or a time before the first one. The
 * last test needs no client and checks how the config text is parsed.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/profile_store.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace BattlePassCommandsTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kClaim = "battlePass.battlePassHandler.claimLevelReward";
constexpr const char* kRefresh = "battlePass.battlePassHandler.refreshBattlePass";
// Has to equal the seasonSeconds of the config below: 28 times 86400 is 2419200.
constexpr int64_t kSeasonSeconds = 28 * 86400;
// Before the first season starts.
constexpr std::chrono::seconds kBeforeFirstStart(-3 * 366 * 86400);

// Levels 1 (100 points), 2 (100) and 3 (50), each with a Coins and a Gems reward.
class BattlePassCommands : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        folder_.Write("items/battle_pass_items.json",
                      R"([{"type":"GameCurrencyInfo","name":"Coins","absoluteRatio":1},
                          {"type":"GameCurrencyInfo","name":"Gems","absoluteRatio":0.01}])");
        // Starting from zero lets the refusal table detect any grant by comparing with a pair of
        // zeros.
        config.startingBalances = {{"Coins", 0}, {"Gems", 0}};
        // The whole ladder takes 250 points. The three levels grant different counts, so a reward
        // taken from the wrong level or the wrong track shows up in the amount.
        config.battlePass = Json::parse(R"({
            "firstStartAt": "2025-01-06T00:00:00Z", "seasonSeconds": 2419200,
            "levels": [
              {"level": 1, "points": 100, "freeRewardItems": [{"type": "Currency", "item": "Coins", "count": 10}],
               "passRewardItems": [{"type": "Currency", "item": "Gems", "count": 3}]},
              {"level": 2, "points": 100, "freeRewardItems": [{"type": "Currency", "item": "Coins", "count": 20}],
               "passRewardItems": [{"type": "Currency", "item": "Gems", "count": 6}]},
              {"level": 3, "points": 50, "freeRewardItems": [{"type": "Currency", "item": "Coins", "count": 30}],
               "passRewardItems": [{"type": "Currency", "item": "Gems", "count": 9}]}],
            "passPrice": {"type": "Currency", "item": "Gems", "count": 500},
            "pointsPerPlace": [30, 20, 10], "pointsOtherFinish": 5, "pointsUnfinished": 0})");
    }
    void Register(GameServerHost& host) override {
        // Stores the caller's progress of the season named in it, as the server keeps it.
        host.handlers().Add("test.progress", [](Session& session, const Json& body, Reply&) {
            // Writing the row directly lets a test begin at a progress that would take many races
            // to reach, or that normal play would not give.
            sqlite3* db = session.server().store().database();
            sqlite3_stmt* statement = nullptr;
            // REPLACE lets a test overwrite a progress already stored for the same profile and
            // season. A failed ASSERT returns from this lambda, which is possible because it
            // returns nothing.
            ASSERT_EQ(sqlite3_prepare_v2(db,
                                         "INSERT OR REPLACE INTO battle_pass(profile_id, season, data)"
                                         " VALUES(?1, ?2, ?3)",
                                         -1, &statement, nullptr),
                      SQLITE_OK);
            const std::string data = body.at("progress").dump();
            sqlite3_bind_text(statement, 1, session.profileId().c_str(), -1, SQLITE_TRANSIENT);
            // The key column is taken from the same document that is stored as data, so the two
            // cannot name different seasons.
            sqlite3_bind_int64(statement, 2, body.at("progress").at("season").get<int64_t>());
            // SQLITE_TRANSIENT makes SQLite copy the text while binding, so the statement does not
            // depend on how long the string lives.
            sqlite3_bind_text(statement, 3, data.c_str(), -1, SQLITE_TRANSIENT);
            // EXPECT and not ASSERT, so that a failed step still goes on to finalize the
            // statement.
            EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE);
            sqlite3_finalize(statement);
        });
        host.handlers().Add("test.balances", [](Session& session, const Json&, Reply& reply) {
            Json profile;
            // Balances come from the stored profile and not from a reply's changes, so they show
            // what was really kept. A missing count reads as 0.
            session.server().store().LoadProfile(session.profileId(), profile);
            reply.body()["coins"] = profile.value("Coins@count", int64_t{0});
            reply.body()["gems"] = profile.value("Gems@count", int64_t{0});
        });
    }
    void TearDown() override {
        // Some tests end with the clock still moved. It is put back here, before the base class
        // takes the fixture down.
        host_->SetClockOffset(std::chrono::seconds(0));
        ServerFixture::TearDown();
    }

    // Gives the full shape of a progress, so it can be stored or compared whole with what the
    // server sends. Level is the last completed one and points count towards the next. The claimed
    // lists hold 32 flags per number: level n uses bit (n - 1) % 32 of entry (n - 1) / 32, so a
    // claimed level 1 alone is [1].
    static Json Progress(int64_t season, int64_t level, int64_t points, bool hasPass = false,
                         Json freeClaimed = Json::array(), Json passClaimed = Json::array()) {
        return {{"season", season},
                {"level", level},
                {"points", points},
                {"hasPass", hasPass},
                {"freeClaimed", std::move(freeClaimed)},
                {"passClaimed", std::move(passClaimed)}};
    }
    // The running season's number, as the login tells it.
    int64_t SeasonNumber(Client& client) {
        const auto reply = client.Request(kRefresh);
        EXPECT_EQ(ErrorCode(reply), 0);
        // Needs a season to be running, since the const lookup of battlePass requires the key to
        // exist. Callers therefore ask before they move the clock out of the schedule.
        return reply ? (*reply)["battlePass"]["seasonData"].value("season", int64_t{-1}) : -1;
    }
    void SetProgress(Client& client, const Json& progress) {
        ASSERT_EQ(ErrorCode(client.Request("test.progress", {{"progress", progress}})), 0);
    }
    // Plays one whole race, since a finish belongs to a ride started before it. A position below 1
    // stands for a race that was not finished and is sent with a time of -1.
    static std::optional<Json> Race(Client& client, int64_t position, const Json& guid = Json()) {
        EXPECT_EQ(ErrorCode(client.Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
        Json body = {{"item", "TestLevel"}, {"position", position}, {"time", position < 1 ? -1 : 60}};
        if (!guid.is_null()) body["messageGuid"] = guid;
        return client.Request("ride.rideHandler.finishRide", body);
    }
    static Json FinishProgress(const std::optional<Json>& reply) {
        // The progress sits in customChanges only when the finish fell in a running season, so
        // this is meant for such replies.
        return reply ? (*reply)["customChanges"]["battlePass"].value("progress", Json()) : Json();
    }
    static std::pair<int64_t, int64_t> Balances(Client& client) {
        const auto reply = client.Request("test.balances");
        // A missing reply gives -1 for both, which no comparison in these tests expects, so it
        // shows as a failure.
        return reply ? std::pair{reply->value("coins", int64_t{-1}), reply->value("gems", int64_t{-1})}
                     : std::pair<int64_t, int64_t>{-1, -1};
    }
};

TEST_F(BattlePassCommands, TheClaimRouteRefusesAsItsTableSaysAndARefusalGrantsNothing) {
    // An empty error means the text is not checked, and the defaults describe a logged in,
    // unbanned caller during a season.
    struct Case {
        const char* label;
        Json body;
        // The progress stored before the claim (none: a fresh one).
        Json progress;
        int32_t code;
        const char* error = "";
        bool login = true;
        bool banned = false;
        bool noSeason = false;
    };
    const Json level1 = {{"level", 1}, {"free", true}};
    // Season 0 is a placeholder that the loop replaces with the running one. The level of 1 makes
    // level 1 claimable and level 2 not yet reached.
    const Json reached = Progress(0, 1, 0);
    // Wrongly typed fields get 400, while well typed but unknown levels get 404. The largest
    // uint64 belongs to the second group: it is an integer, so it must be answered as a level that
    // does not exist and not be wrapped to -1. The two claimed rows store flag [1] in one list
    // only, and the pass row also sets hasPass, so the refusal comes from the claim and not from a
    // missing pass.
    const Case cases[] = {
        {"not logged in", level1, Json(), 401, "", false},
        {"banned", level1, reached, 403, "", true, true},
        {"level missing", {{"free", true}}, reached, 400},
        {"level a text", {{"level", "1"}, {"free", true}}, reached, 400},
        {"level a fraction", {{"level", 1.5}, {"free", true}}, reached, 400},
        {"free missing", {{"level", 1}}, reached, 400},
        {"free a number", {{"level", 1}, {"free", 1}}, reached, 400},
        {"no season", level1, reached, 404, "", true, false, true},
        {"no such level", {{"level", 4}, {"free", true}}, reached, 404},
        {"a level number past int64", {{"level", 18446744073709551615u}, {"free", true}}, reached, 404},
        {"not completed", {{"level", 2}, {"free", true}}, reached, 409, "Not reached"},
        {"nothing completed", level1, Json(), 409, "Not reached"},
        {"free reward claimed", level1, Progress(0, 1, 0, false, Json::array({1})), 409, "Already claimed"},
        {"pass reward claimed",
         {{"level", 1}, {"free", false}},
         Progress(0, 1, 0, true, Json::array(), Json::array({1})),
         409,
         "Already claimed"},
        {"pass reward without the pass", {{"level", 1}, {"free", false}}, reached, 403, "No pass"},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string token = "claim-refused-" + std::to_string(row++);
        std::string id;
        Client& client = c.login ? LoggedIn(token, &id) : Connect();
        if (c.login && !c.progress.is_null()) {
            Json progress = c.progress;
            // Asked while the clock is at the present and before any ban, because the refresh has
            // to succeed.
            progress["season"] = SeasonNumber(client);
            SetProgress(client, progress);
        }
        if (c.banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        // The clock is moved only around the claim. The progress was stored under the running
        // season, so the claim fails for want of a season and not for want of progress.
        if (c.noSeason) host_->SetClockOffset(kBeforeFirstStart);
        const auto reply = client.Request(kClaim, c.body);
        host_->SetClockOffset(std::chrono::seconds(0));
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (*c.error) {
            EXPECT_EQ(reply->value("error", ""), c.error);
        }
        // The balances are read from the caller's own profile, which a client without a login
        // lacks, and a banned one is not asked.
        if (c.login && !c.banned) {
            EXPECT_EQ(Balances(client), (std::pair<int64_t, int64_t>{0, 0}));
        }
    }
}

TEST_F(BattlePassCommands, FinishesAddPointsByPlaceAndLevelUpOnTheServer) {
    Client& client = LoggedIn("racer");
    struct Step {
        const char* label;
        int64_t position;
        int64_t level;
        int64_t points;
    };
    // The steps build on each other in one profile. Three first places give 90; the fourth makes
    // 120, of which 100 pay for level 1 and 20 are carried over. Then 20, 10 and 5 points follow
    // for second, third and fourth place, reaching 55, and an unfinished race adds 0.
    const Step steps[] = {
        {"first place", 1, 0, 30},       {"second first place", 1, 0, 60},
        {"third first place", 1, 0, 90}, {"a fourth makes level 1, the rest carried over", 1, 1, 20},
        {"second place", 2, 1, 40},      {"third place", 3, 1, 50},
        {"another place", 4, 1, 55},     {"left before the finish", -1, 1, 55},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const auto reply = Race(client, step.position);
        ASSERT_EQ(ErrorCode(reply), 0);
        const Json progress = FinishProgress(reply);
        EXPECT_EQ(progress.value("level", int64_t{-1}), step.level);
        EXPECT_EQ(progress.value("points", int64_t{-1}), step.points);
    }
    // The progress the next login and the refresh read is the one the finishes stored.
    const auto login = Connect().Login("racer", false);
    ASSERT_EQ(ErrorCode(login), 0);
    EXPECT_EQ((*login)["battlePass"]["progress"], (*client.Request(kRefresh))["battlePass"]["progress"]);
    EXPECT_EQ((*login)["battlePass"]["progress"].value("points", int64_t{-1}), 55);
}

TEST_F(BattlePassCommands, PointsPastTheLastLevelAreDropped) {
    Client& client = LoggedIn("finisher");
    const int64_t season = SeasonNumber(client);
    // 40 of level 3's 50: a first place completes the ladder, and its surplus goes.
    SetProgress(client, Progress(season, 2, 40));
    // 40 and 30 make 70, which covers the 50 of level 3. The 20 left over have no level to go to,
    // so points end at 0.
    const Json completed = FinishProgress(Race(client, 1));
    EXPECT_EQ(completed.value("level", int64_t{-1}), 3);
    EXPECT_EQ(completed.value("points", int64_t{-1}), 0);
    // With the ladder complete, a further 30 points change neither the level nor the points.
    const Json after = FinishProgress(Race(client, 1));
    EXPECT_EQ(after.value("level", int64_t{-1}), 3);
    EXPECT_EQ(after.value("points", int64_t{-1}), 0);
}

TEST_F(BattlePassCommands, ALevelsRewardsAreGrantedOnceAndThePassRewardNeedsThePass) {
    std::string id;
    Client& client = LoggedIn("claimer", &id);
    // Four first places make 120 points: level 1 is completed and level 2 is not.
    for (int race = 0; race < 4; ++race) ASSERT_EQ(ErrorCode(Race(client, 1)), 0);
    // What the races themselves granted.
    const auto [coins, gems] = Balances(client);

    const auto free = client.Request(kClaim, {{"level", 1}, {"free", true}});
    ASSERT_EQ(ErrorCode(free), 0);
    EXPECT_EQ((*free)["reward"]["rewardItems"], Json::parse(R"([{"type":"Currency","item":"Coins","count":10}])"));
    EXPECT_EQ((*free)["customChanges"]["battlePass"]["progress"]["freeClaimed"], Json::array({1}));
    EXPECT_EQ((*free)["changes"]["Coins@count"], coins + 10);
    EXPECT_EQ((*client.Request(kClaim, {{"level", 1}, {"free", true}}))["errorCode"], 409);

    // Refused without the pass, and the same claim succeeds once the pass is owned, so the refusal
    // must not have set the claimed flag.
    EXPECT_EQ((*client.Request(kClaim, {{"level", 1}, {"free", false}}))["errorCode"], 403);
    // Ownership is changed on the host while the client stays connected; the next command has to
    // see it without a new login.
    ASSERT_TRUE(host_->SetBattlePassOwned(id, true));
    const auto pass = client.Request(kClaim, {{"level", 1}, {"free", false}});
    ASSERT_EQ(ErrorCode(pass), 0);
    EXPECT_EQ((*pass)["reward"]["rewardItems"], Json::parse(R"([{"type":"Currency","item":"Gems","count":3}])"));
    EXPECT_EQ((*pass)["customChanges"]["battlePass"]["progress"]["hasPass"], true);
    EXPECT_EQ((*pass)["customChanges"]["battlePass"]["progress"]["passClaimed"], Json::array({1}));
    EXPECT_EQ((*client.Request(kClaim, {{"level", 1}, {"free", false}}))["errorCode"], 409);
    // Exactly one grant of each track, 10 Coins and 3 Gems, in spite of the repeated and refused
    // claims.
    EXPECT_EQ(Balances(client), (std::pair<int64_t, int64_t>{coins + 10, gems + 3}));
    // An unknown profile is reported as false.
    EXPECT_FALSE(host_->SetBattlePassOwned("no-such-profile", true));
}

TEST_F(BattlePassCommands, FlagsPastTheFirstChunkAreSetInTheirOwnChunk) {
    // A ladder of 40 levels of 1 point: flag 33 sits in the second chunk, and bit 31 of a chunk
    // is written as the client's signed 32-bit integer.
    Json levels = Json::array();
    for (int level = 1; level <= 40; ++level) {
        levels.push_back({{"level", level},
                          {"points", 1},
                          {"freeRewardItems", Json::array({{{"type", "Currency"}, {"item", "Coins"}, {"count", 1}}})},
                          {"passRewardItems", Json::array()}});
    }
    // The ladder is replaced in the fixture's config first and the server restarted after it, so
    // the client below logs in to a host that knows 40 levels.
    config_.battlePass["levels"] = levels;
    Restart();
    Client& client = LoggedIn("chunks");
    // All 40 levels are completed, so a claim can fail only because of its flag.
    SetProgress(client, Progress(SeasonNumber(client), 40, 0));
    // Level 32 is flag 31, the top bit of the first chunk. As a signed 32-bit integer that bit
    // alone is -2147483648.
    ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"level", 32}, {"free", true}})), 0);
    const auto second = client.Request(kClaim, {{"level", 34}, {"free", true}});
    ASSERT_EQ(ErrorCode(second), 0);
    // Level 34 is flag 33: 33 / 32 picks the second chunk and 33 % 32 is bit 1, worth 2. The first
    // chunk keeps the value from the claim before.
    EXPECT_EQ((*second)["customChanges"]["battlePass"]["progress"]["freeClaimed"],
              Json::array({std::numeric_limits<int32_t>::min(), 2}));
    EXPECT_EQ((*client.Request(kClaim, {{"level", 34}, {"free", true}}))["errorCode"], 409);
    // Flag 32 is bit 0 of the second chunk. It must still be free although its neighbour in the
    // same number is set.
    EXPECT_EQ(ErrorCode(client.Request(kClaim, {{"level", 33}, {"free", true}})), 0);
}

TEST_F(BattlePassCommands, ANewSeasonStartsFromNothing) {
    std::string id;
    Client& client = LoggedIn("seasons", &id);
    for (int race = 0; race < 4; ++race) ASSERT_EQ(ErrorCode(Race(client, 1)), 0);
    ASSERT_TRUE(host_->SetBattlePassOwned(id, true));
    const int64_t season = SeasonNumber(client);
    // Moving by exactly one season length lands at the same point of the following season,
    // wherever in the current one the test happens to run.
    host_->SetClockOffset(std::chrono::seconds(kSeasonSeconds));
    const auto login = Connect().Login("seasons", false);
    ASSERT_EQ(ErrorCode(login), 0);
    const Json& battlePass = (*login)["battlePass"];
    EXPECT_EQ(battlePass["seasonData"]["season"], season + 1);
    // Level, points, claimed flags and the pass all start over; the pass bought for the old season
    // is not carried along.
    EXPECT_EQ(battlePass["progress"], Progress(season + 1, 0, 0));
    // Level 1 was completed in the old season, so this refusal shows that claims look at the
    // running season's progress.
    EXPECT_EQ((*client.Request(kClaim, {{"level", 1}, {"free", true}}))["error"], "Not reached");
    // Back in the old season its progress is still there.
    host_->SetClockOffset(std::chrono::seconds(0));
    // The 120 points of the four races are still level 1 with 20 over, and the pass is owned.
    EXPECT_EQ((*client.Request(kRefresh))["battlePass"]["progress"], Progress(season, 1, 20, true));
}

TEST_F(BattlePassCommands, TheLoginAndTheRefreshCarryTheSeasonOnlyWhileOneRuns) {
    const auto login = Connect().Login("schedule");
    ASSERT_EQ(ErrorCode(login), 0);
    const Json& seasonData = (*login)["battlePass"]["seasonData"];
    // The config's firstStartAt, 2025-01-06T00:00:00Z, in Unix seconds. The two must be changed
    // together.
    const auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1736121600));
    const int64_t elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now() - start).count();
    // Seasons count from 1. With 3000000 seconds elapsed the division by 2419200 gives 1, so
    // season 2 is running.
    const int64_t season = elapsed / kSeasonSeconds + 1;
    EXPECT_EQ(seasonData["season"], season);
    // A season expires where the next begins: season 2 ends two lengths after the first start.
    EXPECT_EQ(seasonData["expiredAt"],
              Tools::GameServer::FormatUtc(start + std::chrono::seconds(season * kSeasonSeconds)));
    EXPECT_EQ(seasonData["levels"], config_.battlePass["levels"]);
    EXPECT_EQ(seasonData["passPrice"], config_.battlePass["passPrice"]);
    EXPECT_EQ((*login)["battlePass"]["progress"], Progress(season, 0, 0));

    host_->SetClockOffset(kBeforeFirstStart);
    const auto early = Connect().Login("schedule", false);
    ASSERT_EQ(ErrorCode(early), 0);
    // Without a season the whole key is left out, not sent as null or empty, and the login itself
    // still succeeds.
    EXPECT_FALSE(early->contains("battlePass"));
    Client& client = LoggedIn("schedule-2");
    const auto refresh = client.Request(kRefresh);
    ASSERT_EQ(ErrorCode(refresh), 0);
    EXPECT_FALSE(refresh->contains("battlePass"));
    // A finish without a season changes no progress.
    const auto race = Race(client, 1);
    ASSERT_EQ(ErrorCode(race), 0);
    // The order of the two checks matters: customChanges may be absent, and the const lookup is
    // allowed only once the key is known to exist.
    EXPECT_FALSE(race->contains("customChanges") && (*race)["customChanges"].contains("battlePass"));
}

TEST_F(BattlePassCommands, EachRouteRepeatedWithItsMessageIdIsAppliedOnce) {
    Client& client = LoggedIn("repeater");
    // Three first places leave 90 points, so the next finish crosses into level 1 and a second
    // application would be easy to see.
    for (int race = 0; race < 3; ++race) ASSERT_EQ(ErrorCode(Race(client, 1)), 0);
    // The finish: its points once.
    EXPECT_EQ(ErrorCode(client.Request("ride.rideHandler.startRide", {{"item", "TestLevel"}})), 0);
    const Json finish = {{"item", "TestLevel"}, {"position", 1}, {"time", 60}, {"messageGuid", "repeat-finish"}};
    const auto first = client.Request("ride.rideHandler.finishRide", finish);
    ASSERT_EQ(ErrorCode(first), 0);
    // Repeating the same messageGuid returns the first reply unchanged. No new ride was started,
    // so the finish cannot have been run a second time as a normal one.
    EXPECT_EQ(*client.Request("ride.rideHandler.finishRide", finish), *first);
    // 90 and 30 make 120, so 20 are left after level 1. Applied twice, the finish would have left
    // 50.
    EXPECT_EQ((*client.Request(kRefresh))["battlePass"]["progress"].value("points", int64_t{-1}), 20);
    // The claim: its reward once.
    const int64_t coins = Balances(client).first;
    const Json claim = {{"level", 1}, {"free", true}, {"messageGuid", "repeat-claim"}};
    const auto claimed = client.Request(kClaim, claim);
    ASSERT_EQ(ErrorCode(claimed), 0);
    // Run again as a new command, this claim would be refused with 409. Equality with the first
    // reply shows that the stored answer was returned.
    EXPECT_EQ(*client.Request(kClaim, claim), *claimed);
    EXPECT_EQ(Balances(client).first, coins + 10);
    // The refresh changes nothing, repeated or not.
    const Json refresh = {{"messageGuid", "repeat-refresh"}};
    EXPECT_EQ(*client.Request(kRefresh, refresh), *client.Request(kRefresh, refresh));
}

TEST_F(BattlePassCommands, TheConfigTakesOnlyACompleteBattlePass) {
    const Json good = Tools::GameServer::DefaultBattlePass();
    // Works on a copy, so each row breaks one thing in an otherwise valid battle pass.
    const auto without = [&good](const char* key) {
        Json value = good;
        value.erase(key);
        return value;
    };
    // Adds the key when it is not there yet, which is how the unknown key row is made.
    const auto with = [&good](const char* key, Json replaced) {
        Json value = good;
        value[key] = std::move(replaced);
        return value;
    };
    Json badLevel = good;
    badLevel["levels"][0]["points"] = -1;
    Json untypedReward = good;
    // The item and count are in order; only the type is missing.
    untypedReward["levels"][0]["freeRewardItems"] = Json::array({{{"item", "Coins"}, {"count", 1}}});
    struct Case {
        const char* label;
        Json value;
        bool ok;
    };
    // The first row proves that the unchanged base is accepted, without which the refusals below
    // would say nothing about the key they alter. The unknown key row shows that extra keys are
    // refused and not ignored.
    const Case cases[] = {
        {"the placeholder", good, true},
        {"not an object", Json::array(), false},
        {"firstStartAt missing", without("firstStartAt"), false},
        {"firstStartAt not a date", with("firstStartAt", "soon"), false},
        {"seasonSeconds 0", with("seasonSeconds", 0), false},
        {"levels not an array", with("levels", Json::object()), false},
        {"a level of negative points", badLevel, false},
        {"a reward item without its type", untypedReward, false},
        {"passPrice not an object", with("passPrice", 500), false},
        {"pointsPerPlace holding a text", with("pointsPerPlace", Json::array({"30"})), false},
        {"pointsOtherFinish negative", with("pointsOtherFinish", -5), false},
        {"pointsUnfinished missing", without("pointsUnfinished"), false},
        {"an unknown key", with("bonus", 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new config for each row, so a value accepted earlier cannot carry over.
        GameServerConfig config;
        std::string error;
        EXPECT_EQ(Tools::GameServer::ParseConfig(Json{{"battlePass", c.value}}.dump(), config, error), c.ok) << error;
        if (c.ok) {
            // An accepted battle pass is kept as it was written, with nothing added or dropped.
            EXPECT_EQ(config.battlePass, c.value);
        }
    }
}

}  // namespace BattlePassCommandsTests
}  // namespace GameServerTest
