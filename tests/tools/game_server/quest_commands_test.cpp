/*
 * Exercises the quest routes of a game server run inside the test: claiming, skipping, claiming
 * main quests, and the progress a finished ride adds. The fixture gives the server a small quest
 * configuration and a fixed random seed, and its test.set route writes profile members directly,
 * so a test need not play its way to a state. A typical test sends a request from a logged-in
 * client, checks the changes in the reply, then logs in again to compare them with the stored
 * profile. The QuestConfig tests work without the fixture and cover what parsing and start-up
 * refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/game_server/game_server_fixture.h"
#include "tools/game_server/game_server_host.h"
#include "tools/game_server/handler_registry.h"
#include "tools/game_server/session.h"

namespace GameServerTest {
namespace QuestCommandTests {

using Tools::GameServer::Reply;
using Tools::GameServer::Session;

constexpr const char* kClaim = "quests.questsHandler.claimQuest";
constexpr const char* kSkip = "quests.questsHandler.skipQuest";
constexpr const char* kClaimMain = "quests.questsHandler.claimMainQuest";
constexpr const char* kStartRide = "ride.rideHandler.startRide";
constexpr const char* kFinishRide = "ride.rideHandler.finishRide";

// The configuration form of a quest, without id, progress or start time. Callers give each type
// its own coin count, so a balance shows which rewards were paid.
Json Template(const char* type, int64_t steps, int64_t coins, bool canSkip = false) {
    return {{"questType", type},
            {"totalSteps", steps},
            {"canSkip", canSkip},
            {"reward", {{"item", "coins"}, {"count", coins}}}};
}

// A quest object as the profile holds it; `startIn` seconds from now.
Json Quest(const std::string& id, const char* type, int64_t current, int64_t total, bool canSkip = false,
           int64_t startIn = -60, int64_t coins = 10) {
    // The default of -60 puts the start a minute in the past, so the quest already counts; a
    // positive value makes one that is still waiting. Steps and total are taken as given, so a
    // test can build a finished or half-finished quest at will.
    return {
        {"id", id},
        {"questType", type},
        {"totalSteps", total},
        {"currentSteps", current},
        {"canSkip", canSkip},
        {"startedAt", Tools::GameServer::FormatUtc(std::chrono::system_clock::now() + std::chrono::seconds(startIn))},
        {"rewardData", {{"item", "coins"}, {"count", coins}}}};
}

// Four drawn types over the placeholder divisions (Bronze2 starts at 100, Silver2 at 450); no
// tutorial unless a test gives one.
class QuestCommands : public ServerFixture {
protected:
    void Configure(GameServerConfig& config) override {
        // Starting from zero makes coins@count equal to the sum of the rewards paid.
        config.startingBalances = {{"coins", 0}};
        config.randomSeed = 11;
        config.quests["types"] = {{"QRace", "race"}, {"QWin", "win"}, {"QFlip", "flips"}, {"QDist", "rideDistance"}};
        config.quests["maxPerRace"] = {{"flips", 30}, {"rideDistance", 5000}};
        // Four templates against the three quests a fresh profile holds, so the draw has to leave
        // one type out.
        config.quests["templates"] = Json::array({Template("QRace", 2, 10, true), Template("QWin", 1, 20),
                                                  Template("QFlip", 3, 30), Template("QDist", 100, 40)});
        // Empty groups send a new profile straight to the drawn quests.
        config.quests["tutorialGroups"] = Json::array();
        config.quests["mainQuests"] =
            Json::array({{{"division", "Bronze2"}, {"reward", {{"item", "coins"}, {"count", 5}}}},
                         {{"division", "Silver2"}, {"reward", {{"item", "coins"}, {"count", 70}}}}});
        // Runs last, so a derived fixture can replace whatever was set above.
        ConfigureQuests(config);
    }
    virtual void ConfigureQuests(GameServerConfig&) {}
    void Register(GameServerHost& host) override {
        // Each body member overwrites the profile member of the same name. The messageGuid is left
        // out because it identifies the request and is not profile data.
        host.handlers().Add("test.set", [](Session&, const Json& body, Reply& reply) {
            for (const auto& [key, value] : body.items()) {
                if (key != "messageGuid") reply.Change(key, value);
            }
        });
    }

    // Logs in on a connection of its own, so the result is the server's view and not what the
    // first client was told. Tests keep using their first client afterwards and so rely on this
    // second login leaving it usable. A missing reply becomes an empty object, which makes the
    // caller's comparison fail instead of dereferencing nothing.
    Json ProfileOf(const std::string& token) {
        const auto reply = Connect().Login(token, false);
        return reply ? reply->value("profileData", Json::object()) : Json::object();
    }
    // Keeps the order of the quests, so comparing two results also compares their order.
    static std::vector<std::string> Types(const Json& quests) {
        std::vector<std::string> types;
        for (const Json& quest : quests) types.push_back(quest.value("questType", ""));
        return types;
    }
    // questType -> currentSteps; an id given as the key where types repeat.
    static std::map<std::string, int64_t> Steps(const Json& quests) {
        std::map<std::string, int64_t> steps;
        // A quest without currentSteps shows up as -1, a value no expected row contains.
        for (const Json& quest : quests) steps[quest.value("id", "")] = quest.value("currentSteps", int64_t{-1});
        return steps;
    }
    // Starts a ride and finishes it with the same item. A refused start is recorded as a failure
    // but the finish is still sent; callers check the code of the returned reply themselves.
    static std::optional<Json> Finish(Client& client, Json body) {
        EXPECT_EQ(ErrorCode(client.Request(kStartRide, {{"item", "TestLevel"}})), 0);
        body["item"] = "TestLevel";
        return client.Request(kFinishRide, body);
    }
    // The assertion leaves only this helper when it fails; the calling test is marked failed but
    // runs on.
    static void Set(Client& client, Json body) { ASSERT_EQ(ErrorCode(client.Request("test.set", std::move(body))), 0); }
};

TEST_F(QuestCommands, TheRoutesJudgeTheCallerTheQuestAndItsState) {
    // "done" is complete and skippable, "half" is neither, and "ahead" is complete but starts in
    // 300 seconds, so its claim can fail only on the start time.
    const Json quests = Json::array({Quest("done", "QRace", 2, 2, true), Quest("half", "QRace", 1, 2, false),
                                     Quest("ahead", "QWin", 1, 1, true, 300)});
    // "nowhere" names a division outside the season, so even a rating of 5000 does not open it.
    const Json mainQuests = Json::array(
        {{{"id", "silver"}, {"division", "Silver2"}, {"rewardData", {{"item", "coins"}, {"count", 70}}}},
         {{"id", "nowhere"}, {"division", "Platinum9"}, {"rewardData", {{"item", "coins"}, {"count", 1}}}}});
    // `maxRating` is written to the profile before the request; `code` is the expected error code,
    // 0 for success.
    struct Case {
        const char* label;
        bool login;
        bool banned;
        const char* route;
        Json body;
        int64_t maxRating;
        int32_t code;
    };
    // Each refusal is set up so that little else could cause it: the banned main claim has the
    // needed rating of 450, and 449 against 450 pins the boundary. The 404 cases for claim and
    // main use an id from the other list, which shows that a route does not look there.
    const Case cases[] = {
        {"claim, not logged in", false, false, kClaim, {{"questId", "done"}}, 0, 401},
        {"skip, not logged in", false, false, kSkip, {{"questId", "done"}}, 0, 401},
        {"main, not logged in", false, false, kClaimMain, {{"questId", "silver"}}, 0, 401},
        {"claim, banned", true, true, kClaim, {{"questId", "done"}}, 0, 403},
        {"skip, banned", true, true, kSkip, {{"questId", "done"}}, 0, 403},
        {"main, banned", true, true, kClaimMain, {{"questId", "silver"}}, 450, 403},
        {"claim, questId missing", true, false, kClaim, Json::object(), 0, 400},
        {"skip, questId a number", true, false, kSkip, {{"questId", 7}}, 0, 400},
        {"main, questId empty", true, false, kClaimMain, {{"questId", ""}}, 0, 400},
        {"claim, questId too long", true, false, kClaim, {{"questId", std::string(129, 'q')}}, 0, 400},
        {"claim, no such quest", true, false, kClaim, {{"questId", "silver"}}, 0, 404},
        {"skip, no such quest", true, false, kSkip, {{"questId", "nope"}}, 0, 404},
        {"main, no such quest", true, false, kClaimMain, {{"questId", "done"}}, 450, 404},
        {"claim, not started", true, false, kClaim, {{"questId", "ahead"}}, 0, 409},
        {"claim, steps below the total", true, false, kClaim, {{"questId", "half"}}, 0, 409},
        {"skip, not skippable", true, false, kSkip, {{"questId", "half"}}, 0, 409},
        {"main, division not in the season", true, false, kClaimMain, {{"questId", "nowhere"}}, 5000, 409},
        {"main, best rating below the start", true, false, kClaimMain, {{"questId", "silver"}}, 449, 409},
        {"claim", true, false, kClaim, {{"questId", "done"}}, 0, 0},
        {"skip", true, false, kSkip, {{"questId", "done"}}, 0, 0},
        {"main", true, false, kClaimMain, {{"questId", "silver"}}, 450, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new token per case gives a new profile, so coins and bans do not carry over to the
        // next row.
        const std::string token = "routes-" + std::to_string(++index);
        std::string id;
        // A banned case needs a login too, because the ban is set by the id that login returns.
        // The other cases without login get a bare connection.
        Client& client = c.login || c.banned ? LoggedIn(token, &id) : Connect();
        if (c.login) Set(client, {{"quests", quests}, {"mainQuests", mainQuests}, {"maxRating", c.maxRating}});
        // The ban comes after the login and the state are in place, so the 403 is the answer to a
        // route call on a live session.
        if (c.banned) {
            ASSERT_TRUE(host_->SetBanned(id, true));
        }
        const auto reply = client.Request(c.route, c.body);
        EXPECT_EQ(ErrorCode(reply), c.code);
        if (c.code != 0) {
            // A refusal must leave both lists exactly as they were written.
            if (c.login && !c.banned) {
                Json profile = ProfileOf(token);
                EXPECT_EQ(profile["quests"], quests);
                EXPECT_EQ(profile["mainQuests"], mainQuests);
            }
            continue;
        }
        Json profile = ProfileOf(token);
        const bool skip = std::string(c.route) == kSkip;
        // A skip pays nothing, "done" pays the default 10 of Quest(), and "silver" pays 70.
        EXPECT_EQ(profile.value("coins@count", 0), skip ? 0 : std::string(c.route) == kClaim ? 10 : 70);
        if (!skip) {
            EXPECT_EQ((*reply)["reward"]["rewardItems"].size(), 1u);
        }
        const char* list = std::string(c.route) == kClaimMain ? "mainQuests" : "quests";
        // The handled id must be gone from its list. A drawn quest may have been replaced, so only
        // the id is checked and not the length.
        for (const Json& quest : profile[list]) {
            EXPECT_NE(quest["id"], c.body["questId"]);
        }
    }
}

TEST_F(QuestCommands, ASeededServerDrawsTheSameQuestsTwice) {
    const Json first = ProfileOf("seeded")["quests"];
    ASSERT_EQ(first.size(), 3u);
    std::vector<std::string> types = Types(first);
    // Three of the four types, none twice.
    std::sort(types.begin(), types.end());
    // std::unique only finds equal neighbours, hence the sort; it returns the end when nothing was
    // repeated.
    EXPECT_EQ(std::unique(types.begin(), types.end()), types.end());
    for (const Json& quest : first) {
        EXPECT_EQ(quest["currentSteps"], 0);
        EXPECT_EQ(quest.value("id", "").size(), 24u);
        // Not negative means already started: first quests run at once, unlike the replacements
        // that follow a claim.
        EXPECT_GE(Tools::GameServer::SecondsSince(quest, "startedAt", std::chrono::system_clock::now()), 0);
    }
    // With a new database the second login has to draw again instead of loading the stored quests.
    // The same seed must then give the same types in the same order.
    config_.databasePath = (folder_.path() / "second.db").string();
    Restart();
    EXPECT_EQ(Types(ProfileOf("seeded")["quests"]), Types(first));
}

TEST_F(QuestCommands, AFinishAdvancesStartedQuestsByTheCheckedAndCappedCounts) {
    Client& client = LoggedIn("progress");
    // Two flip quests and two race quests share a type, so progress is compared by id. "later"
    // starts in an hour and must stay at 0 through all the rows.
    Set(client,
        {{"quests", Json::array({Quest("flip3", "QFlip", 0, 3), Quest("race", "QRace", 0, 5),
                                 Quest("win", "QWin", 0, 2), Quest("dist", "QDist", 0, 10000),
                                 Quest("flip100", "QFlip", 0, 100), Quest("later", "QRace", 0, 5, false, 3600)})}});
    struct Row {
        const char* what;
        Json finish;
        std::map<std::string, int64_t> steps;
    };
    // The rows run on one profile and add up. "flip100" goes 0 + 4 = 4, + 2 = 6, then + 30 = 36
    // because 1000 flips are cut to the cap; "dist" goes 0, 50, then 50 + 5000 = 5050. "flip3"
    // stops at its total of 3 although 4 flips came in. A position of -1 counts flips and distance
    // but no race.
    const Row rows[] = {
        {"second place with 4 flips",
         {{"position", 2}, {"time", 30}, {"flips", 4}},
         {{"flip3", 3}, {"race", 1}, {"win", 0}, {"dist", 0}, {"flip100", 4}, {"later", 0}}},
        {"left before the finish",
         {{"position", -1}, {"time", -1}, {"flips", 2}, {"rideDistance", 50}},
         {{"flip3", 3}, {"race", 1}, {"win", 0}, {"dist", 50}, {"flip100", 6}, {"later", 0}}},
        {"a win claiming 1000 flips and 9000 metres",
         {{"position", 1}, {"time", 30}, {"flips", 1000}, {"rideDistance", 9000}},
         {{"flip3", 3}, {"race", 2}, {"win", 1}, {"dist", 5050}, {"flip100", 36}, {"later", 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const auto reply = Finish(client, row.finish);
        ASSERT_EQ(ErrorCode(reply), 0);
        // The reply and the stored profile must agree, so both are compared with the same row.
        EXPECT_EQ(Steps((*reply)["changes"]["quests"]), row.steps);
        EXPECT_EQ(Steps(ProfileOf("progress")["quests"]), row.steps);
    }
    // The cut is logged with the claimed value and the cap, and applies per race, before the steps
    // are added.
    EXPECT_TRUE(log_.Contains("quest counter \"flips\" 1000 in one race cut to 30"));
    EXPECT_TRUE(log_.Contains("quest counter \"rideDistance\" 9000 in one race cut to 5000"));
    // Once its start has come, the later quest counts too.
    host_->SetClockOffset(std::chrono::seconds(3601));
    // Third place counts as a race but not as a win, which is enough to move "later" from 0 to 1.
    const auto reply = Finish(client, {{"position", 3}, {"time", 30}});
    ASSERT_EQ(ErrorCode(reply), 0);
    EXPECT_EQ(Steps((*reply)["changes"]["quests"])["later"], 1);
}

TEST_F(QuestCommands, AClaimedDrawnQuestIsReplacedByOneThatStartsLaterAndCountsOnlyThen) {
    Client& client = LoggedIn("replace");
    Json quests = ProfileOf("replace")["quests"];
    ASSERT_EQ(quests.size(), 3u);
    // The middle quest is completed so that the checks below can see both neighbours unchanged and
    // the replacement in the same slot.
    quests[1]["currentSteps"] = quests[1]["totalSteps"];
    Set(client, {{"quests", quests}});
    const auto claimed = client.Request(kClaim, {{"questId", quests[1]["id"]}});
    ASSERT_EQ(ErrorCode(claimed), 0);
    const Json after = (*claimed)["changes"]["quests"];
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], quests[0]);
    EXPECT_EQ(after[2], quests[2]);
    EXPECT_NE(after[1]["id"], quests[1]["id"]);
    const double since = Tools::GameServer::SecondsSince(after[1], "startedAt", std::chrono::system_clock::now());
    // A start in the future gives a negative value: -600 is ten minutes ahead, with 5 seconds
    // allowed for the time the test takes.
    EXPECT_NEAR(since, -600, 5);
    // A race that would count for any type leaves the waiting quest alone.
    const Json everything = {{"position", 1}, {"time", 30}, {"flips", 1}, {"rideDistance", 1}};
    ASSERT_EQ(ErrorCode(Finish(client, everything)), 0);
    EXPECT_EQ(ProfileOf("replace")["quests"][1]["currentSteps"], 0);
    // One second past the 600 second wait. Whatever type was drawn, this race adds exactly one
    // step, since it is one race, one win, one flip and one unit of distance.
    host_->SetClockOffset(std::chrono::seconds(601));
    ASSERT_EQ(ErrorCode(Finish(client, everything)), 0);
    EXPECT_EQ(ProfileOf("replace")["quests"][1]["currentSteps"], 1);
}

TEST_F(QuestCommands, MainQuestsAreMadeOnceAndAClaimedOneNeverComesBack) {
    Client& client = LoggedIn("main");
    const Json made = ProfileOf("main")["mainQuests"];
    // One quest per configured entry, in the configured order.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]["division"], "Bronze2");
    EXPECT_EQ(made[1]["division"], "Silver2");
    EXPECT_EQ(made[1]["rewardData"], Json({{"item", "coins"}, {"count", 70}}));
    EXPECT_EQ(made[0].value("id", "").size(), 24u);
    // The best rating counts, not the current one.
    Set(client, {{"maxRating", 450}, {"globalRating", 10}});
    // 450 meets both starts, 100 and 450. The repeat answers 404 and not 409 because a claimed
    // main quest is removed from the list, not marked.
    for (const Json& quest : made) {
        ASSERT_EQ(ErrorCode(client.Request(kClaimMain, {{"questId", quest["id"]}})), 0);
        EXPECT_EQ(ErrorCode(client.Request(kClaimMain, {{"questId", quest["id"]}})), 404);
    }
    // 5 for Bronze2 plus 70 for Silver2.
    EXPECT_EQ(ProfileOf("main")["coins@count"], 75);
    // Login is where main quests get made, so logging in repeatedly shows that an emptied list is
    // not filled again.
    for (int login = 0; login < 2; ++login) {
        EXPECT_EQ(ProfileOf("main")["mainQuests"], Json::array());
    }
}

TEST_F(QuestCommands, EachRouteRepeatedWithItsMessageIdIsAppliedOnce) {
    Client& client = LoggedIn("once");
    Json quests = ProfileOf("once")["quests"];
    // The test does not know which types were drawn, so every quest is made both complete and
    // skippable; any of them then fits the claim and the skip.
    for (Json& quest : quests) {
        quest["currentSteps"] = quest["totalSteps"];
        quest["canSkip"] = true;
    }
    Set(client, {{"quests", quests}, {"maxRating", 450}});
    const Json main = ProfileOf("once")["mainQuests"];
    struct Case {
        const char* route;
        Json questId;
        int64_t coins;
    };
    // The claim's reward is read from the drawn quest, as it depends on the type; a skip adds
    // nothing.
    const Case cases[] = {
        {kClaim, quests[0]["id"], quests[0]["rewardData"]["count"].get<int64_t>()},
        {kSkip, quests[1]["id"], 0},
        {kClaimMain, main[1]["id"], 70},
    };
    int64_t coins = 0;
    int guid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        // Both sends use this one body and so the same messageGuid, while each route gets a guid
        // of its own; a shared guid would make the next route look like a repeat.
        const Json body = {{"questId", c.questId}, {"messageGuid", "quest-once-" + std::to_string(++guid)}};
        const auto first = client.Request(c.route, body);
        ASSERT_EQ(ErrorCode(first), 0);
        // Taken between the two sends, so any effect of the repeat shows up as a difference from
        // it.
        Json profile = ProfileOf("once");
        const auto again = client.Request(c.route, body);
        ASSERT_EQ(ErrorCode(again), 0);
        // The repeat is answered with success and the same changes, not with the 404 that a second
        // claim under a new id would get.
        EXPECT_EQ((*again)["changes"], (*first)["changes"]);
        coins += c.coins;
        Json later = ProfileOf("once");
        EXPECT_EQ(later["quests"], profile["quests"]);
        EXPECT_EQ(later["mainQuests"], profile["mainQuests"]);
        // The total runs across the cases, so a reward paid twice fails here at once.
        EXPECT_EQ(later["coins@count"], coins);
    }
}

// Two groups of two easy quests, then the drawn ones.
class TutorialQuestCommands : public QuestCommands {
protected:
    void ConfigureQuests(GameServerConfig& config) override {
        // Takes the place of the empty groups from the base fixture. The rewards 1, 2, 3 and 4
        // stay apart from the 10 to 40 of the drawn quests.
        config.quests["tutorialGroups"] =
            Json::array({Json::array({Template("QRace", 1, 1), Template("QWin", 1, 2)}),
                         Json::array({Template("QFlip", 2, 3), Template("QDist", 10, 4)})});
    }
};

TEST_F(TutorialQuestCommands, GroupsComeInOrderAndDrawnQuestsFollowTheLast) {
    Client& client = LoggedIn("tutorial");
    Json profile = ProfileOf("tutorial");
    EXPECT_EQ(Types(profile["quests"]), (std::vector<std::string>{"QRace", "QWin"}));
    // The index is absent, not 0, until the first group is finished.
    EXPECT_FALSE(profile.contains("tutorialQuestIndex"));
    // One race completes both quests of the first group. It also carries 2 flips and 10 of
    // distance, enough for the second group, which must still begin at 0 because it does not exist
    // yet.
    ASSERT_EQ(ErrorCode(Finish(client, {{"position", 1}, {"time", 30}, {"flips", 2}, {"rideDistance", 10}})), 0);
    const Json group0 = ProfileOf("tutorial")["quests"];
    // A claimed tutorial quest is not replaced; the group advances once both are claimed.
    const auto first = client.Request(kClaim, {{"questId", group0[0]["id"]}});
    ASSERT_EQ(ErrorCode(first), 0);
    EXPECT_EQ(Types((*first)["changes"]["quests"]), (std::vector<std::string>{"QWin"}));
    // With QWin still unclaimed the group is not over, so the index does not move.
    EXPECT_FALSE((*first)["changes"].contains("tutorialQuestIndex"));
    const auto second = client.Request(kClaim, {{"questId", group0[1]["id"]}});
    ASSERT_EQ(ErrorCode(second), 0);
    EXPECT_EQ((*second)["changes"]["tutorialQuestIndex"], 1);
    const Json group1 = (*second)["changes"]["quests"];
    EXPECT_EQ(Types(group1), (std::vector<std::string>{"QFlip", "QDist"}));
    for (const Json& quest : group1) {
        EXPECT_EQ(quest["currentSteps"], 0);
        EXPECT_GE(Tools::GameServer::SecondsSince(quest, "startedAt", std::chrono::system_clock::now()), 0);
    }
    // A login in between keeps the group.
    EXPECT_EQ(ProfileOf("tutorial")["quests"], group1);
    // Second place is enough here: 2 flips and a distance of 10 are exactly the totals of QFlip
    // and QDist.
    ASSERT_EQ(ErrorCode(Finish(client, {{"position", 2}, {"time", 30}, {"flips", 2}, {"rideDistance", 10}})), 0);
    for (const Json& quest : group1) {
        ASSERT_EQ(ErrorCode(client.Request(kClaim, {{"questId", quest["id"]}})), 0);
    }
    profile = ProfileOf("tutorial");
    // The index equals the number of groups, 2, once the last is done, and the drawn quests appear
    // with the same claim.
    EXPECT_EQ(profile["tutorialQuestIndex"], 2);
    EXPECT_EQ(profile["tutorialQuestsCompleted"], true);
    std::vector<std::string> types = Types(profile["quests"]);
    ASSERT_EQ(types.size(), 3u);
    std::sort(types.begin(), types.end());
    EXPECT_EQ(std::unique(types.begin(), types.end()), types.end());
    // Only the four tutorial rewards have been paid, 10 coins in all.
    EXPECT_EQ(profile["coins@count"], 1 + 2 + 3 + 4);
}

TEST(QuestConfig, TemplatesThatCouldNeverCompleteAreRefusedAtTheStart) {
    const Json race =
        Json::array({{{"questType", "RaceQuest"}, {"totalSteps", 1}, {"reward", {{"item", "coins"}, {"count", 1}}}}});
    // "Nothing" is not among the configured types, so there is no counter that could ever advance
    // it.
    const Json nothing =
        Json::array({{{"questType", "Nothing"}, {"totalSteps", 1}, {"reward", {{"item", "coins"}, {"count", 1}}}}});
    struct Case {
        const char* label;
        Json patch;
        const char* error;
    };
    // Each patch replaces whole members of the quest configuration, which is why the "types" patch
    // lists the valid types again beside the one without a cap. The last case drops the flips cap
    // and leaves only race templates and no tutorial, so the clan quests are what still needs it.
    const Case cases[] = {
        {"a drawn type without a source", {{"templates", nothing}}, "the quest type \"Nothing\" has no source"},
        {"a tutorial type without a source",
         {{"tutorialGroups", Json::array({nothing})}},
         "the quest type \"Nothing\" has no source"},
        {"a counter without a cap",
         {{"types",
           {{"RaceQuest", "race"},
            {"WinQuest", "win"},
            {"FlipQuest", "flips"},
            {"DistanceQuest", "rideDistance"},
            {"AirTimeQuest", "wheelies"}}}},
         "the quest counter \"wheelies\" has no per-race cap"},
        // The placeholder clan quests count flips.
        {"a clan counter without a cap",
         {{"maxPerRace", {{"rideDistance", 5000}}}, {"templates", race}, {"tutorialGroups", Json::array()}},
         "the quest counter \"flips\" has no per-race cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        GameServerConfig config;
        config.databasePath = (folder.path() / "profiles.db").string();
        // Written straight into the config without ParseConfig, so the refusal has to come from
        // Start.
        for (const auto& [key, value] : c.patch.items()) config.quests[key] = value;
        GameServerHost host(config, [](const std::string&) {});
        std::string error;
        EXPECT_FALSE(host.Start(error));
        EXPECT_EQ(error, c.error);
        host.Stop();
    }
    // The placeholders themselves start.
    TempFolder folder;
    GameServerConfig config;
    config.databasePath = (folder.path() / "profiles.db").string();
    GameServerHost host(config, [](const std::string&) {});
    std::string error;
    // The control for the cases above: an unpatched configuration starts, so each refusal is due
    // to its patch.
    EXPECT_TRUE(host.Start(error)) << error;
    host.Stop();
}

TEST(QuestConfig, TheQuestsKeyReplacesMembersOneByOneAndRefusesWrongShapes) {
    GameServerConfig config;
    std::string error;
    // The two given members change, even to an empty array, while "templates" keeps its default.
    ASSERT_TRUE(Tools::GameServer::ParseConfig(R"({"quests": {"active": 2, "tutorialGroups": []}})", config, error))
        << error;
    EXPECT_EQ(config.quests["active"], 2);
    EXPECT_EQ(config.quests["tutorialGroups"], Json::array());
    EXPECT_EQ(config.quests["templates"], Tools::GameServer::DefaultQuests()["templates"]);
    // Each text breaks one rule: an unknown key, a negative number, zero steps, an unknown
    // template member, an empty tutorial group, a cap that is not a number, a main quest without a
    // reward, and an array in place of the object.
    for (
        const char* text : {
            R"({"quests": {"actives": 2}})",
            R"({"quests": {"active": -1}})",
            R"({"quests": {"templates": [{"questType": "RaceQuest", "totalSteps": 0, "reward": {"item": "Coins", "count": 1}}]}})",
            R"({"quests": {"templates": [{"questType": "RaceQuest", "totalSteps": 1, "reward": {"item": "Coins", "count": 1}, "hours": 1}]}})",
            R"({"quests": {"tutorialGroups": [[]]}})",
            R"({"quests": {"maxPerRace": {"flips": "many"}}})",
            R"({"quests": {"mainQuests": [{"division": "Silver2"}]}})",
            R"({"quests": []})",
        }) {
        SCOPED_TRACE(text);
        GameServerConfig other;
        EXPECT_FALSE(Tools::GameServer::ParseConfig(text, other, error));
        // The message names only the top-level key, so it is the same for all the texts.
        EXPECT_EQ(error, "config key \"quests\" has a wrong value");
    }
}

}  // namespace QuestCommandTests
}  // namespace GameServerTest
